// The new year of a double-entry accounting: the copy with its tables, the balances carried by
// class, the allocation of the profit or loss, the links to last year's file, and the ways the
// command ends without making anything.
#include "exchange/annonuovo.h"

#include "accounting/transactionlock.h"
#include "base/dlgdateperiodo.h"
#include "base/filepath.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "platform/dialog.h"
#include "reports/dlgcd_archiviahtml.h"
#include "reports/dlgreportbilancio.h"
#include "reports/reportcontdoppia.h"
#include "tables/convertabellatohtml.h"
#include "tables/colonnalist.h"
#include "tables/tipovistelist.h"
#include "yearendfixture.h"

namespace {

using Ledger = DoubleEntryLedger;

// The carry dialog as the user leaves it: the allocation rows typed, then OK.
struct Allocation {
    const char* account;
    const char* amount;
};

void ConfirmCarry(pl::ScriptedUiHost& host, bool profitLoss, std::vector<Allocation> rows = {}) {
    host.ScriptDialog(DlgCD_RiportaSaldi::kTemplateId, [=](pl::TDialog& d) {
        if (profitLoss) d.GetControl(DlgCD_RiportaSaldi::kProfitLoss)->UserClick();
        for (int n = 0; n < static_cast<int>(rows.size()); ++n) {
            d.GetControl(DlgCD_RiportaSaldi::kAccount0 + n)->UserSetText(rows[n].account);
            d.GetControl(DlgCD_RiportaSaldi::kAmount0 + n)->UserSetText(rows[n].amount);
        }
        d.Press(pl::IDOK);
    });
}

class NewYear : public YearEnd {
protected:
    // Runs the command; the new document, or null when none was made.
    ContDoppiaBase* Run() {
        const int before = manager->Count();
        CreateNewYear(Kind());
        if (manager->Count() == before) return nullptr;
        return dynamic_cast<ContDoppiaBase*>(manager->GetAt(0)->GetAction());
    }
    // The closing year saved, so that it has a path.
    std::string Save() {
        const std::string path = dir.File("books2004.ac2");
        EXPECT_TRUE(ledger->doc.SaveToFile(path.c_str()));
        return path;
    }
    void AnswerQuestionsOfTheVariant() {
        if (Kind().HasExchangeDifferences()) ui.host.AnswerMessageBox(pl::IDYES);
        if (Kind().HasAccountingImbalances()) ui.host.AnswerMessageBox(pl::IDYES);
    }
};

}  // namespace

TEST_F(NewYear, TheNewDocumentTakesTheTablesAndOpensTheBalanceSheetOfTheYear) {
    for (int number : {110, 130}) {
        Open(number);
        KelCartella& old = ledger->doc;
        old.CreateMemorizedLines(103);
        KDTabDati* lines = old.FindTable(1001);
        ASSERT_NE(lines, nullptr);
        lines->GetRows().AddRow(Ledger::Row({{12, "Rent of the month"}, {50, "4200"}}));
        lines->SetModified(true);
        ledger->Transactions().GetViews().GetActiveColumns().GetPageSetup().marginLeft = 321;
        const std::string path = Save();
        const std::vector<std::string> vatCodes = Ledger::Dump(*Kind().GetVatCodesTable());
        KDTabDati& accounts = ledger->Accounts();
        std::vector<std::string> balances;
        for (int r = 0; r < accounts.RowCount(); ++r) balances.push_back(Ledger::Cell(accounts, r, 25));

        AnswerQuestionsOfTheVariant();
        ConfirmCarry(ui.host, false);
        ui.host.PressInDialog(4015, pl::IDOK);  // the profit is not assigned
        ui.host.PressInDialog(9000, pl::IDOK);
        ContDoppiaBase* next = Run();
        ASSERT_NE(next, nullptr) << number;
        // Nothing was allocated: the whole profit is the difference of the openings.
        const CStringA difference = next->GetDatiBase().DifferenzaSaldiIniziali;
        EXPECT_TRUE(difference.HasText()) << number;
        EXPECT_EQ(Said(), std::vector<std::string>{"\"" + std::string(difference.CStr()) +
                                                   "\" Warning: Profit/Loss not yet assigned"});
        KelCartella& doc = *next->GetCartella();

        EXPECT_EQ(Ledger::Dump(*next->GetVatCodesTable()), vatCodes) << number;
        int memorized = -1;
        EXPECT_TRUE(next->GetTransactionsTable()->GetSecondRows().FindRow(12, "Rent of the month", memorized))
            << number;
        EXPECT_EQ(next->GetTransactionsTable()->GetViews().GetActiveColumns().GetPageSetup().marginLeft, 321)
            << number;
        EXPECT_EQ(next->GetTransactionsTable()->GetViews().GetViewCount(),
                  ledger->Transactions().GetViews().GetViewCount());
        ASSERT_EQ(next->GetTransactionsTable()->RowCount(), 1) << number;
        TipoRiga empty;
        next->GetTransactionsTable()->GetRow(0, empty);
        EXPECT_EQ(empty.GetFieldStore().MaxTag(), 0) << number;

        // Only the balance sheet opens; every account keeps last year's balance as PRIOR.
        KDTabDati& opened = *next->GetAccountsTable();
        ASSERT_EQ(opened.RowCount(), accounts.RowCount());
        const int openingField = number == 130 ? 51 : 24;
        for (int r = 0; r < opened.RowCount(); ++r) {
            const std::string account = Ledger::Cell(opened, r, 11);
            if (account.empty()) continue;
            EXPECT_EQ(Ledger::Cell(opened, r, 37), balances[r]) << number << " " << account;
            const std::string klass = Ledger::Cell(opened, r, 13);
            const bool sheet = klass == "1" || klass == "2";
            const std::string expected =
                !sheet ? "" : Ledger::Cell(accounts, r, number == 130 ? 52 : 25);
            EXPECT_EQ(Ledger::Cell(opened, r, openingField), expected) << number << " " << account;
        }
        if (number == 130) {
            KDTabDati& rates = *next->GetExchangeRatesTable();
            for (int r = 0; r < rates.RowCount(); ++r)
                EXPECT_EQ(CStringA(Ledger::Cell(rates, r, 15).c_str()).ToLongDouble(),
                          CStringA(Ledger::Cell(rates, r, 14).c_str()).ToLongDouble())
                    << r;
        }
        // The totals are those of the new year's openings.
        const std::vector<std::string> totals = Ledger::Dump(*next->GetTotalsTable());
        next->RecheckAccounting();
        EXPECT_EQ(Ledger::Dump(*next->GetTotalsTable()), totals) << number;

        CStringA file;
        EXPECT_TRUE(doc.GetBasicValue(file, "CONTADATIBASE", "VARIA", "FileAnnoPrecedente"));
        EXPECT_EQ(file, CStringA(path.c_str())) << number;
        EXPECT_EQ(next->GetDatiBase().NomeFileAnnoPrecedente, GetFullPath(CStringA(path.c_str())));
        EXPECT_EQ(next->GetDatiBase().DataInizio, CStringA("20050101")) << number;
        EXPECT_EQ(next->GetDatiBase().DataFine, CStringA("20051231")) << number;
        EXPECT_EQ(doc.GetBasicData().Intestazione1, CStringA("Books 2005")) << number;
        EXPECT_EQ(doc.GetBasicData().Intestazione2, CStringA("Year 2005 closed")) << number;
        CStringA path2;
        doc.GetPath(path2);
        EXPECT_FALSE(path2.HasText());
        // The closing year keeps its transactions.
        EXPECT_EQ(ledger->Transactions().RowCount(), 3) << number;
        manager->DeleteAll();
        host.Forget();
    }
}

TEST_F(NewYear, TheProfitGoesToTheTypedAccountsUnlessProfitAndLossIsCarried) {
    struct Caso {
        int number;
        bool profitLoss;
        const char *equity, *creditors;  // openings of 2800 and 2000
        std::vector<std::string> said;
    };
    // The currency document's profit holds its unposted exchange difference as well.
    const Caso casi[] = {
        {110, false, "-1700.00", "-322.00", {}},
        {110, true, "-1450.00", "-300.00", {}},
        {130, false, "-1700.00", "-322.00", {"\"55.56\" Warning: Profit/Loss not yet assigned"}},
    };
    for (const Caso& c : casi) {
        Open(c.number);
        AnswerQuestionsOfTheVariant();
        // The missing account is skipped without a word.
        ConfirmCarry(ui.host, c.profitLoss, {{"2800", "-250"}, {"9999", "-5"}, {"2000", "-22"}});
        if (!c.said.empty()) ui.host.PressInDialog(4015, pl::IDOK);
        ui.host.PressInDialog(9000, pl::IDOK);
        ContDoppiaBase* next = Run();
        ASSERT_NE(next, nullptr) << c.number;
        KDTabDati& accounts = *next->GetAccountsTable();
        const int opening = c.number == 130 ? 51 : 24;
        EXPECT_EQ(Account(accounts, "2800", opening), c.equity) << c.number;
        EXPECT_EQ(Account(accounts, "2000", opening), c.creditors) << c.number;
        EXPECT_EQ(Account(accounts, "3000", opening), c.profitLoss ? "-500.00" : "") << c.number;
        EXPECT_EQ(Said(), c.said) << c.number;
        manager->DeleteAll();
        host.Forget();
    }
}

// The profit or loss is a figure in the basic currency: an account in another currency is
// refused at its field, the dialog stays open, and the account typed next takes it.
TEST_F(NewYear, AnAccountOutsideTheBasicCurrencyIsRefusedAsTheProfitAccount) {
    Open(130);
    AnswerQuestionsOfTheVariant();
    std::string said;
    bool stayed = false;
    pl::TWindow* focus = nullptr;
    pl::TControl* field = nullptr;
    ui.host.ScriptDialog(DlgCD_RiportaSaldi::kTemplateId, [&](pl::TDialog& d) {
        field = d.GetControl(DlgCD_RiportaSaldi::kAccount0);
        field->UserSetText("1010");  // Cash USD
        d.GetControl(DlgCD_RiportaSaldi::kAmount0)->UserSetText("-250");
        d.GetControl(DlgCD_RiportaSaldi::kAccount0 + 1)->UserSetText("9999");
        d.GetControl(DlgCD_RiportaSaldi::kAmount0 + 1)->UserSetText("-5");
        d.GetControl(DlgCD_RiportaSaldi::kAccount0 + 2)->UserSetText("2000");
        d.GetControl(DlgCD_RiportaSaldi::kAmount0 + 2)->UserSetText("-22");
        d.Press(pl::IDOK);
        stayed = !d.HasEnded();
        focus = pl::TWindow::GetFocus();
        if (!ui.host.MessageBoxes().empty()) said = ui.host.MessageBoxes().back().text;
        field->UserSetText("2800");
        d.Press(pl::IDOK);
    });
    ui.host.AnswerMessageBox(pl::IDOK);  // the refusal
    ui.host.PressInDialog(4015, pl::IDOK);
    ui.host.PressInDialog(9000, pl::IDOK);
    ContDoppiaBase* next = Run();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(focus, static_cast<pl::TWindow*>(field));
    EXPECT_EQ(said,
              "Allocation profit/loss: Account 1010 is not in basic currency: it cannot take the "
              "profit/loss");
    ASSERT_NE(next, nullptr);
    KDTabDati& accounts = *next->GetAccountsTable();
    EXPECT_EQ(Account(accounts, "1010", 51), "500.00");  // its own balance, in USD
    EXPECT_EQ(Account(accounts, "2800", 51), "-1700.00");
    EXPECT_EQ(Account(accounts, "2000", 51), "-322.00");
}

TEST_F(NewYear, NoToAQuestionOrCancelMakesNothingAndStoresNothing) {
    struct Caso {
        const char* what;
        bool imbalance;  // else the dialog is cancelled
    };
    for (const Caso& c : {Caso{"No to the imbalance", true}, Caso{"Cancel", false}}) {
        Open(110);
        if (c.imbalance) {
            Kind().GetDatiBase().DifferenzaDareAvere = "10.00";
            ui.host.AnswerMessageBox(pl::IDNO);
        } else {
            ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDCANCEL);
        }
        EXPECT_EQ(Run(), nullptr) << c.what;
        CStringA stored;
        EXPECT_FALSE(ledger->doc.GetBasicValue(stored, "CONTA", "RIPORTASALDI", "riportaAperturaEconomico"))
            << c.what;
    }
    // With exchange differences not entered the first question is asked.
    Open(130);
    ASSERT_TRUE(Kind().HasExchangeDifferences());
    ui.host.AnswerMessageBox(pl::IDNO);
    EXPECT_EQ(Run(), nullptr);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.host.MessageBoxes()[1].text,
              "There are exchange rate differences not entered.\nStill continue?");
}

TEST_F(NewYear, CancellingTheBasicDataKeepsTheNewDocumentAndBothKeepTheChoices) {
    Open(110);
    ConfirmCarry(ui.host, false, {{"2800", "-272"}});
    ui.host.PressInDialog(9000, pl::IDCANCEL);
    ContDoppiaBase* next = Run();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(Account(*next->GetAccountsTable(), "2800", 24), "-1722.00");
    DlgCD_RiportaSaldi_Parametri closing, receiving;
    ASSERT_TRUE(closing.LoadSave(false, ledger->doc.GetBasicTable()->GetRows(), "CONTA", "RIPORTASALDI"));
    ASSERT_TRUE(receiving.LoadSave(false, next->GetCartella()->GetBasicTable()->GetRows(), "CONTA",
                                   "RIPRENDISALDI"));
    for (const DlgCD_RiportaSaldi_Parametri* p : {&closing, &receiving}) {
        EXPECT_EQ(p->account[0], CStringA("2800"));
        EXPECT_EQ(p->amount[0], CStringA("-272.00"));
        EXPECT_EQ(p->total, CStringA("-272.00"));
    }
    EXPECT_TRUE(ledger->doc.IsModified());
}

TEST_F(NewYear, TheKindsCommandsReachTheYearEnd) {
    Open(110);
    for (int command : {5015, 9024}) {
        KindCommand found{command, {}};
        ASSERT_TRUE(Kind().Find(found)) << command;
        if (command == 5015)
            ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDCANCEL);
        else
            ui.host.AnswerFileDialog(pl::IDCANCEL);
        found.handler();
    }
    EXPECT_EQ(ui.host.Dialogs().size(), 1u);
    EXPECT_EQ(ui.host.FileDialogs().size(), 1u);
    EXPECT_EQ(manager->Count(), 0);
}

namespace {

// The new year with the reports installed, whose commands keep choices in the book.
class NewYearChoices : public NewYear {
protected:
    void RunCommand(ContDoppiaBase& kind, int id) {
        KindCommand command{id, {}};
        ASSERT_TRUE(kind.Find(command)) << id;
        command.handler();
    }
    // Last year locked to 2 February, saved, then the new year made with the balance sheet
    // carried.
    ContDoppiaBase* CloseTheYear() {
        if (!ApplyTransactionLock(Kind().GetDatiBase(), ledger->Transactions(), "20040202", 52, 0))
            return nullptr;
        Save();
        AnswerQuestionsOfTheVariant();
        ConfirmCarry(ui.host, false);
        ui.host.PressInDialog(4015, pl::IDOK);  // the profit is not assigned
        ui.host.PressInDialog(9000, pl::IDOK);
        return Run();
    }
    // Account1 > Calculate period..., what it proposed read and the dates typed (none: as
    // proposed).
    void CalculatePeriod(ContDoppiaBase& kind, std::string* start, std::string* end,
                         const char* typedStart = nullptr, const char* typedEnd = nullptr) {
        ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [=](pl::TDialog& d) {
            if (start != nullptr) *start = d.GetDlgItemText(DlgDatePeriodo::kStartId);
            if (end != nullptr) *end = d.GetDlgItemText(DlgDatePeriodo::kEndId);
            if (typedStart != nullptr)
                d.GetControl(DlgDatePeriodo::kStartId)->UserSetText(typedStart);
            if (typedEnd != nullptr) d.GetControl(DlgDatePeriodo::kEndId)->UserSetText(typedEnd);
            d.Press(pl::IDOK);
        });
        RunCommand(kind, 9010);
    }

    ScopedInstall<ServiziReportContDoppia> reports{std::make_unique<ReportContDoppia>()};
};

}  // namespace

// The period Calculate period kept is last year's: the new book leaves it, as it leaves the
// cards' and the VAT report's, and its first period is the new year's own transactions, never
// one that ends before it starts. Cash closed 2004 at 1272.00 (1000.00 + 500.00 - 120.00 -
// 108.00) and opens 2005 with it; a sale of 10.00 on 1 March 2005.
TEST_F(NewYearChoices, TheFirstCalculatePeriodOfTheNewYearTakesItsOwnTransactions) {
    Open(130);
    CalculatePeriod(Kind(), nullptr, nullptr, "01.01.2004", "30.06.2004");
    ASSERT_EQ(Stored("CONTADATIBASE", "PERIODO_BILANCIO", "DataFine"), "20040630");
    ContDoppiaBase* next = CloseTheYear();
    ASSERT_NE(next, nullptr);
    CStringA kept;
    EXPECT_FALSE(
        next->GetCartella()->GetBasicValue(kept, "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine"));
    RigaList& rows = next->GetTransactionsTable()->GetRows();
    rows.RemoveAll();
    rows.AddRow(
        Ledger::Row({{10, "20050301"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10"}}));
    next->RecheckAccounting();
    std::string start, end;
    CalculatePeriod(*next, &start, &end);
    EXPECT_EQ(start, "01.03.2005");
    EXPECT_EQ(end, "01.03.2005");
    KDTabDati& accounts = *next->GetAccountsTable();
    std::string cash;
    for (int f = 30; f <= 34; ++f) cash += (f > 30 ? "|" : "") + Account(accounts, "1000", f);
    EXPECT_EQ(cash, "1272.00|10.00||1282.00|10.00");
    EXPECT_EQ(Account(accounts, "1000", 25), "1282.00");
}

// What the reports kept names last year: the enhanced balance sheet's header lines and
// column titles, the HTML archive's headings and a table's HTML export move on with the year;
// the archive's file, which lay beside last year's book, is proposed beside the new book once
// it has a name, never over last year's archive.
TEST_F(NewYearChoices, TheReportsNameTheNewYearWhereTheyNamedTheClosedOne) {
    Open(110);
    std::vector<std::string> titles;
    ui.host.ScriptDialog(Dlg_ReportBilancio::kTemplateId, [&](pl::TDialog& d) {
        for (int id : {Dlg_ReportBilancio::kRow1, Dlg_ReportBilancio::kRow2,
                       Dlg_ReportBilancio::kBalanceColumn, Dlg_ReportBilancio::kPreviousColumn})
            titles.push_back(d.GetDlgItemText(id));
        d.SetDlgItemText(Dlg_ReportBilancio::kRow3, "Audited accounts 2004");
        d.Press(Dlg_ReportBilancio::kApply);
    });
    RunCommand(Kind(), 9032);
    ASSERT_EQ(titles, (std::vector<std::string>{"Books 2004", "Year 2004 closed", "31.12.2004",
                                                "01.01.2004"}));
    const std::string oldArchive = dir.File("books2004.html");
    std::string proposed;
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [&](pl::TDialog& d) {
        proposed = d.GetDlgItemText(DlgCD_ArchiviaHtml::kFileName);
        d.SetDlgItemText(DlgCD_ArchiviaHtml::kHeading3, "Closing of 31.12.2004");
        d.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
        d.CheckDlgButton(DlgCD_ArchiviaHtml::kStatistics, pl::BST_UNCHECKED);
        d.Press(pl::IDOK);
    });
    Save();
    ledger->doc.ExportHtmlArchive();
    ASSERT_EQ(proposed, oldArchive);
    ASSERT_TRUE(FileExists(CStringA(oldArchive.c_str())));
    // A table's Export Html... kept as its first run keeps it: both header lines as one heading.
    const CStringA tableKey = ledger->Accounts().DefaultXmlName();
    ConvertTabellaToHtml_Parametri tableExport;
    tableExport.fileName = dir.File("accounts 2004.html").c_str();
    tableExport.heading1 = "Books 2004Year 2004 closed";
    tableExport.heading2 = "Accounts";
    tableExport.LoadSave(true, ledger->doc.GetBasicTable()->GetRows(), tableKey,
                         ConvertTabellaToHtml_Parametri::kTableExportKey);

    ContDoppiaBase* next = CloseTheYear();
    ASSERT_NE(next, nullptr);
    KelCartella& book = *next->GetCartella();
    titles.clear();
    ui.host.ScriptDialog(Dlg_ReportBilancio::kTemplateId, [&](pl::TDialog& d) {
        for (int id :
             {Dlg_ReportBilancio::kRow1, Dlg_ReportBilancio::kRow2, Dlg_ReportBilancio::kRow3,
              Dlg_ReportBilancio::kBalanceColumn, Dlg_ReportBilancio::kPreviousColumn})
            titles.push_back(d.GetDlgItemText(id));
        d.Press(pl::IDCANCEL);
    });
    RunCommand(*next, 9032);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Books 2005", "Year 2005 closed", "Audited accounts 2005",
                                        "31.12.2005", "01.01.2005"}));
    // The new book has no name yet: no file is proposed, least of all last year's.
    std::vector<std::string> archive;
    const auto readArchive = [&](pl::TDialog& d) {
        archive.clear();
        for (int id : {DlgCD_ArchiviaHtml::kFileName, DlgCD_ArchiviaHtml::kHeading1,
                       DlgCD_ArchiviaHtml::kHeading2, DlgCD_ArchiviaHtml::kHeading3})
            archive.push_back(d.GetDlgItemText(id));
        d.Press(pl::IDCANCEL);
    };
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, readArchive);
    book.ExportHtmlArchive();
    EXPECT_EQ(archive, (std::vector<std::string>{"", "Books 2005", "Year 2005 closed",
                                                 "Closing of 31.12.2005"}));
    ASSERT_TRUE(book.SaveToFile(CStringA(dir.File("books2005.ac2").c_str())));
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, readArchive);
    book.ExportHtmlArchive();
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(archive[0], dir.File("books2005.html"));
    ConvertTabellaToHtml_Parametri moved;
    ASSERT_TRUE(moved.LoadSave(false, book.GetBasicTable()->GetRows(), tableKey,
                               ConvertTabellaToHtml_Parametri::kTableExportKey));
    EXPECT_EQ(std::string(moved.fileName.CStr()), dir.File("accounts 2005.html"));
    EXPECT_EQ(std::string(moved.heading1.CStr()), "Books 2005Year 2005 closed");
    EXPECT_EQ(std::string(moved.heading2.CStr()), "Accounts");
}
