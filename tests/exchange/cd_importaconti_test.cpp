// Accounts from a text file or another document merged into the accounts table: the record's
// fields, the options, where new accounts go, cost centres and the one undo step.
#include "exchange/cd_importaconti.h"

#include "doubleentry/contdoppiacampi.h"

#include "documents/storiaundo.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/esportaconta.h"
#include "exchangefixture.h"
#include "platform/locale.h"
#include "support/scopedglobals.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"

namespace {

using D = DlgCD_ImportaFile;
using C = DlgCD_ImportaConti;

class ImportAccounts : public ExchangeTest {
protected:
    // The text imported as type 201 with the options set as given (nullopt: as shown).
    bool ImportText(const std::string& bytes, std::vector<std::pair<int, bool>> options = {}) {
        const std::string path = dir.Write("accounts.txt", bytes);
        ChooseImport(D::kAccounts, 1, path);
        ui.host.ScriptDialog(C::kTemplateId, [options](pl::TDialog& dialog) {
            for (const auto& [id, on] : options) SetCheckBox(dialog.GetControl(id), on);
            dialog.Press(pl::IDOK);
        });
        return ImportAccountingFile(Kind());
    }
    std::vector<std::string> Chart(int openingField) {
        std::vector<std::string> out;
        const KDTabDati& t = ledger->Accounts();
        for (int r = 0; r < t.RowCount(); ++r) {
            const std::string account = DoubleEntryLedger::Cell(t, r, 11);
            if (account.empty()) continue;
            out.push_back(account + "|" + DoubleEntryLedger::Cell(t, r, 12) + "|" +
                          DoubleEntryLedger::Cell(t, r, openingField));
        }
        return out;
    }
    // Every row of every table of the book as a save writes it (its basic data into the basic
    // table), but for the choices the import's dialogs remember, which outlive an undo as every
    // dialog's do.
    std::vector<std::string> BookAsSaved() {
        EXPECT_TRUE(ledger->doc.SaveToFile(CStringA(dir.File("book.ac2").c_str())));
        std::vector<std::string> out;
        for (int u = 0; u < ledger->doc.CountDataUnits(); ++u) {
            const auto* table = dynamic_cast<const KDTabDati*>(ledger->doc.GetDataUnitAt(u));
            if (table == nullptr) continue;
            for (const std::string& row : DoubleEntryLedger::Dump(*table))
                if (row.find("IMPORTACONTA") == std::string::npos)
                    out.push_back(std::to_string(table->GetId()) + ": " + row);
        }
        return out;
    }
    std::string Account(const char* account, int field) {
        return DoubleEntryLedger::Cell(ledger->Accounts(), Kind().FindAccountRow(account), field);
    }
};

TEST_F(ImportAccounts, RecordsReplaceWhatTheOptionsSayAndAddTheRestAfterTheirPredecessor) {
    Open(100);
    ledger->Accounts().GetRows().RemoveAll();
    for (const char* a : {"1000", "2000"}) ledger->Accounts().GetRows().AddRow(DoubleEntryLedger::Row({{11, a}, {12, "old"}}));
    ledger->Accounts().UpdateKeyIndex(true);
    EXPECT_TRUE(ImportText("0900\tFirst\t1\r\n1000\t\t250\r\n1500\tMiddle\t\t100\r\n\tGroup\t\r\n1600\tAfter\t\t-100\r\n"
                           ".10\tProject\t5\r\n",
                           {{C::kCostCentres, false}}));
    // 0900 has no existing account before it: the top. 1500 and 1600 follow 1000.
    EXPECT_EQ(Chart(24), (std::vector<std::string>{"0900|First|1.00", "1000||250.00", "1500|Middle|-100.00",
                                                   "1600|After|100.00", "2000|old|"}));
    EXPECT_EQ(Stored("IMPORTACONTA_CONTI", ("FILENAME_" + dir.File("accounts.txt")).c_str(), "AncheCC"), "");
}

TEST_F(ImportAccounts, OptionsOffLeaveExistingAccountsAndAddNothing) {
    Open(100);
    const std::vector<std::string> before = Chart(24);
    EXPECT_TRUE(ImportText("1000\tNew cash\t5\r\n9999\tNew\t1\r\n",
                           {{C::kReplaceDescription, false}, {C::kReplaceOpening, false}, {C::kAddNew, false}}));
    EXPECT_EQ(Chart(24), before);
}

TEST_F(ImportAccounts, WithCurrenciesTheFourthFieldCanBeTheCurrency) {
    Open(120);
    EXPECT_TRUE(ImportText("1010\tCash USD\t250.00\tusd\r\n1020\tCash\t250.00\tusd\r\n"));
    EXPECT_EQ(Account("1010", 51), "250.00");
    EXPECT_EQ(Account("1010", 50), "USD");  // an existing account keeps its currency
    EXPECT_EQ(Account("1020", 51), "250.00");
    EXPECT_EQ(Account("1020", 50), "usd");
}

TEST_F(ImportAccounts, OneUndoRestoresTheTable) {
    Open(100);
    const std::vector<std::string> before = Chart(24);
    EXPECT_TRUE(ImportText("1000\tChanged\t9\r\n8888\tAdded\t1\r\n"));
    EXPECT_NE(Chart(24), before);
    StoriaUndo& history = *ledger->doc.GetUndoHistory();
    ASSERT_GE(history.CountUndo(), 1);
    EXPECT_EQ(history.GetUndoOp()->GetName(), 5235);
    ASSERT_TRUE(history.Undo(&ledger->Accounts()));
    EXPECT_EQ(Chart(24), before);
}

// New accounts' openings from a text file move their balances as typed openings do, in either
// variant, and F9 leaves them there: nothing waits for Shift+F9.
TEST_F(ImportAccounts, NewAccountsOpeningsGiveTheirBalancesAsTypingDoes) {
    for (int variant : {100, 120}) {
        Open(variant);
        const bool currencies = Kind().GetDatiBase().conDivise != 0;
        const int balance = currencies ? conto::CurrencyBalance : conto::Balance;
        EXPECT_TRUE(ImportText(
            currencies ? "7001\tSeven\t7\tCHF\r\n7002\tOne\t1\tCHF\r\n7003\tThree\t3\tCHF\r\n"
                       : "7001\tSeven\t7\r\n7002\tOne\t1\r\n7003\tThree\t3\r\n"));
        const std::vector<std::string> expected = {"7.00", "1.00", "3.00"};
        const auto balances = [&] {
            std::vector<std::string> out;
            for (const char* account : {"7001", "7002", "7003"})
                out.push_back(Account(account, balance));
            return out;
        };
        EXPECT_EQ(balances(), expected) << variant;
        Kind().RecalculateAccountGroups();  // F9
        EXPECT_EQ(balances(), expected) << variant;
        EXPECT_EQ(Kind().GetDatiBase().DeveRicalcolareTutto, 0) << variant;
        EXPECT_EQ(Kind().GetDatiBase().DeveRicalcolareTotali, 0) << variant;
    }
}

// Last year's closing balances become this year's openings, and a new document takes the
// accounts with their descriptions.
TEST_F(ImportAccounts, TheExportedClosingBalancesBecomeOpenings) {
    for (int variant : {100, 120}) {
        Open(variant);
        const bool currencies = Kind().GetDatiBase().conDivise != 0;
        ledger->AddStoredTransaction({{10, "20250110"}, {50, "1000"}, {51, "3000"}, {52, "40.00"}, {71, "40.00"}, {70, "CHF"}, {72, "1"}});
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        // Descriptions that a reader taking any quote for quoting would change.
        KDTabDati& accounts = ledger->Accounts();
        for (const auto& [account, text] :
             {std::pair{"1000", "\"Cash\" box"}, std::pair{"3000", "Stock \"12\"\"\""}}) {
            CStringA description(text);
            ASSERT_TRUE(accounts.SetCellText(Kind().FindAccountRow(account), 12, description));
        }
        const int closing = currencies ? 52 : 25;
        const int opening = currencies ? 51 : 24;
        const std::vector<std::string> balances = Chart(closing);
        const std::string path = dir.File("accounts.txt");
        ASSERT_TRUE(ExportAccountsAsText(&Kind(), CStringA(path)));

        Open(variant);
        ledger->Accounts().GetRows().RemoveAll();
        ChooseImport(D::kAccounts, 1, path);
        Confirm(C::kTemplateId);
        EXPECT_TRUE(ImportAccountingFile(Kind()));
        EXPECT_EQ(Chart(opening), balances) << variant;
    }
}

TEST_F(ImportAccounts, AnotherDocumentsAccountsComeWithTheirGroupsButNotItsGroupRows) {
    Open(100);
    const std::string path = SaveDocument("source.ac2", CartellaAppDes(100, 100, 100), [](KelCartella& doc) {
        auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
        RigaList& rows = kind->GetAccountsTable()->GetRows();
        rows.RemoveAll();
        rows.AddRow(DoubleEntryLedger::Row({{11, "7000"}, {12, "Other"}, {13, "4"}, {14, "31"}, {24, "12.50"}}));
        rows.AddRow(DoubleEntryLedger::Row({{10, "31"}, {12, "Result"}}));
    });
    const int groupsBefore = ledger->Accounts().RowCount();
    ChooseImport(D::kAccounts, 0, path);
    Confirm(C::kTemplateId);
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    EXPECT_EQ(ledger->Accounts().RowCount(), groupsBefore + 1);
    EXPECT_EQ(Account("7000", 24), "12.50");
    EXPECT_EQ(Account("7000", 14), "31");
    EXPECT_EQ(manager->Count(), 0);
}

// An opening of a book with three decimals comes into one with two at the value this book
// gives it, once the user has been told each that changes and agreed: No imports nothing, not
// even the accounts; Yes brings them rounded, and the balance follows. An opening that fits
// is not named. Undo gives back every table as it was.
TEST_F(ImportAccounts, AFinerBooksOpeningsAreNamedBeforeTheyComeInRounded) {
    Open(100);
    Kind().RecheckAccounting();
    msgMgr->SetShowDialogs(false);
    const std::string path = SaveDocument("finer.ac2", CartellaAppDes(100, 100, 100), [](KelCartella& doc) {
        doc.GetBasicData().DecimaliImporto.decimals = 3;
        auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
        RigaList& rows = kind->GetAccountsTable()->GetRows();
        rows.RemoveAll();
        rows.AddRow(DoubleEntryLedger::Row({{11, "7000"}, {12, "Other"}, {13, "4"}, {14, "31"}, {24, "12.505"}}));
        rows.AddRow(DoubleEntryLedger::Row({{11, "7010"}, {12, "More"}, {13, "4"}, {14, "31"}, {24, "3.25"}}));
        rows.AddRow(DoubleEntryLedger::Row({{10, "31"}, {12, "Result"}}));
    });
    const std::vector<std::string> before = Chart(24);
    const std::vector<std::string> book = BookAsSaved();
    for (const int answer : {pl::IDNO, pl::IDYES}) {
        ChooseImport(D::kAccounts, 0, path);
        Confirm(C::kTemplateId);
        ui.host.AnswerMessageBox(answer);
        const size_t boxes = ui.host.MessageBoxes().size();
        EXPECT_TRUE(ImportAccountingFile(Kind()));
        ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(ui.host.MessageBoxes().back().text,
                  "Amounts of the other file have more decimals than this file keeps: they would "
                  "come in rounded:\nAccounts, Row 1, Opening: 12.505 in the other file, 12.51 here"
                  "\n\nImport the rows all the same?");
        if (answer == pl::IDNO) {
            EXPECT_EQ(Chart(24), before);
        }
    }
    EXPECT_EQ(Account("7000", 24), "12.51");
    EXPECT_EQ(Account("7000", 25), "12.51");
    EXPECT_EQ(Account("7010", 24), "3.25");
    EXPECT_EQ(manager->Count(), 0);
    ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&ledger->Accounts()));
    EXPECT_EQ(BookAsSaved(), book);
}

// An opening is a figure in its account's currency: Replace opening takes it only where the
// other book, or the file's currency column, holds the account in the currency this book does
// ("usd" is the dollar); any other account keeps its opening, and its balance, and is named in
// the Messages pane. A new account of a book without currencies comes without such an opening.
TEST_F(ImportAccounts, AnOpeningInAnotherCurrencyIsNotTakenAndTheAccountIsNamed) {
    struct Case {
        const char* what;
        int source;         // the other book's variant; 0: a text file
        const char* basic;  // the other book's basic currency
        std::string text;   // the file
        int target;
        std::vector<std::string> chart;  // account|opening|balance, of the accounts looked at
        std::vector<std::string> said;
        const char* targetBasic = "CHF";  // this book's basic currency
    };
    const Case cases[] = {
        {"the cash in francs there, in dollars here", 120, "CHF", "", 120,
         {"1000|1100.00|1100.00", "1010|500|500.00", "1200|300.00|300.00", "1300|40.00|40.00"},
         {"[Row 2] \"1010\" Account with unidentical currencies"}},
        {"a book in euros into one in francs", 100, "EUR", "", 100,
         {"1000|1000|1000.00", "1010|500|500.00", "1200|250|250.00", "1300||"},
         {"[Row 1] \"1000\" Account with unidentical currencies",
          "[Row 2] \"1010\" Account with unidentical currencies",
          "[Row 4] \"1200\" Account with unidentical currencies",
          "[Row 5] \"1300\" Account with unidentical currencies",
          "[Row 6] \"2000\" Account with unidentical currencies",
          "[Row 8] \"2800\" Account with unidentical currencies"}},
        {"a file naming the currencies", 0, "", "1000\tCash\t9\tchf\r\n1010\tCash\t250\tEUR\r\n", 120,
         {"1000|9.00|9.00", "1010|500|500.00", "1200|250|250.00"},
         {"[Row 2] \"1010\" Account with unidentical currencies"}},
        {"a file in dollars into a book in francs", 0, "", "1000\tCash\t250\tUSD\r\n1200\tStock\t9\r\n", 100,
         {"1000|1000|1000.00", "1010|500|500.00", "1200|9.00|9.00"},
         {"[Row 1] \"1000\" Account with unidentical currencies"}},
        // A book that names no basic currency holds its figures in this book's: the francs of
        // its cash account are no dollars, and its prepaid 1300 comes in francs.
        {"a book naming no currency into one in francs with dollars", 100, "", "", 120,
         {"1000|1100.00|1100.00", "1010|500|500.00", "1200|300.00|300.00", "1300|40.00|40.00"},
         {"[Row 2] \"1010\" Account with unidentical currencies"}},
        {"a book naming no currency into one in francs", 100, "", "", 100,
         {"1000|1100.00|1100.00", "1010|800.00|800.00", "1200|300.00|300.00", "1300|40.00|40.00"},
         {}},
        {"a book in euros into one naming no currency", 100, "EUR", "", 100,
         {"1000|1100.00|1100.00", "1010|800.00|800.00", "1200|300.00|300.00", "1300|40.00|40.00"},
         {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path;
        if (c.source != 0) {
            // The other book opens every account otherwise, and has the prepaid 1300 this one
            // lacks.
            Open(c.source);
            Kind().GetDatiBase().DivisaBase = c.basic;
            const bool currencies = Kind().GetDatiBase().conDivise != 0;
            const int opening = currencies ? 51 : 24;
            KDTabDati& chart = ledger->Accounts();
            for (const auto& [account, figure] : {std::pair{"1000", "1100"}, std::pair{"1010", "800"},
                                                   std::pair{"1200", "300"}, std::pair{"2000", "-5"},
                                                   std::pair{"2800", "-2195"}}) {
                TipoRiga row;
                chart.GetRow(Kind().FindAccountRow(account), row);
                row.SetFieldText(opening, figure);
                if (currencies) row.SetFieldText(50, "CHF");
                ASSERT_TRUE(chart.GetRows().SetRow(Kind().FindAccountRow(account), row));
            }
            TipoRiga prepaid = DoubleEntryLedger::Row({{11, "1300"}, {12, "Prepaid"}, {13, "1"}, {14, "11"}});
            prepaid.SetFieldText(opening, "40");
            if (currencies) prepaid.SetFieldText(50, "CHF");
            ASSERT_TRUE(chart.InsertRow(Kind().FindAccountRow("1200") + 1, prepaid));
            chart.UpdateKeyIndex(true);
            Kind().RecheckAccounting();
            msgMgr->SetShowDialogs(false);
            path = dir.File("other.ac2");
            ASSERT_TRUE(ledger->doc.SaveToFile(CStringA(path.c_str())));
        }
        Open(c.target);
        const bool currencies = Kind().GetDatiBase().conDivise != 0;
        Kind().GetDatiBase().DivisaBase = c.targetBasic;
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        ForgetMessages();
        if (c.source != 0) {
            ChooseImport(D::kAccounts, 0, path);
            ui.host.ScriptDialog(C::kTemplateId, [](pl::TDialog& dialog) {
                SetCheckBox(dialog.GetControl(C::kReplaceDescription), false);
                dialog.Press(pl::IDOK);
            });
            EXPECT_TRUE(ImportAccountingFile(Kind()));
        } else {
            EXPECT_TRUE(ImportText(c.text, {{C::kReplaceDescription, false}}));
        }
        std::vector<std::string> chart;
        for (std::string account : {"1000", "1010", "1200", "1300"}) {
            if (Kind().FindAccountRow(account.c_str()) < 0) continue;
            chart.push_back(account + "|" + Account(account.c_str(), currencies ? 51 : 24) + "|" +
                            Account(account.c_str(), currencies ? 52 : 25));
        }
        EXPECT_EQ(chart, c.chart);
        EXPECT_EQ(Said(), c.said);
    }
}

}  // namespace

// An opening is taken only when all of its text reads as a number; any other is said at the row
// it went to, the opening kept as it was (empty for a new account) and the rest of the row taken.
TEST_F(ImportAccounts, AnOpeningThatIsNotWhollyANumberIsSaidAtItsRowAndTheRestComesIn) {
    Open(100);
    msgMgr->ClearMessages();
    ledger->Accounts().GetRows().RemoveAll();
    for (const char* a : {"1000", "2000"})
        ledger->Accounts().GetRows().AddRow(
            DoubleEntryLedger::Row({{11, a}, {12, "old"}, {24, "50.00"}}));
    ledger->Accounts().UpdateKeyIndex(true);
    EXPECT_TRUE(
        ImportText("1000\tCash\t12abc\r\n1100\tBank\t1,234.50\r\n1200\tLoan\t\t-5.25\r\n"
                   "1300\tA\t1O0\r\n1400\tB\tCHF 500\r\n1500\tC\t123456789012345678901234\r\n"
                   "1600\tD\t\r\n2000\tOwn\t-7\r\n"));
    EXPECT_EQ(Chart(24), (std::vector<std::string>{"1000|Cash|50.00", "1100|Bank|1234.50",
                                                   "1200|Loan|5.25", "1300|A|", "1400|B|",
                                                   "1500|C|", "1600|D|", "2000|Own|-7.00"}));
    EXPECT_EQ(RefusedNumbersSaid(),
              (std::vector<RefusedSaid>{{0, 24, "\"12abc\"", 3026},
                                        {3, 24, "\"1O0\"", 3026},
                                        {4, 24, "\"CHF 500\"", 3026},
                                        {5, 24, "\"123456789012345678901234\"", 3022}}));
}

// Under German settings the openings of a file read their point as the file's other openings
// write it: "1.500" beside "2.5" is one and a half, beside "1,5" fifteen hundred; a second amount
// (a credit) is a column of its own.
TEST_F(ImportAccounts, TheOpeningsReadTheirPointAsTheirColumnWritesIt) {
    ScopedUserLocale settings{GermanFigures()};
    ScopedSetupInternazionale regionalForm;
    for (const auto& [other, opening] : {std::pair{"2.5", "1.50"}, std::pair{"1,5", "1500.00"}}) {
        Open(100);
        ledger->Accounts().GetRows().RemoveAll();
        EXPECT_TRUE(ImportText(std::string("1000\tCash\t") + other + "\r\n1100\tBank\t1.500\r\n" +
                               "2000\tLoan\t\t1.500\r\n"));
        EXPECT_EQ(Account("1100", 24), opening) << other;
        EXPECT_EQ(Account("2000", 24), "-1500.00") << other;
    }
}

// An opening finer than this book keeps (as a book an older release left in a column of fewer
// places exports it) comes in rounded to the book's places, in the currency opening of a book
// with currencies too, and each is said at its cell with the file's text; one that fits says
// nothing, nor does one the options leave out. Under German settings the file writes the point
// either way. Undo gives back every table as it was, the totals and the stored totals with the
// accounts, and Redo the import.
TEST_F(ImportAccounts, AFinerOpeningComesInRoundedAndIsSaidAtItsCell) {
    struct Line {
        const char* account;
        const char* point;  // as the program writes a figure
        const char* comma;  // as a German user's program writes it
        bool credit;        // in the second amount's column
        const char* held;   // the opening after the import
        bool told;
    };
    const Line lines[] = {
        {"1000", "1234.567", "1.234,567", false, "1234.57", true},
        // The dollar cash, where the book holds it in dollars.
        {"1010", "0.125", "0,125", false, "0.13", true},
        {"1200", "250.5", "250,5", false, "250.50", false},
        {"2000", "300.125", "300,125", true, "-300.13", true},
        {"2800", "1450.5", "1450,5", true, "-1450.50", false},
        // New accounts.
        {"7000", "12.341", "12,341", false, "12.34", true},
        {"7010", "0.004", "0,004", false, "", true},
        {"7020", "3.250", "3,250", false, "3.25", false},
    };
    struct Run {
        const char* settings;
        bool comma;
    };
    for (const Run run : {Run{"en_US", false}, Run{"de_DE", true}, Run{"de_DE", false}}) {
        ScopedUserLocale settings{pl::LocaleForPosixName(run.settings)};
        ScopedSetupInternazionale regionalForm;
        for (int variant : {100, 120}) {
            const std::string at = std::string(run.settings) + (run.comma ? " comma " : " point ") +
                                   std::to_string(variant);
            SCOPED_TRACE(at);
            Open(variant);
            Kind().RecheckAccounting();
            msgMgr->SetShowDialogs(false);
            ForgetMessages();
            const bool currencies = Kind().GetDatiBase().conDivise != 0;
            const int opening = currencies ? conto::CurrencyOpen : conto::Opening;
            const int balance = currencies ? conto::CurrencyBalance : conto::Balance;
            std::string file;
            for (const Line& l : lines) {
                file += std::string(l.account) + "\tAccount " + l.account + "\t" +
                        (l.credit ? "\t" : "") + (run.comma ? l.comma : l.point);
                if (currencies)
                    file += std::string("\t") + (std::string(l.account) == "1010" ? "USD" : "CHF");
                file += "\r\n";
            }
            const std::vector<std::string> before = BookAsSaved();
            EXPECT_TRUE(ImportText(file, {{C::kReplaceDescription, false}}));
            std::vector<RefusedSaid> expected;
            for (const Line& l : lines) {
                EXPECT_EQ(Account(l.account, opening), l.held) << l.account;
                EXPECT_EQ(Account(l.account, balance), l.held) << l.account;
                if (l.told)
                    expected.push_back({Kind().FindAccountRow(l.account), opening,
                                        "\"" + std::string(run.comma ? l.comma : l.point) + "\"",
                                        9883});
            }
            EXPECT_EQ(RefusedNumbersSaid(), expected);
            // What a line carries through the import stays out of the book.
            for (int r = 0; r < ledger->Accounts().RowCount(); ++r)
                EXPECT_LT(ledger->Accounts().GetRows().RowAt(r)->GetFieldStore().MaxTag(),
                          kFirstTempField)
                    << r;
            const std::vector<std::string> imported = BookAsSaved();
            ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&ledger->Accounts()));
            EXPECT_EQ(BookAsSaved(), before);
            ASSERT_TRUE(ledger->doc.GetUndoHistory()->Redo(&ledger->Accounts()));
            EXPECT_EQ(BookAsSaved(), imported);
            ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&ledger->Accounts()));

            // A figure the import does not write is not said.
            ForgetMessages();
            EXPECT_TRUE(ImportText(file, {{C::kReplaceOpening, false}, {C::kAddNew, false}}));
            EXPECT_EQ(Account("1000", opening), "1000");
            EXPECT_EQ(RefusedNumbersSaid(), std::vector<RefusedSaid>{});
        }
    }
}

// An account the user protected keeps what it holds, by either road: each value the import would
// write into it is refused at its cell, as Replace refuses it, and an opening that would have
// come rounded is neither said nor named in the question; the other accounts take theirs.
TEST_F(ImportAccounts, AProtectedAccountKeepsWhatItHolds) {
    const std::string other =
        SaveDocument("finer.ac2", CartellaAppDes(100, 100, 100), [](KelCartella& doc) {
            doc.GetBasicData().DecimaliImporto.decimals = 3;
            auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
            RigaList& rows = kind->GetAccountsTable()->GetRows();
            rows.RemoveAll();
            rows.AddRow(DoubleEntryLedger::Row({{11, "1000"}, {12, "Cash box"}, {24, "1100.125"}}));
            rows.AddRow(DoubleEntryLedger::Row({{11, "1200"}, {12, "Stock new"}, {24, "300.125"}}));
            rows.AddRow(DoubleEntryLedger::Row({{11, "2000"}, {12, "Creditors new"}, {24, "-5"}}));
        });
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "text file" : "another book");
        Open(100);
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        ForgetMessages();
        const int seen = msgMgr->GetMessageCount();
        KDTabDati& accounts = ledger->Accounts();
        std::vector<std::string> kept;
        for (const char* account : {"1200", "2000"}) {
            accounts.GetRows().RowAt(Kind().FindAccountRow(account))->SetProtection(1);
            kept.push_back(DoubleEntryLedger::Dump(accounts)[Kind().FindAccountRow(account)]);
        }
        if (fromFile) {
            EXPECT_TRUE(
                ImportText("1000\tCash box\t1100.125\r\n1200\tStock new\t300.125\r\n"
                           "2000\tCreditors new\t\t5\r\n"));
        } else {
            ChooseImport(D::kAccounts, 0, other);
            Confirm(C::kTemplateId);
            ui.host.AnswerMessageBox(pl::IDYES);
            const size_t boxes = ui.host.MessageBoxes().size();
            EXPECT_TRUE(ImportAccountingFile(Kind()));
            ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(ui.host.MessageBoxes().back().text,
                      "Amounts of the other file have more decimals than this file keeps: they "
                      "would come in rounded:\nAccounts, Row 1, Opening: 1,100.125 in the other "
                      "file, 1,100.13 here\n\nImport the rows all the same?");
        }
        EXPECT_EQ(Account("1000", 12), "Cash box");
        EXPECT_EQ(Account("1000", 24), "1100.13");
        EXPECT_EQ(Account("1000", 25), "1100.13");
        const std::vector<std::string> now = DoubleEntryLedger::Dump(accounts);
        EXPECT_EQ(now[Kind().FindAccountRow("1200")], kept[0]);
        EXPECT_EQ(now[Kind().FindAccountRow("2000")], kept[1]);
        std::vector<RefusedSaid> said;
        for (int i = msgMgr->GetMessageCount() - seen - 1; i >= 0; --i) {
            const TipoMessaggio& m = *msgMgr->GetMessage(i);
            if (std::string(m.text.CStr()).find(LoadResString(3013).CStr()) != std::string::npos)
                said.push_back({m.pos.GetRow(), m.pos.GetColumn(), "", 3013});
        }
        const int stock = Kind().FindAccountRow("1200"), creditors = Kind().FindAccountRow("2000");
        EXPECT_EQ(said, (std::vector<RefusedSaid>{{stock, 12, "", 3013},
                                                  {stock, 24, "", 3013},
                                                  {creditors, 12, "", 3013},
                                                  {creditors, 24, "", 3013}}));
        // The opening written rounded is told at its cell by either road.
        const std::vector<RefusedSaid> rounded = {{0, 24, "\"1100.125\"", 9883}};
        EXPECT_EQ(RefusedNumbersSaid(), rounded);
    }
}

// A file whose openings all fit the book's places says nothing.
TEST_F(ImportAccounts, AFileWhoseOpeningsFitSaysNothing) {
    Open(100);
    EXPECT_TRUE(
        ImportText("1000\tCash\t1234.50\r\n1200\tStock\t3.250\r\n"
                   "2000\tCreditors\t\t7\r\n"));
    EXPECT_EQ(Account("1000", 24), "1234.50");
    EXPECT_EQ(Account("1200", 24), "3.25");
    EXPECT_EQ(Account("2000", 24), "-7.00");
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

// A quoted value of several lines, as a spreadsheet writes a cell that holds line breaks, stays
// in its line: a description is said at its cell, never joined or taken as a line of its own;
// an account code that holds a break goes to no account.
TEST_F(ImportAccounts, AQuotedValueOfSeveralLinesIsSaidAtItsCell) {
    Open(100);
    msgMgr->ClearMessages();
    ledger->Accounts().GetRows().RemoveAll();
    ledger->Accounts().GetRows().AddRow(DoubleEntryLedger::Row({{11, "1000"}, {12, "old"}}));
    ledger->Accounts().UpdateKeyIndex(true);
    EXPECT_TRUE(ImportText("1000\t\"Cash\r\nbox\"\t7\r\n1100\t\"Bank\nstreet\"\t2\r\n"
                           "\"12\n00\"\tLoan\t3\r\n1300\tRest\t4\r\n"));
    EXPECT_EQ(Chart(24), (std::vector<std::string>{"1000|old|7.00", "1100||2.00", "1300|Rest|4.00"}));
    EXPECT_EQ(RefusedNumbersSaid(), (std::vector<RefusedSaid>{{0, 12, "\"Cash box\"", 9821},
                                                              {1, 12, "\"Bank street\"", 9821},
                                                              {-1, 11, "\"12 00\"", 9821}}));
}

// A text longer than its column keeps is never cut: an existing account keeps its description,
// a new one comes in without it, and a new account code that long adds nothing; each is said at
// its cell (a line that went to no row, at none) naming the column's bound.
TEST_F(ImportAccounts, ATextLongerThanItsColumnIsSaidAtItsCellAndNeverCut) {
    Open(100);
    ledger->Accounts().GetRows().RemoveAll();
    for (const char* a : {"1000", "2000"})
        ledger->Accounts().GetRows().AddRow(DoubleEntryLedger::Row({{11, a}, {12, "old"}}));
    ledger->Accounts().UpdateKeyIndex(true);
    TipoDefCampo description, account;
    ASSERT_TRUE(ledger->Accounts().GetFieldDef(12, description));
    ASSERT_TRUE(ledger->Accounts().GetFieldDef(11, account));
    const std::string full(static_cast<std::size_t>(description.GetMaxLength()), 'f');
    const std::string over(static_cast<std::size_t>(description.GetMaxLength()) + 1, 'o');
    const std::string code(static_cast<std::size_t>(account.GetMaxLength()) + 1, '7');
    const int before = msgMgr->GetMessageCount();
    EXPECT_TRUE(ImportText("1000\t" + over + "\t1\r\n1100\t" + full + "\t2\r\n1200\t" + over + "\t3\r\n" + code +
                           "\tLong\t4\r\n"));
    EXPECT_EQ(Chart(24), (std::vector<std::string>{"1000|old|1.00", "1100|" + full + "|2.00", "1200||3.00",
                                                   "2000|old|"}));
    std::vector<std::string> said;
    for (int i = msgMgr->GetMessageCount() - before - 1; i >= 0; --i) {
        const TipoMessaggio& m = *msgMgr->GetMessage(i);
        const std::string text = m.text.CStr();
        if (text.find("longer than the field") == std::string::npos) continue;  // not the warnings of a new account
        said.push_back(std::to_string(m.pos.GetRow()) + "," + std::to_string(m.pos.GetColumn()) + " " + text);
    }
    const auto at = [](int row, int column, const std::string& held, int bound) {
        const std::string where = row >= 0 ? "[Row " + std::to_string(row + 1) + ",Column " : "[Column ";
        return std::to_string(row) + "," + std::to_string(column) + " " + where + std::to_string(column + 1) + "] \"" +
               held + "\" The text is longer than the field keeps: at most " + std::to_string(bound) + " characters";
    };
    EXPECT_EQ(said, (std::vector<std::string>{at(0, 12, over, description.GetMaxLength()),
                                              at(2, 12, over, description.GetMaxLength()),
                                              at(-1, 11, code, account.GetMaxLength())}));
}

// A UTF-8 file, with its mark or without, gives its characters in the program's text. A value
// holding a character the text cannot hold leaves its cell as it was (empty for a new account)
// and is said at the row its line went to; an account code that lost one went to none. A file
// in the 8-bit form reads as it always did, a later line of UTF-8 look included.
TEST_F(ImportAccounts, AUtf8FileWithOrWithoutItsMarkImportsItsCharacters) {
    const std::string held = std::string("Z\xFCrich Stra\xDF") + "e \x80";
    const std::string ell = "\xC5\x81";  // the code page has no Ł
    const std::string utf8 = "1000\t" + ell + "\xC3\xB3" + "d\xC5\xBA\t7\r\n" +
                             "1100\tZ\xC3\xBCrich Stra\xC3\x9F" + "e \xE2\x82\xAC\t1\r\n" + "1" +
                             ell + "00\tBank\t2\r\n" + "1200\tC\t" + ell + "5\r\n" + "2000\tOwn\t" +
                             ell + "\r\n";
    const std::vector<std::string> utf8Chart = {"1000|old|7.00", "1100|" + held + "|1.00",
                                                "1200|C|", "2000|Own|50.00"};
    const std::vector<RefusedSaid> utf8Said = {{0, 12, std::string("\"?\xF3") + "d?\"", 9740},
                                               {-1, 11, "\"1?00\"", 9740},
                                               {2, 24, "\"?5\"", 9740},
                                               {3, 24, "\"?\"", 9740}};
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> chart;
        std::vector<RefusedSaid> said;
    };
    const Case cases[] = {
        {"mark", "\xEF\xBB\xBF" + utf8, utf8Chart, utf8Said},
        {"no mark", utf8, utf8Chart, utf8Said},
        {"8-bit",
         "1000\t" + held + "\t7\r\n1100\t\xC3\xBC\t1\r\n",
         {"1000|" + held + "|7.00", "1100|\xC3\xBC|1.00", "2000|old|50.00"},
         {}},
    };
    for (const Case& c : cases) {
        Open(100);
        msgMgr->ClearMessages();
        ledger->Accounts().GetRows().RemoveAll();
        for (const char* a : {"1000", "2000"})
            ledger->Accounts().GetRows().AddRow(
                DoubleEntryLedger::Row({{11, a}, {12, "old"}, {24, "50.00"}}));
        ledger->Accounts().UpdateKeyIndex(true);
        EXPECT_TRUE(ImportText(c.bytes)) << c.name;
        EXPECT_EQ(Chart(24), c.chart) << c.name;
        EXPECT_EQ(RefusedNumbersSaid(), c.said) << c.name;
    }
}
