// Account1 › Create new year in the program, of a book from July to June whose commands kept
// titles and files: what named the closed year or the one before it names the new ones, a pair
// of years as a pair; a file that names no year is left for the first run to name, never last
// year's file again.
#include "accounting/dlgdatibaseconta.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "cashbook/dlgdatibase_contcassa.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/dlgdatibase_contdoppia.h"
#include "exchange/dlgcd_esportafile.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "platform/dialog.h"
#include "platform/locale.h"
#include "reports/dlgcd_archiviahtml.h"
#include "reports/dlgreportbilancio.h"
#include "reports/dlgreporttesti.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/scopedglobals.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/kdtabdati.h"
#include "view/dlgdatitabexport.h"
#include "view/dlgdatitabexporthtml.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

enum : int {
    kCmBasicData = 2229,
    kCmHtmlArchive = 2231,
    kCmNewYear = 5015,
    kCmCashNewYear = 6000,
    kCmBalanceSheet = 9032,
    kCmImportToAccounting = 9042,
    kCmExportFromAccounting = 9043,
};
constexpr int kAccounts = 100;
constexpr int kTransactions = 103;

// A field of a command's dialog: what the user types in the closed year and what the new
// year's first run shows. A field of a dialog the command's dialog opens names its button.
struct Field {
    int control;
    std::string typed, shown;
    int subDialog = 0, subButton = 0;
};

// A command whose dialog keeps what the user gave it, with the table it acts on (0: the
// book's), what its dialog is set to before the fields are read (the kind of file), and the
// button that keeps the choices.
struct Kept {
    const char* what;
    int command;
    int table;
    int dialog;
    std::function<void(pl::TDialog&)> choose;
    std::vector<Field> fields;
    int keep;
    bool readsFile = false;  // the file is not there yet: the import says so once kept
    bool doubleEntryOnly = false;
};

class NewYearNames : public ShellApp {
protected:
    void CloseAndReopen(bool cashBook, bool yearInNames, std::vector<Kept> choices = {});

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;

    // A book with VAT from 1 July 2024 to 30 June 2025: the ledger's chart in groups, a sale and
    // a purchase, the sale locked.
    std::string WriteBook(const std::string& name) {
        const std::string path = files.File(name);
        DoubleEntryLedger ledger(110);
        ledger.AddChartOfAccounts();
        DatiBaseConta& base = ledger.kind->GetDatiBase();
        base.DataInizio = "20240701";
        base.DataFine = "20250630";
        ledger.AddStoredTransaction({{10, "20240910"},
                                     {12, "Sale"},
                                     {50, "1000"},
                                     {51, "3000"},
                                     {52, "108.00"},
                                     {26, "V1"}});
        ledger.AddStoredTransaction(
            {{10, "20250320"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "500.00"}});
        ledger.kind->RecheckAccounting();
        EXPECT_TRUE(ApplyTransactionLock(base, ledger.Transactions(), "20241231", 52, 0));
        ledger.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
        return path;
    }
    // A cash book with VAT of the same year: categories in a group, a sale and a cost, the sale
    // locked.
    std::string WriteCashBook(const std::string& name) {
        const std::string path = files.File(name);
        NewCashBook book(110);
        CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                                  {{{10, "G1"}, {12, "Result"}},
                                   {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                   {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                   {{11, "VATACC"}, {12, "VAT"}}});
        CashBookDocument::SetRows(
            book.kind->GetVatCodesTable(),
            {{{11, "S8"}, {12, "Due 8"}, {15, "1"}, {16, "8"}, {17, "VATACC"}}});
        KDTabDati& transactions = *book.kind->GetTransactionsTable();
        CashBookDocument::SetRows(&transactions, {{{10, "20240910"},
                                                   {12, "Sale"},
                                                   {cassa::kTrCategory, "SALES"},
                                                   {cassa::kTrIncrease, "108.00"},
                                                   {26, "S8"}},
                                                  {{10, "20250320"},
                                                   {12, "Rent"},
                                                   {cassa::kTrCategory, "COSTS"},
                                                   {cassa::kTrDecrease, "50.00"}}});
        DatiBaseConta& base = book.kind->GetDatiBase();
        base.DataInizio = "20240701";
        base.DataFine = "20250630";
        {
            const AvvisiNelPannello pane;
            book.kind->RecheckAccounting();
        }
        EXPECT_TRUE(ApplyTransactionLock(base, transactions, "20241231", 51, 52));
        book.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(book.doc, CStringA(path.c_str())));
        return path;
    }

    // The command in the window of the book, on the table; the script answers its dialog.
    void Run(KelDataWindow* window, const Kept& k, bool keeps,
             std::function<void(pl::TDialog&)> script) {
        ASSERT_NE(window, nullptr) << k.what;
        window->GetWindow()->BringWindowToTop();
        host.Flush();
        ASSERT_EQ(Client()->GetActiveMDIChild(), window->GetWindow()) << k.what;
        if (k.table != 0) { ASSERT_NE(window->ShowTable(k.table, -1, -1, -1), nullptr) << k.what; }
        ui.host.ScriptDialog(k.dialog, std::move(script));
        if (keeps && k.readsFile) ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        EXPECT_TRUE(host.Command(k.command)) << k.what;
        host.Flush();
    }
    // What the user types into each field, then the button that keeps it.
    void Type(KelDataWindow* window, const Kept& k) {
        Run(window, k, true, [&](pl::TDialog& d) {
            if (k.choose) k.choose(d);
            for (const Field& f : k.fields) {
                if (f.subDialog == 0) {
                    d.GetControl(f.control)->UserSetText(f.typed);
                    continue;
                }
                ui.host.ScriptDialog(f.subDialog, [&](pl::TDialog& sub) {
                    sub.GetControl(f.control)->UserSetText(f.typed);
                    sub.Press(pl::IDOK);
                });
                d.Press(f.subButton);
            }
            d.Press(k.keep);
        });
    }
    // What each field shows; nothing kept.
    std::vector<std::string> Shown(KelDataWindow* window, const Kept& k) {
        std::vector<std::string> out;
        Run(window, k, false, [&](pl::TDialog& d) {
            if (k.choose) k.choose(d);
            for (const Field& f : k.fields) {
                if (f.subDialog == 0) {
                    out.push_back(d.GetDlgItemText(f.control));
                    continue;
                }
                ui.host.ScriptDialog(f.subDialog, [&](pl::TDialog& sub) {
                    out.push_back(sub.GetDlgItemText(f.control));
                    sub.Press(pl::IDCANCEL);
                });
                d.Press(f.subButton);
            }
            d.Press(pl::IDCANCEL);
        });
        return out;
    }

    // A table's Export data or Import data of a text file with tabs.
    static Kept TextFile(const char* what, int command, int table, const std::string& typed,
                         const std::string& shown, bool reads = false) {
        return {what,
                command,
                table,
                DlgDatiTabExport::kTemplateId,
                [](pl::TDialog& d) { d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0); },
                {{DlgDatiTabExport::kFileName, typed, shown}},
                pl::IDOK,
                reads};
    }

    // Every kept choice of the book's commands; file names name the year or not.
    std::vector<Kept> Choices(bool yearInNames) {
        const auto file = [&](const std::string& withYear, const std::string& moved,
                              const std::string& without) {
            return yearInNames ? std::pair{files.File(withYear), files.File(moved)}
                               : std::pair{files.File(without), std::string()};
        };
        const auto [archive, archiveMoved] =
            file("archive 2024-25.html", "archive 2025-26.html", "archive.html");
        const auto [accountsHtml, accountsHtmlMoved] =
            file("accounts 2025.html", "accounts 2026.html", "accounts.html");
        const auto [accountsText, accountsTextMoved] =
            file("accounts 30.06.2025.txt", "accounts 30.06.2026.txt", "accounts.txt");
        const auto [rowsText, rowsTextMoved] =
            file("rows 2024_2025.txt", "rows 2025_2026.txt", "rows.txt");
        const auto [bank, bankMoved] = file("bank 2024.txt", "bank 2025.txt", "bank.txt");
        const auto [chart, chartMoved] = file("chart 2025.txt", "chart 2026.txt", "chart.txt");
        const auto [statement, statementMoved] =
            file("statement 2024-2025.txt", "statement 2025-2026.txt", "statement.txt");
        const auto exportAccounts = [](pl::TDialog& d) {
            d.GetControl(DlgCD_EsportaFile::kAccounts)->UserClick();
            d.GetControl(DlgCD_EsportaFile::kTypes)->UserSelect(0);
        };
        const auto importTransactionsText = [](pl::TDialog& d) {
            d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
            d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
        };
        using DB = DlgDatiBaseConta;
        using RB = Dlg_ReportBilancio;
        using AH = DlgCD_ArchiviaHtml;
        using TH = DlgDatiTabExportHtml;
        using PS = DlgDefTabStampa;
        return {
            {"header lines",
             kCmBasicData,
             0,
             DlgDatiBase_ContDoppiaBase::kTemplateId,
             {},
             {{DB::kHeader1, "Books 2024/25", "Books 2025/26"},
              {DB::kHeader2, "Year 2024/2025", "Year 2025/2026"}},
             pl::IDOK,
             false,
             true},
            {"enhanced balance sheet",
             kCmBalanceSheet,
             0,
             RB::kTemplateId,
             {},
             {{RB::kRow1, "Statement 2024/2025", "Statement 2025/2026"},
              {RB::kRow2, "Year 2024/2025", "Year 2025/2026"},
              {RB::kRow3, "Prior year 2023/2024", "Prior year 2024/2025"},
              {RB::kRow4, "Audited 2025", "Audited 2026"},
              {RB::kBalanceColumn, "30.06.2025", "30.06.2026"},
              {RB::kPreviousColumn, "2024", "2025"},
              {Dlg_ReportTesti::kEdit, "Assets at 30.06.2025", "Assets at 30.06.2026",
               Dlg_ReportTesti::kTemplateId, RB::kTexts}},
             RB::kApply,
             false,
             true},
            {"HTML archive",
             kCmHtmlArchive,
             0,
             AH::kTemplateId,
             [](pl::TDialog& d) {
                 d.CheckDlgButton(AH::kOpenAfter, pl::BST_UNCHECKED);
                 d.CheckDlgButton(AH::kStatistics, pl::BST_UNCHECKED);
             },
             {{AH::kFileName, archive, archiveMoved},
              {AH::kHeading1, "Books 2024/25", "Books 2025/26"},
              {AH::kHeading2, "Year 2024/2025", "Year 2025/2026"},
              {AH::kHeading3, "Closing of 30.06.2025", "Closing of 30.06.2026"}},
             pl::IDOK},
            {"accounts' or categories' HTML export",
             CmExportHtmlId,
             kAccounts,
             TH::kTemplateId,
             [](pl::TDialog& d) { d.CheckDlgButton(TH::kOpenAfter, pl::BST_UNCHECKED); },
             {{TH::kFileName, accountsHtml, accountsHtmlMoved},
              {TH::kHeading1, "Accounts 2024/2025", "Accounts 2025/2026"},
              {TH::kHeading2, "Chart of 2025", "Chart of 2026"},
              {TH::kHeading3, "Closed 30.06.2025", "Closed 30.06.2026"}},
             pl::IDOK},
            TextFile("accounts' or categories' Export data", CmExportDataId, kAccounts,
                     accountsText, accountsTextMoved),
            TextFile("transactions' Export data", CmExportDataId, kTransactions, rowsText,
                     rowsTextMoved),
            TextFile("transactions' Import data", CmImportDataId, kTransactions, bank, bankMoved,
                     true),
            {"transactions' page setup",
             CmPageSetupId,
             kTransactions,
             PS::kTemplateId,
             {},
             {{PS::Header1, "Journal 2024/2025", "Journal 2025/2026"},
              {PS::Header2, "To 30.06.2025", "To 30.06.2026"}},
             pl::IDOK},
            {"accounts exported as text",
             kCmExportFromAccounting,
             0,
             DlgCD_EsportaFile::kTemplateId,
             exportAccounts,
             {{DlgCD_EsportaFile::kFileName, chart, chartMoved}},
             pl::IDOK,
             false,
             true},
            {"transactions imported as text",
             kCmImportToAccounting,
             0,
             DlgCD_ImportaFile::kTemplateId,
             importTransactionsText,
             {{DlgCD_ImportaFile::kFileName, statement, statementMoved}},
             pl::IDOK,
             true,
             true},
        };
    }
};

// Each command run in the closed year as the user runs it, the new year made, each command run
// again in the new book: it shows what it kept, moved on. A name without a year is shown empty,
// and the archive, once the new book has a name, is proposed beside it. A cash book's new year
// is the book itself made untitled, its period and header lines left to the user.
void NewYearNames::CloseAndReopen(bool cashBook, bool yearInNames, std::vector<Kept> choices) {
    const std::string path = cashBook ? WriteCashBook(yearInNames ? "cash 2024-25.ac2" : "cash.ac2")
                                      : WriteBook(yearInNames ? "books 2024-25.ac2" : "books.ac2");
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    KelCartella* closed = GetCartMgr()->GetAt(0);
    if (choices.empty()) choices = Choices(yearInNames);
    if (cashBook) std::erase_if(choices, [](const Kept& k) { return k.doubleEntryOnly; });
    for (const Kept& k : choices) Type(WindowOf(path), k);
    ASSERT_EQ(ui.host.Unexpected(), std::vector<std::string>{});

    std::vector<std::string> period;
    const auto readPeriod = [&](pl::TDialog& d) {
        for (int id : {DlgDatiBaseConta::kStartDate, DlgDatiBaseConta::kEndDate})
            period.push_back(d.GetDlgItemText(id));
        d.Press(pl::IDOK);
    };
    if (cashBook) {
        ui.host.AnswerMessageBox(pl::IDYES);  // saved before it becomes the new year's
        // The opening row is dated the new year's first day, within the period that moved on
        // with it: nothing is said of it.
        ui.host.ScriptDialog(DlgDatiBase_ContCassa::kTemplateId, [&](pl::TDialog& d) {
            d.GetControl(DlgDatiBaseConta::kStartDate)->UserSetText("7/1/2025");
            d.GetControl(DlgDatiBaseConta::kEndDate)->UserSetText("6/30/2026");
            readPeriod(d);
        });
        ASSERT_TRUE(host.Command(kCmCashNewYear));
    } else {
        ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);  // the profit is not assigned
        ui.host.ScriptDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, readPeriod);
        ASSERT_TRUE(host.Command(kCmNewYear));
    }
    host.Flush();
    ASSERT_EQ(ui.host.PendingAnswers(), 0);
    ASSERT_EQ(GetCartMgr()->Count(), cashBook ? 1 : 2);
    KelCartella* next = cashBook || GetCartMgr()->GetAt(0) != closed ? GetCartMgr()->GetAt(0)
                                                                     : GetCartMgr()->GetAt(1);
    KelDataWindow* window = GetWinMgr()->FindDocumentWindow(next);
    EXPECT_EQ(period, (std::vector<std::string>{"7/1/2025", "6/30/2026"}));

    for (const Kept& k : choices) {
        std::vector<std::string> expected;
        for (const Field& f : k.fields) expected.push_back(f.shown);
        EXPECT_EQ(Shown(window, k), expected) << k.what;
    }
    const std::string named = files.File(yearInNames ? "books 2025-26.ac2" : "books 2.ac2");
    ASSERT_TRUE(next->SaveToFile(CStringA(named.c_str())));
    if (!yearInNames) {
        const auto archive = std::find_if(choices.begin(), choices.end(), [](const Kept& k) {
            return k.command == kCmHtmlArchive;
        });
        ASSERT_NE(archive, choices.end());
        EXPECT_EQ(Shown(window, *archive).at(0), files.File("books 2.html"));
    }
    EXPECT_EQ(ui.host.Unexpected(), std::vector<std::string>{});
}

TEST_F(NewYearNames, WhatNamesTheYearMovesOnAPairAsAPair) { CloseAndReopen(false, true); }

TEST_F(NewYearNames, AFileThatNamesNoYearIsLeftForTheFirstRunToName) {
    CloseAndReopen(false, false);
}

// An address and a telephone number name four digits of the two years that are none: they stay
// as typed beside the years that move.
TEST_F(NewYearNames, APostcodeOrATelephoneNumberIsNoYear) {
    using DB = DlgDatiBaseConta;
    using RB = Dlg_ReportBilancio;
    CloseAndReopen(
        false, true,
        {{"header lines",
          kCmBasicData,
          0,
          DlgDatiBase_ContDoppiaBase::kTemplateId,
          {},
          {{DB::kHeader1, "Rue du Port 1, 2024 Saint-Aubin", "Rue du Port 1, 2024 Saint-Aubin"},
           {DB::kHeader2, "Accounts 2024/25", "Accounts 2025/26"}},
          pl::IDOK},
         {"enhanced balance sheet",
          kCmBalanceSheet,
          0,
          RB::kTemplateId,
          {},
          {{RB::kRow1, "CH-2025 Saint-Aubin", "CH-2025 Saint-Aubin"},
           {RB::kRow2, "Accounts 2025", "Accounts 2026"},
           {Dlg_ReportTesti::kEdit, "Tel 032 835 2025", "Tel 032 835 2025",
            Dlg_ReportTesti::kTemplateId, RB::kTexts}},
          RB::kApply}});
}

// A year before its month, as the ISO order writes it, moves on with its month; four digits
// after a word that makes them a box, an amount or a number stay as typed.
TEST_F(NewYearNames, AYearBeforeItsMonthMovesAndANumberedBoxOrAmountStays) {
    using DB = DlgDatiBaseConta;
    using RB = Dlg_ReportBilancio;
    CloseAndReopen(
        false, true,
        {{"header lines",
          kCmBasicData,
          0,
          DlgDatiBase_ContDoppiaBase::kTemplateId,
          {},
          {{DB::kHeader1, "Stand 2025-12", "Stand 2026-12"},
           {DB::kHeader2, "Postfach 2025, 2024 Saint-Aubin", "Postfach 2025, 2024 Saint-Aubin"}},
          pl::IDOK},
         {"enhanced balance sheet",
          kCmBalanceSheet,
          0,
          RB::kTemplateId,
          {},
          {{RB::kRow1, "Abschluss 2025-06", "Abschluss 2026-06"},
           {RB::kRow2, "P.O. Box 2025", "P.O. Box 2025"},
           {RB::kRow3, "Reserve CHF 2025", "Reserve CHF 2025"},
           {RB::kRow4, "Invoice No. 2025", "Invoice No. 2025"}},
          RB::kApply},
         TextFile("transactions' Export data", CmExportDataId, kTransactions,
                  files.File("books 2025-12.txt"), files.File("books 2026-12.txt"))});
}

TEST_F(NewYearNames, ACashBooksNewYearMovesWhatItKeptTheSameWay) {
    CloseAndReopen(true, true);
    app.reset();
    CloseAndReopen(true, false);
}

}  // namespace
