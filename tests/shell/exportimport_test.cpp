// File › Export data, the HTML export, the archive and File › Import data in the program, with
// books open as a user has them: no export takes the place of an open book, and an import
// changes only what typing could change, keeping the figures as typing keeps them.
#include "accounting/accountingcolumns.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/selectionpages.h"
#include "accounting/storicocambi.h"
#include "accounting/tableids.h"
#include "base/dlgdateperiodo.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/dlgcd_esportafile.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "reports/dlgcd_archiviahtml.h"
#include "shell/shellapp.h"
#include "shell/wholearchive.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "view/dlgdatitabexport.h"
#include "view/dlgdatitabexporthtml.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace {

enum : int {
    kCmHtmlArchive = 2231,
    kCmExportToAccounting = 9043,
    kCmRecalculate = 2258,
    kCmVatReport = 5004,
    kCmPeriod = 9010,
    kCmCashPeriod = 6002,
    kCmAccountCard = 5012,
    kCmCategoryCard = 5011,
    kCmExpiryDates = 5003,
};
constexpr int kAccounts = 100;
constexpr int kPeriodView = 5;

class ExportImport : public ShellApp {
protected:
    // A book of the ledger's chart, saved at name.
    std::string WriteLedger(const std::string& name) {
        const std::string path = files.File(name);
        DoubleEntryLedger ledger(100);
        ledger.AddChartOfAccounts();
        ledger.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
        return path;
    }

    ContDoppiaBase* KindOf(const std::string& path) const {
        KelCartella* doc = GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
        return doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
    }

    // The line of a text file for the view's columns, in their order, from values by field.
    static std::string LineFor(const KDTView& view, const std::map<int, std::string>& values) {
        std::string line;
        const ColonnaList& columns = view.GetColumns();
        TipoColonna col;
        for (int i = 0; columns.GetColumnAt(i, col); ++i) {
            if (i > 0) line += '\t';
            const auto found = values.find(col.GetFieldNumber());
            if (found != values.end()) line += found->second;
        }
        return line + "\r\n";
    }

    void AnswerTextDialog(const std::string& file, int format = 1) {
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(format - 1);
            d.Press(pl::IDOK);
        });
    }

    std::string LastMessage() const { return GetMsgMgr()->GetLast().CStr(); }
};

// Two books open, the second one's window in front: each way of writing a file out is pointed
// at the other book's file and at its own, and every one refuses, naming the file, before any
// question of writing over it.
TEST_F(ExportImport, NoExportWritesOverAnOpenBook) {
    const std::string other = WriteLedger("b.ac2");
    const std::string own = WriteLedger("a.ac2");
    Start({"/opt/kelmor/kelmor", other.c_str(), own.c_str()});
    ASSERT_EQ(GetCartMgr()->Count(), 2);
    KelDataWindow* window = WindowOf(own);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Client()->GetActiveMDIChild(), window->GetWindow());
    ASSERT_NE(window->ShowTable(kAccounts, -1, -1, -1), nullptr);
    const std::string otherBytes = ReadFileBytes(other), ownBytes = ReadFileBytes(own);

    struct Way {
        const char* name;
        std::function<void(const std::string&)> script;
        int command;
    };
    const Way ways[] = {
        {"export data", [this](const std::string& path) { AnswerTextDialog(path); },
         CmExportDataId},
        {"HTML export",
         [this](const std::string& path) {
             ui.host.ScriptDialog(DlgDatiTabExportHtml::kTemplateId, [=](pl::TDialog& d) {
                 d.GetControl(DlgDatiTabExportHtml::kFileName)->UserSetText(path);
                 d.Press(pl::IDOK);
             });
         },
         CmExportHtmlId},
        {"HTML archive",
         [this](const std::string& path) {
             ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [=](pl::TDialog& d) {
                 d.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
                 d.Press(pl::IDOK);
             });
         },
         kCmHtmlArchive},
        {"accounts as text",
         [this](const std::string& path) {
             ui.host.ScriptDialog(DlgCD_EsportaFile::kTemplateId, [=](pl::TDialog& d) {
                 d.GetControl(DlgCD_EsportaFile::kAccounts)->UserClick();
                 d.GetControl(DlgCD_EsportaFile::kFileName)->UserSetText(path);
                 d.Press(pl::IDOK);
             });
         },
         kCmExportToAccounting},
    };
    for (const Way& way : ways) {
        for (const std::string& target : {other, own}) {
            way.script(target);
            // The refusal is a message box of its own; a "Rewrite?" question would go unanswered.
            ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
            EXPECT_TRUE(host.Command(way.command)) << way.name;
            host.Flush();
            const std::string said = LastMessage();
            EXPECT_NE(said.find(target), std::string::npos) << way.name << ": " << said;
            EXPECT_NE(said.find("File already loaded"), std::string::npos)
                << way.name << ": " << said;
            EXPECT_EQ(ReadFileBytes(other), otherBytes) << way.name;
            EXPECT_EQ(ReadFileBytes(own), ownBytes) << way.name;
        }
    }
}

// The Period view after Calculate period: a line that carries values for the calculated
// columns gives the new account only what typing could, and the import names what it left out.
TEST_F(ExportImport, ImportLeavesTheCalculatedColumnsToTheProgramAndSaysWhich) {
    const std::string path = WriteLedger("books.ac2");
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    KDTView* view = WindowOf(path)->ShowTable(kAccounts, kPeriodView, -1, -1);
    ASSERT_NE(view, nullptr);
    ASSERT_GE(ViewColumnOf(*view, conto::PeriodTotal), 0);
    KDTabDati& accounts = *KindOf(path)->GetAccountsTable();
    const int row = accounts.RowCount();
    const std::string file =
        files.Write("period.txt", LineFor(*view, {{conto::Account, "1111"},
                                                  {conto::Description, "Imported"},
                                                  {conto::PeriodDebit, "1.00"},
                                                  {conto::PeriodBalance, "100.00"},
                                                  {conto::PeriodTotal, "999.00"}}));
    AnswerTextDialog(file);
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(accounts.RowCount(), row + 1);
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Account), "1111");
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Description), "Imported");
    for (int field : {conto::PeriodDebit, conto::PeriodBalance, conto::PeriodTotal})
        EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, field), "") << field;
    EXPECT_EQ(LastMessage(),
              "\"Period.Debit, Period.Balance, Period.Total\" Columns calculated by the "
              "program: not imported");
}

// An imported opening moves the balance as a typed one does, and a new opening typed later
// moves it to the new figure; F9 leaves nothing for Shift+F9 to put right.
TEST_F(ExportImport, AnImportedOpeningGivesTheBalanceAsTypingDoes) {
    const std::string path = WriteLedger("books.ac2");
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    KDTView* view = WindowOf(path)->ShowTable(kAccounts, -1, -1, -1);
    ASSERT_NE(view, nullptr);
    ContDoppiaBase& kind = *KindOf(path);
    KDTabDati& accounts = *kind.GetAccountsTable();
    const int row = accounts.RowCount();
    const std::string file =
        files.Write("accounts.txt", LineFor(*view, {{conto::Account, "1111"},
                                                    {conto::Description, "Till"},
                                                    {conto::BClass, "1"},
                                                    {conto::Opening, "50.00"}}) +
                                        LineFor(*view, {{conto::Account, "1112"},
                                                        {conto::Description, "Safe"},
                                                        {conto::BClass, "1"},
                                                        {conto::Opening, "1.23"},
                                                        {conto::Balance, "7.00"}}));
    AnswerTextDialog(file);
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(accounts.RowCount(), row + 2);
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Balance), "50.00");
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row + 1, conto::Balance), "1.23");
    ASSERT_TRUE(host.Command(kCmRecalculate));
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Balance), "50.00");
    EXPECT_FALSE(kind.GetDatiBase().DeveRicalcolareTotali);
    EXPECT_FALSE(kind.GetDatiBase().DeveRicalcolareTutto);
    ASSERT_TRUE(
        view->SetCellTextAt(row + 1, ViewColumnOf(*view, conto::Opening), CStringA("1234.56")));
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row + 1, conto::Balance), "1234.56");
}

// A date as the user types it in the regional form of the program's dialogs.
std::string Typed(const char* stored) {
    CStringA date(stored);
    date.FormatDateLong();
    return date.CStr();
}

// The part of an archive that is a table: from its anchor to the table's end.
std::string TablePart(const std::string& html, const std::string& name) {
    const size_t from = html.find("<A NAME=\"LINKTAB_" + name + "\">");
    if (from == std::string::npos) return "(no part " + name + ")";
    return html.substr(from, html.find("</TABLE>", from) - from);
}

// The text with the thousands marks between digits taken out, whatever the regional form.
std::string WithoutThousands(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool mark = (text[i] == ',' || text[i] == '\'') && i > 0 && i + 1 < text.size() &&
                          std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                          std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (!mark) out += text[i];
    }
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class Archive : public ExportImport {
protected:
    // VAT1 › VAT Report…, complete, for the period typed.
    void VatReportOfPeriod(const char* start, const char* end) {
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [=](pl::TDialog& dlg) {
            dlg.Press(DlgCalcolaIva::kRadioPeriod);
            dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText(Typed(start));
            dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText(Typed(end));
            dlg.Press(DlgCalcolaIva::kButtonComplete);
        });
        ASSERT_TRUE(host.Command(kCmVatReport));
    }
    // Calculate period… for the period typed.
    void CalculatePeriod(int command, const char* start, const char* end) {
        ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [=](pl::TDialog& dlg) {
            dlg.GetControl(DlgDatePeriodo::kStartId)->UserSetText(Typed(start));
            dlg.GetControl(DlgDatePeriodo::kEndId)->UserSetText(Typed(end));
            dlg.Press(pl::IDOK);
        });
        ASSERT_TRUE(host.Command(command));
    }
    // File › File Html… of every part but the statistics, not opened after; its text.
    std::string ArchiveText(const std::string& name = "archive.html") {
        const std::string path = files.File(name);
        ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
            d.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
            d.CheckDlgButton(DlgCD_ArchiviaHtml::kStatistics, pl::BST_UNCHECKED);
            d.Press(pl::IDOK);
        });
        EXPECT_TRUE(host.Command(kCmHtmlArchive));
        host.Flush();
        return WithoutThousands(ReadFileBytes(path));
    }
    // Account1 › Account card… (or the cash book's category card) of the code for the period.
    void CardOfPeriod(int command, const char* code, const char* start, const char* end) {
        ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [=](pl::TDialog& dialog) {
            auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
            pl::TControl* list = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
            const std::string line = std::string(code) + " ";
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetString(i).rfind(line, 0) == 0) list->UserSelect(i);
            ASSERT_TRUE(sheet.SelectPage(1));
            pl::TPropertyPage* period = sheet.GetPage(1);
            period->GetControl(PP_SelezionaPeriodo::kRadioPeriod)->UserClick();
            period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText(Typed(start));
            period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText(Typed(end));
            EXPECT_TRUE(sheet.PressOk());
        });
        ASSERT_TRUE(host.Command(command));
    }
    // What the user has of a table: whether it is there and has its tab, its name and its
    // rows.
    static std::vector<std::string> Seen(const KelCartella& doc, int id) {
        const KDTabDati* table = doc.FindTable(id);
        if (table == nullptr) return {"(no table)"};
        std::vector<std::string> seen = {std::string(table->IsVisible() ? "tab " : "no tab ") +
                                         table->GetName().CStr()};
        for (const std::string& row : DoubleEntryLedger::Dump(*table)) seen.push_back(row);
        return seen;
    }
    // File › File Html… of the whole book; its text.
    std::string WholeArchiveText() {
        const std::string path = files.File("whole archive.html");
        AnswerTheWholeArchive(ui.host, path);
        EXPECT_TRUE(host.Command(kCmHtmlArchive));
        host.Flush();
        return WithoutThousands(ReadFileBytes(path));
    }
    // A book with VAT on the ledger's chart, V1 due at 8 % and V2 recoverable, of the net
    // amount; the rows given, rechecked, saved at path.
    static bool WriteLedgerOfV1(const std::string& path,
                                std::initializer_list<DoubleEntryLedger::Cells> rows) {
        DoubleEntryLedger ledger(110);
        ledger.AddChartOfAccounts();
        KDTabDati& codes = *ledger.kind->GetVatCodesTable();
        if (!codes.GetRows().SetRow(0, DoubleEntryLedger::Row({{11, "V1"},
                                                               {12, "Standard"},
                                                               {15, "1"},
                                                               {16, "8"},
                                                               {17, "2100"}})))
            return false;
        for (const DoubleEntryLedger::Cells& row : rows) ledger.AddStoredTransaction(row);
        ledger.kind->RecheckAccounting();
        ledger.doc.WriteBasicData();
        return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
    }
    // A cash book of sales in the categories SALES and VATACC, due at 22 % (S22), of the rows
    // {date, description, amount}, rechecked and saved at path.
    static bool WriteCashBookOfSales(
        const std::string& path, std::initializer_list<std::array<const char*, 3>> sales) {
        NewCashBook book(110);
        if (book.kind == nullptr) return false;
        KDTabDati& categories = *book.kind->GetCategoriesTable();
        categories.GetRows().RemoveAll();
        for (const char* code : {"SALES", "VATACC"}) {
            TipoRiga row;
            row.SetFieldText(cassa::kCatAccount, code);
            row.SetFieldText(cassa::kCatDescription, code);
            categories.GetRows().AddRow(row);
        }
        categories.UpdateKeyIndex(true);
        KDTabDati& codes = *book.kind->GetVatCodesTable();
        codes.GetRows().RemoveAll();
        codes.GetRows().AddRow(DoubleEntryLedger::Row(
            {{11, "S22"}, {12, "Due 22"}, {15, "1"}, {16, "22"}, {17, "VATACC"}}));
        codes.UpdateKeyIndex(true);
        KDTabDati& transactions = *book.kind->GetTransactionsTable();
        transactions.GetRows().RemoveAll();
        for (const auto& [date, description, amount] : sales)
            transactions.GetRows().AddRow(DoubleEntryLedger::Row({{10, date},
                                                                  {12, description},
                                                                  {cassa::kTrCategory, "SALES"},
                                                                  {cassa::kTrIncrease, amount},
                                                                  {26, "S22"}}));
        book.kind->RecheckAll();
        book.doc.WriteBasicData();
        return SaveDocumentFile(book.doc, CStringA(path.c_str()));
    }
    static int CurrentView(KDTabDati& table) {
        ColonnaList view;
        table.GetViews().GetView(view, 0);
        return view.GetViewId();
    }
};

// A VAT report of January and part of February, then the accounts shown in the view "Period"
// after Calculate period…: the archive's VAT page and Accounts part still state the year. Due
// at 8 % of the gross: 8.00 (January), 16.00 (February), 4.00 (November); 5.00 recoverable at
// 2.5 % of the net 200.00 (March). Cash: 1,000.00 + 108.00 + 216.00 - 205.00 (the goods and
// their VAT) + 54.00 = 1,173.00; in the period 1,324.00. The user's report and view stay as he
// chose them.
TEST_F(Archive, EveryPageStatesTheYearWhateverReportPeriodOrViewWasShown) {
    const std::string path = files.File("books.ac2");
    ASSERT_TRUE(WriteLedgerOfV1(
        path, {{{10, "20250110"}, {12, "Sale Jan"}, {50, "1000"}, {51, "3000"}, {52, "108.00"},
                {26, "V1"}},
               {{10, "20250215"}, {12, "Sale Feb"}, {50, "1000"}, {51, "3000"}, {52, "216.00"},
                {26, "V1"}},
               {{10, "20250310"}, {12, "Goods Mar"}, {50, "4000"}, {51, "1000"}, {52, "200.00"},
                {26, "V2"}},
               {{10, "20251120"}, {12, "Sale Nov"}, {50, "1000"}, {51, "3000"}, {52, "54.00"},
                {26, "V1"}}}));
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    ContDoppiaBase& kind = *KindOf(path);
    KDTabDati& accounts = *kind.GetAccountsTable();
    ASSERT_EQ(DoubleEntryLedger::Cell(accounts, kind.FindAccountRow("1000"), conto::Balance),
              "1173.00");
    VatReportOfPeriod("20250101", "20250220");
    CalculatePeriod(kCmPeriod, "20250101", "20250220");
    ASSERT_EQ(CurrentView(accounts), kPeriodView);
    ASSERT_EQ(DoubleEntryLedger::Cell(accounts, kind.FindAccountRow("1000"), conto::PeriodBalance),
              "1324.00");

    const std::string html = ArchiveText();
    const std::string vat = TablePart(html, kind.GetVatReportTable()->GetName().CStr());
    for (const char* row : {"Sale Jan", "Sale Feb", "Goods Mar", "Sale Nov"})
        EXPECT_EQ(Count(vat, ">" + std::string(row) + "<"), 1u) << row;
    EXPECT_NE(vat.find(">28.00<"), std::string::npos);
    EXPECT_NE(vat.find(">-23.00<"), std::string::npos);  // recoverable less due
    const std::string part = TablePart(html, accounts.GetName().CStr());
    EXPECT_NE(part.find(">1173.00<"), std::string::npos) << part.substr(0, 2000);
    EXPECT_EQ(part.find(">1324.00<"), std::string::npos);

    const DatiBaseConta& chosen = kind.GetDatiBase();
    EXPECT_EQ(chosen.riassuntoIva.SoloPeriodo, 1);
    EXPECT_EQ(chosen.riassuntoIva.PeriodoDataFine, CStringA("20250220"));
    EXPECT_EQ(CurrentView(accounts), kPeriodView);

    // A report of All keeps the first and last date the rows had then; a sale typed since, of
    // 27.00 with its 2.00 due, is still the year's: 30.00 due.
    ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [](pl::TDialog& dlg) {
        dlg.Press(DlgCalcolaIva::kRadioAll);
        dlg.Press(DlgCalcolaIva::kButtonComplete);
    });
    ASSERT_TRUE(host.Command(kCmVatReport));
    KDTabDati& transactions = *kind.GetTransactionsTable();
    const int row = transactions.RowCount();
    transactions.InsertEmptyRows(row, 1);
    KDTView* view = WindowOf(path)->ShowTable(103, -1, -1, -1);
    ASSERT_NE(view, nullptr);
    const std::pair<int, std::string> typed[] = {
        {10, Typed("20251215")}, {12, "Sale Dec"}, {50, "1000"}, {51, "3000"},
        {52, "27.00"},           {26, "V1"},
    };
    for (const auto& [field, text] : typed)
        ASSERT_TRUE(view->SetCellTextAt(row, ViewColumnOf(*view, field), CStringA(text.c_str())))
            << field;
    const std::string later =
        TablePart(ArchiveText("later.html"), kind.GetVatReportTable()->GetName().CStr());
    EXPECT_EQ(Count(later, ">Sale Dec<"), 1u);
    EXPECT_NE(later.find(">30.00<"), std::string::npos);
}

// The reports the user made before File › File Html… are his after it: the VAT report of
// February, the card of Cash for February and the open expiry dates. The archive built its
// year's VAT page, its cards and its statistics in the same tables; none of it is left in them.
TEST_F(Archive, TheUsersReportsAreAsHeHadThemAfterTheArchive) {
    const std::string path = files.File("books.ac2");
    ASSERT_TRUE(WriteLedgerOfV1(
        path, {{{10, "20250110"}, {12, "Sale Jan"}, {50, "1000"}, {51, "3000"}, {52, "108.00"},
                {26, "V1"}},
               {{10, "20250215"}, {12, "Sale Feb"}, {50, "1100"}, {51, "3000"}, {52, "216.00"},
                {26, "V1"}, {16, "20250315"}},
               {{10, "20250220"}, {12, "Paid Feb"}, {50, "1000"}, {51, "1100"}, {52, "100.00"}},
               {{10, "20251120"}, {12, "Sale Nov"}, {50, "1000"}, {51, "3000"}, {52, "54.00"},
                {26, "V1"}}}));
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    ContDoppiaBase& kind = *KindOf(path);
    KelCartella& doc = *kind.GetCartella();
    VatReportOfPeriod("20250201", "20250228");
    CardOfPeriod(kCmAccountCard, "1000", "20250201", "20250228");
    ASSERT_TRUE(host.Command(kCmExpiryDates));
    const int ids[] = {kIdVatReport, kIdAccountCard, kIdSelections};
    std::map<int, std::vector<std::string>> before;
    for (int id : ids) before[id] = Seen(doc, id);
    // As the user made them: February's VAT, Cash's February, the one open expiry.
    const auto lists = [](const std::vector<std::string>& seen, const char* text) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const std::string& line) { return line.find(text) != line.npos; });
    };
    ASSERT_TRUE(lists(before[kIdVatReport], "Sale Feb"));
    ASSERT_FALSE(lists(before[kIdVatReport], "Sale Jan"));
    ASSERT_EQ(before[kIdAccountCard][0], "tab 1000 Cash");
    ASSERT_EQ(before[kIdSelections].size(), 2u);
    ASSERT_TRUE(lists(before[kIdSelections], "Sale Feb"));

    // The archive's own pages: the year's VAT and every card.
    const std::string html = WholeArchiveText();
    const std::string vat = TablePart(html, kind.GetVatReportTable()->GetName().CStr());
    for (const char* row : {"Sale Jan", "Sale Feb", "Sale Nov"})
        EXPECT_EQ(Count(vat, ">" + std::string(row) + "<"), 1u) << row;
    EXPECT_NE(html.find("<A NAME=\"LINKCONTO_3000\">"), std::string::npos);
    for (int id : ids) EXPECT_EQ(Seen(doc, id), before[id]) << id;
}

// A cash book whose user made no VAT report and no statistics, only the card of Sales for
// February: after the archive the card is his, and no VAT report tab or statistics appear.
TEST_F(Archive, ACashBookGainsNoReportTheUserDidNotMake) {
    const std::string path = files.File("cash.ac2");
    ASSERT_TRUE(WriteCashBookOfSales(
        path, {{"20260110", "Sale", "122.00"}, {"20260215", "Sale", "244.00"}}));
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    KelCartella& doc = *GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
    CardOfPeriod(kCmCategoryCard, "SALES", "20260201", "20260228");
    const int ids[] = {kIdVatReport, kIdAccountCard, kIdSelections};
    std::map<int, std::vector<std::string>> before;
    for (int id : ids) before[id] = Seen(doc, id);
    ASSERT_EQ(before[kIdVatReport][0].rfind("no tab ", 0), 0u);
    ASSERT_EQ(before[kIdSelections], std::vector<std::string>{"(no table)"});

    const std::string html = WholeArchiveText();
    EXPECT_NE(html.find(">66.00<"), std::string::npos);  // the year's VAT: 22.00 and 44.00
    for (int id : ids) EXPECT_EQ(Seen(doc, id), before[id]) << id;
}

// The cash book's archive: after a VAT report of February and Cash1 › Calculate period… of
// February, its VAT page and Categories part state the year. Sales of 122.00 in January, 244.00
// in February and 61.00 in May, due at 22 % of the gross: 22.00, 44.00 and 11.00, 77.00 in the
// year; Sales take the net, 350.00 in the year and 200.00 in February.
TEST_F(Archive, ACashBooksPagesStateTheYearToo) {
    const std::string path = files.File("cash.ac2");
    ASSERT_TRUE(WriteCashBookOfSales(path, {{"20260110", "Sale Jan", "122.00"},
                                            {"20260215", "Sale Feb", "244.00"},
                                            {"20260520", "Sale May", "61.00"}}));
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    KelCartella* doc = GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
    ASSERT_NE(doc, nullptr);
    auto& kind = dynamic_cast<ContCassaBase&>(*doc->GetAction());
    KDTabDati& categories = *kind.GetCategoriesTable();
    VatReportOfPeriod("20260201", "20260228");
    CalculatePeriod(kCmCashPeriod, "20260201", "20260228");
    ASSERT_EQ(CurrentView(categories), kPeriodView);

    const std::string html = ArchiveText();
    const std::string vat = TablePart(html, doc->FindTable(111)->GetName().CStr());
    for (const char* row : {"Sale Jan", "Sale Feb", "Sale May"})
        EXPECT_EQ(Count(vat, ">" + std::string(row) + "<"), 1u) << row;
    EXPECT_NE(vat.find(">77.00<"), std::string::npos);
    const std::string part = TablePart(html, categories.GetName().CStr());
    EXPECT_NE(part.find(">350.00<"), std::string::npos) << part.substr(0, 2000);
    EXPECT_EQ(kind.GetDatiBase().riassuntoIva.PeriodoDataInizio, CStringA("20260201"));
    EXPECT_EQ(CurrentView(categories), kPeriodView);
}

// ---- every table of the accounting kinds, out through File › Export data and back in ----

TipoRiga RowWith(const DoubleEntryLedger::Cells& cells, int protection = 0) {
    TipoRiga row = DoubleEntryLedger::Row(cells);
    row.SetProtection(protection);
    return row;
}

// The rate rows of real books: the dollar's Decimal Points left empty (two decimals), the yen's
// 0 (whole units), a pound whose rate was cleared, a dated dollar rate.
void FillRates(KDTabDati& rates) {
    rates.GetRows().RemoveAll();
    const DoubleEntryLedger::Cells rows[] = {
        {{kFieldRateCurrency, "USD"},
         {kFieldRateDescription, "US dollar"},
         {kFieldRateReference, "CHF"},
         {kFieldRateMult, "1"},
         {kFieldRate, "0.9"},
         {kFieldRateOpening, "0.95"}},
        {{kFieldRateCurrency, "JPY"},
         {kFieldRateDescription, "\"Yen\""},
         {kFieldRateReference, "CHF"},
         {kFieldRateMult, "1"},
         {kFieldRate, "158.37"},
         {kFieldRateOpening, "158.37"},
         {kFieldRateDecimals, "0"}},
        {{kFieldRateCurrency, "GBP"},
         {kFieldRateDescription, "Pound, cleared"},
         {kFieldRateReference, "CHF"},
         {kFieldRateMult, "1"},
         {kFieldRateDecimals, "3"}},
        {{kFieldRateCurrency, "USD"},
         {kFieldRateReference, "CHF"},
         {kFieldRateMult, "1"},
         {kFieldRate, "0.88"},
         {kFieldRateDate, "20250630"}},
    };
    for (const auto& cells : rows) rates.GetRows().AddRow(RowWith(cells));
    rates.UpdateKeyIndex(true);
}

// A double-entry book of the variant as real books are: groups, openings and cost centres, VAT
// codes, transactions with a locked one, one in dollars where the variant has currencies, a
// quoted text, and the rate rows above.
void FillDoubleEntry(DoubleEntryLedger& l) {
    l.AddChartOfAccounts();
    l.Transactions().GetRows().RemoveAll();
    l.AddStoredTransaction({{kFieldTransDate, "20250110"},
                            {kFieldTransDoc, "\"7\""},
                            {mov::Description, "\"Special\" sale"},
                            {mov::AcctDebit, "1000"},
                            {mov::AcctCredit, "3000"},
                            {mov::Amount, "500.00"},
                            {kFieldDateDoc, "20250109"}});
    l.Transactions().GetRows().AddRow(RowWith({{kFieldTransDate, "20250115"},
                                               {mov::Description, "Rent; January"},
                                               {mov::AcctDebit, "4200"},
                                               {mov::AcctCredit, "1000"},
                                               {mov::Amount, "200.00"}},
                                              1));
    if (l.kind->GetDatiBase().conIva != 0)
        l.AddStoredTransaction({{kFieldTransDate, "20250120"},
                                {mov::Description, "Purchase"},
                                {mov::AcctDebit, "4000"},
                                {mov::AcctCredit, "2000"},
                                {mov::Amount, "108.00"},
                                {mov::VatCode, "V1"}});
    if (l.Currencies())
        l.AddStoredTransaction({{kFieldTransDate, "20250125"},
                                {mov::Description, "Dollars"},
                                {mov::AcctDebit, "1010"},
                                {mov::AcctCredit, "3000"},
                                {mov::ChangeCurrency, "USD"},
                                {mov::CurrencyAmt, "100.00"},
                                {mov::ChangeRate, "0.9"}});
    // A row of the basic currency carries it, as the program completes a typed one.
    if (l.Currencies())
        for (int r = 0; r < l.Transactions().RowCount(); ++r)
            if (DoubleEntryLedger::Cell(l.Transactions(), r, mov::ChangeCurrency).empty())
                (void)l.Transactions().GetRows().SetCellText(r, mov::ChangeCurrency, "CHF");
    if (KDTabDati* rates = l.kind->GetExchangeRatesTable()) FillRates(*rates);
    l.kind->RecheckAccounting();
    l.kind->WriteBasicData();
}

// A cash book of the variant: categories in a group, the three kinds of cost centre, VAT codes
// where it has them, a receipt, an expense with VAT and a locked row.
void FillCashBook(ContCassaBase& kind) {
    using namespace cassa;
    RigaList& categories = kind.GetCategoriesTable()->GetRows();
    categories.RemoveAll();
    const DoubleEntryLedger::Cells chart[] = {
        {{kCatGroup, "G1"}, {kCatDescription, "Group one"}},
        {{kCatAccount, "SALES"}, {kCatDescription, "\"Main\" sales"}, {kCatGr, "G1"}},
        {{kCatAccount, "COSTS"}, {kCatDescription, "Costs"}, {kCatGr, "G1"}},
        {{kCatAccount, "VATACC"}, {kCatDescription, "VAT account"}},
        {{kCatAccount, ".ADMIN"}, {kCatDescription, "Administration"}},
        {{kCatAccount, ",SHOP"}, {kCatDescription, "Shop"}},
        {{kCatAccount, ";CLIENT"}, {kCatDescription, "Client"}},
    };
    for (const auto& cells : chart) categories.AddRow(RowWith(cells));
    kind.GetCategoriesTable()->UpdateKeyIndex(true);
    if (KDTabDati* codes = kind.GetVatCodesTable()) {
        codes->GetRows().RemoveAll();
        codes->GetRows().AddRow(RowWith({{kFieldVatCodeCode, "V22"},
                                         {kFieldVatCodeDescription, "Deductible 22"},
                                         {kFieldVatCodePercent, "22"},
                                         {kFieldVatCodeAccount, "VATACC"}}));
        codes->GetRows().AddRow(RowWith({{kFieldVatCodeCode, "N150"},
                                         {kFieldVatCodeDescription, "Net 1.5"},
                                         {kFieldVatCodePercent, "1.5"},
                                         {kFieldVatCodeAccount, "VATACC"},
                                         {kFieldVatCodeNet, "1"}}));
        codes->UpdateKeyIndex(true);
    }
    RigaList& transactions = kind.GetTransactionsTable()->GetRows();
    transactions.RemoveAll();
    transactions.AddRow(RowWith({{kFieldTransDate, "20250110"},
                                 {kFieldTransDoc, "\"7\""},
                                 {kTrDescription, "Takings"},
                                 {kTrIncrease, "100.00"},
                                 {kTrCategory, "SALES"}}));
    DoubleEntryLedger::Cells expense = {{kFieldTransDate, "20250112"},
                                        {kTrDescription, "Paper, pens"},
                                        {kTrDecrease, "40.00"},
                                        {kTrCategory, "COSTS"},
                                        {kTrCc1, "ADMIN"}};
    if (kind.GetVatCodesTable() != nullptr) expense.push_back({kFieldVatCode, "V22"});
    transactions.AddRow(RowWith(expense));
    transactions.AddRow(RowWith({{kFieldTransDate, "20250114"},
                                 {kTrDescription, "Locked"},
                                 {kTrIncrease, "5.00"},
                                 {kTrCategory, "SALES"}},
                                1));
    kind.RecheckAccounting();
    kind.WriteBasicData();
}

// The number cells as the program stores what it reads ("8" as "8.00"): the book then holds
// only what the program could have written itself.
void Settle(KelCartella& doc) {
    for (const int id : {kIdAccounts, kIdTransactions, kIdExchangeRates, kIdVatCodes}) {
        KDTabDati* table = doc.FindTable(id);
        if (table == nullptr) continue;
        TipoColonna col;
        for (int i = 0; table->GetColumnList().GetColumnAt(i, col); ++i) {
            const TipoDefCampo& def = col.GetFieldDef();
            if (def.GetType() != TipoDefCampo::Number && def.GetType() != TipoDefCampo::Amount)
                continue;
            for (int r = 0; r < table->RowCount(); ++r) {
                CStringA text;
                table->GetCellText(r, col.GetFieldNumber(), text);
                if (!text.HasText() || text == "0") continue;
                if (def.ReadIncoming(text, Provenienza()) == FieldOk)
                    (void)table->GetRows().SetCellText(r, col.GetFieldNumber(), text);
            }
        }
    }
}

struct BookKind {
    std::string name;
    // Fills the document, or empties the table given (0: none) after filling it.
    std::function<bool(const std::string& path, int emptiedTable)> write;
};

// The table left with one empty row, as a table the user emptied holds.
void Empty(KelCartella& doc, int table) {
    if (KDTabDati* t = doc.FindTable(table)) {
        t->GetRows().RemoveAll();
        t->GetRows().AddRow(TipoRiga());
        t->UpdateKeyIndex(true);
    }
}

std::vector<BookKind> AccountingBooks() {
    std::vector<BookKind> books;
    for (int number : {100, 110, 120, 130, 140, 150})
        books.push_back({"double entry " + std::to_string(number),
                         [number](const std::string& path, int emptied) {
                             DoubleEntryLedger ledger(number);
                             if (ledger.kind == nullptr) return false;
                             FillDoubleEntry(ledger);
                             Settle(ledger.doc);
                             Empty(ledger.doc, emptied);
                             return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
                         }});
    for (int number : {100, 110, 140, 150})
        books.push_back(
            {"cash book " + std::to_string(number), [number](const std::string& path, int emptied) {
                 NewCashBook book(number);
                 if (!book.created) return false;
                 FillCashBook(*book.kind);
                 Settle(book.doc);
                 Empty(book.doc, emptied);
                 return SaveDocumentFile(book.doc, CStringA(path.c_str()));
             }});
    books.push_back({"rate history", [](const std::string& path, int emptied) {
                         KelCartella doc;
                         CartellaAppDes type(100, 200, 100);
                         doc.CreateBasicTable();
                         auto* kind = dynamic_cast<StoricoCambi*>(CreateDocumentKind(&doc, type));
                         if (kind == nullptr || !kind->CreateTables()) return false;
                         FillRates(*kind->GetRateTable());
                         Settle(doc);
                         doc.WriteBasicData();
                         Empty(doc, emptied);
                         return SaveDocumentFile(doc, CStringA(path.c_str()));
                     }});
    return books;
}

// The cells of rows first.. that typing could change in the view, as the grid shows them, a line
// for each row.
std::vector<std::string> EditableCells(const KDTView& view, const KDTabDati& table, int first) {
    std::vector<std::string> lines;
    const ColonnaList& columns = view.GetColumns();
    for (int r = first; r < table.RowCount(); ++r) {
        std::string line;
        TipoColonna col;
        for (int i = 0; columns.GetColumnAt(i, col); ++i) {
            if (!columns.IsColumnEditableAt(i)) continue;
            CStringA text;
            table.GetCellText(r, col.GetFieldNumber(), text);
            col.GetFieldDef().ApplyFormat(text, col.GetFormat(), 0);
            line += col.GetName().CStr() + std::string("=") + text.CStr() + "|";
        }
        lines.push_back(line);
    }
    return lines;
}

// Every view of every table a user fills, in each accounting kind, written by File › Export
// data and read by File › Import data into the same book with that table emptied: every cell
// typing could change comes back as the grid showed it, quoted texts, a currency's 0 decimals
// apart from an empty cell's two, a cleared rate and a dated one among them.
TEST_F(ExportImport, EveryTableOfTheAccountingKindsComesBackThroughExportAndImportData) {
    const int tables[] = {kIdAccounts, kIdTransactions, kIdExchangeRates, kIdVatCodes};
    int books = 0;
    for (const BookKind& book : AccountingBooks()) {
        const std::string prefix = "b" + std::to_string(++books);
        const std::string source = files.File(prefix + "source.ac2");
        ASSERT_TRUE(book.write(source, 0)) << book.name;
        for (const int tableId : tables) {
            const std::string at = book.name + ", table " + std::to_string(tableId);
            struct Exported {
                int viewId;
                std::string file;
                std::vector<std::string> cells;
            };
            std::vector<Exported> exported;
            Start({"/opt/kelmor/kelmor", source.c_str()});
            GetMsgMgr()->SetShowDialogs(false);
            KelCartella* doc = GetCartMgr()->GetAt(0);
            const KDTabDati* table = doc->FindTable(tableId);
            if (table == nullptr) {
                app.reset();
                continue;
            }
            const TipoVisteList views = table->GetViews();
            for (int v = 0; v < views.GetViewCount(); ++v) {
                const int viewId = views.GetViewIdAt(v);
                KDTView* view = WindowOf(source)->ShowTable(tableId, viewId, -1, -1);
                ASSERT_NE(view, nullptr) << at;
                const std::string file = files.File(prefix + "t" + std::to_string(tableId) + "v" +
                                                    std::to_string(viewId) + ".txt");
                AnswerTextDialog(file);
                ASSERT_TRUE(host.Command(CmExportDataId)) << at;
                exported.push_back({viewId, file, EditableCells(*view, *table, 0)});
            }
            app.reset();
            const std::string target = files.File(prefix + "t" + std::to_string(tableId) + ".ac2");
            ASSERT_TRUE(book.write(target, tableId)) << at;
            Start({"/opt/kelmor/kelmor", target.c_str()});
            GetMsgMgr()->SetShowDialogs(false);
            doc = GetCartMgr()->GetAt(0);
            table = doc->FindTable(tableId);
            const int kept = table->RowCount();
            for (const Exported& e : exported) {
                KDTView* view = WindowOf(target)->ShowTable(tableId, e.viewId, -1, -1);
                ASSERT_NE(view, nullptr) << at;
                AnswerTextDialog(e.file);
                const int said = GetMsgMgr()->GetMessageCount();
                ASSERT_TRUE(host.Command(CmImportDataId)) << at;
                EXPECT_EQ(EditableCells(*view, *table, kept), e.cells)
                    << at << ", view " << e.viewId;
                // Nothing the export wrote is refused or changed on its way back: a cleared rate
                // written as 0 would come back as the same empty cell, refused.
                for (int i = GetMsgMgr()->GetMessageCount() - said - 1; i >= 0; --i) {
                    const TipoMessaggio& m = *GetMsgMgr()->GetMessage(i);
                    EXPECT_LT(m.pos.GetColumn(), 0)
                        << at << ", view " << e.viewId << ": " << m.text.CStr();
                }
                ASSERT_TRUE(host.Command(CmUndoId)) << at;
                ASSERT_EQ(table->RowCount(), kept) << at;
            }
            app.reset();
        }
    }
}

}  // namespace
