// Reloading last year's balances: openings and prior-year balances by the carried classes,
// the opening rates, what is reported, the previous file's fate and the one undo step.
#include "exchange/annonuovo.h"

#include "base/dlgavvisamessaggi.h"
#include "base/filepath.h"
#include "documents/storiaundo.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "platform/dialog.h"
#include "yearendfixture.h"

#include <functional>
#include <tuple>

namespace {

using Ledger = DoubleEntryLedger;

class Reload : public YearEnd {
protected:
    // Last year's file of the variant; the change is made before it is rechecked and saved.
    std::string WritePrevious(int number, std::function<void(Ledger&)> change = {}) {
        Open(number);
        if (change) change(*ledger);
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        const std::string path = dir.File("books2004.ac2");
        EXPECT_TRUE(ledger->doc.SaveToFile(path.c_str()));
        return path;
    }
    // This year's accounting of the variant, its openings and prior balances not yet set.
    void OpenThisYear(int number, const std::string& storedPrevious) {
        Open(number);  // the previous year's document goes, and with it its hold on the file
        if (!storedPrevious.empty())
            ledger->doc.SetBasicValue(storedPrevious.c_str(), "CONTADATIBASE", "VARIA", "FileAnnoPrecedente");
        KDTabDati& accounts = ledger->Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r) {
            TipoRiga row;
            accounts.GetRow(r, row);
            for (int f : {24, 51}) row.RemoveField(f);
            (void)accounts.SetRow(r, row);
        }
        SetCell(accounts, "3000", ledger->Currencies() ? 51 : 24, "77");  // no balance last year
        SetCell(accounts, "3000", 37, "5");
        Kind().RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        ForgetMessages();
    }
    static void SetCell(KDTabDati& table, const char* account, int field, const char* text) {
        int row = -1;
        ASSERT_TRUE(table.GetRows().FindRow(11, CStringA(account), row)) << account;
        TipoRiga r;
        table.GetRow(row, r);
        r.SetFieldText(field, text);
        (void)table.SetRow(row, r);
    }
    // A refusal's message comes in the warning box; the first answer stops any that follow.
    void QuietenWarnings() { ui.host.AnswerDialog(4015, DlgAvvisaMessaggi::kDontWarnResult); }
    // The refusal of a year kept in another basic currency, naming its file.
    std::vector<std::string> OtherMoneySaid(const std::string& path, const char* basic) {
        return {"\"" + path + "\" The other file keeps its amounts in " + basic +
                "; here they would count as " + Kind().GetDatiBase().DivisaBase.CStr() +
                ": nothing is taken over"};
    }
    std::string Stored() {
        CStringA name;
        ledger->doc.GetBasicValue(name, "CONTADATIBASE", "VARIA", "FileAnnoPrecedente");
        return name.CStr();
    }
};

}  // namespace

TEST_F(Reload, OpeningsAndPriorBalancesComeFromLastYearByTheCarriedClasses) {
    const std::string path = WritePrevious(110, [](Ledger& old) {
        old.Accounts().GetRows().AddRow(Ledger::Row({{11, "1300"}, {13, "1"}, {14, "11"}, {24, "40"}}));
        old.Accounts().GetRows().AddRow(Ledger::Row({{11, "1400"}, {13, "1"}, {14, "11"}}));
    });
    OpenThisYear(110, path);
    ui.host.AnswerFileDialog(pl::IDOK, path);
    ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
    ReloadBalances(Kind());  // what it finds is listed in the Messages pane, not in boxes

    ASSERT_EQ(ui.host.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.host.FileDialogs()[0].fileName, path);  // proposed from the stored name
    KDTabDati& accounts = ledger->Accounts();
    struct Caso {
        const char *account, *opening, *prior;
    };
    const Caso casi[] = {
        {"1000", "1272.00", "1272.00"}, {"1200", "250.00", "250.00"},
        {"2800", "-1450.00", "-1450.00"}, {"1100", "", ""},  // no balance last year
        {"3000", "", "-500.00"},                             // profit and loss is not carried
        {"4200", "", "108.00"},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(Account(accounts, c.account, 24), c.opening) << c.account;
        EXPECT_EQ(Account(accounts, c.account, 37), c.prior) << c.account;
    }
    // The account with no balance is not even looked for.
    EXPECT_EQ(Said(), std::vector<std::string>{"\"1300\" Account not found"});
    EXPECT_EQ(manager->Count(), 0);  // opened for the reload, closed after it
    EXPECT_EQ(Stored(), GetFullPath(CStringA(path.c_str())).CStr());
}

TEST_F(Reload, OneUndoPutsBackOpeningsPriorRatesAndTotalsButNotThePeriod) {
    const std::string path = WritePrevious(130, [](Ledger& old) {
        KDTabDati& rates = *old.kind->GetExchangeRatesTable();
        rates.GetRows().SetRow(0, Ledger::Row({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.8"}, {15, "0.95"}}));
        rates.GetRows().AddRow(Ledger::Row({{10, "EUR"}, {18, "CHF"}, {13, "100"}, {14, "150"}}));
        SetCell(old.Accounts(), "1200", 50, "USD");
    });
    OpenThisYear(130, "");
    KDTabDati& rates = *Kind().GetExchangeRatesTable();
    rates.GetRows().AddRow(Ledger::Row({{10, "EUR"}, {18, "CHF"}, {13, "1"}, {14, "1.5"}, {15, "1.4"}}));
    rates.GetRows().AddRow(
        Ledger::Row({{19, "20050301"}, {10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.85"}, {15, "0.7"}}));
    rates.UpdateKeyIndex(true);
    SetCell(ledger->Accounts(), "1000", 33, "123");
    Kind().GetDatiBase().DifferenzaSaldiIniziali = "9.99";
    const std::vector<std::string> accountsBefore = Ledger::Dump(ledger->Accounts());
    const std::vector<std::string> ratesBefore = Ledger::Dump(rates);
    const std::vector<std::string> totalsBefore = Ledger::Dump(ledger->Totals());

    ui.host.AnswerFileDialog(pl::IDOK, path);
    ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
    ReloadBalances(Kind());  // what it finds is listed in the Messages pane, not in boxes

    EXPECT_EQ(Ledger::Cell(rates, 0, 15), "0.800000000000");
    EXPECT_EQ(Ledger::Cell(rates, 1, 15), "1.4");             // another multiplier: kept
    EXPECT_EQ(Ledger::Cell(rates, 2, 15), "0.7");             // dated: untouched
    KDTabDati& accounts = ledger->Accounts();
    EXPECT_EQ(Account(accounts, "1200", 51), "");  // last year in USD
    EXPECT_EQ(Account(accounts, "1010", 51), "500.00");
    EXPECT_EQ(Said(), (std::vector<std::string>{"[Row 2] Different exchange rate multiplier",
                                                "[Row 4] \"1200\" Account with unidentical currencies"}));
    EXPECT_EQ(Account(accounts, "1000", 33), "");

    StoriaUndo& history = *ledger->doc.GetUndoHistory();
    ASSERT_EQ(history.CountUndo(), 1);
    EXPECT_EQ(history.GetUndoOp()->GetName(), 5227);
    ASSERT_TRUE(history.Undo(&accounts));
    // The period columns were cleared before the step was taken.
    EXPECT_EQ(Account(accounts, "1000", 33), "");
    SetCell(accounts, "1000", 33, "123");
    EXPECT_EQ(Ledger::Dump(accounts), accountsBefore);
    EXPECT_EQ(Ledger::Dump(rates), ratesBefore);
    EXPECT_EQ(Ledger::Dump(ledger->Totals()), totalsBefore);
    EXPECT_EQ(Kind().GetDatiBase().DifferenzaSaldiIniziali, CStringA("9.99"));
}

// The totals table holds what the groups sum to, and a later new year divides its total: the
// undo gives it back with the accounts, as a recheck of the restored accounts would make it.
// Each book's rate rows that name no reference quote against its own basic currency: the
// dollar opens at last year's 0.8 whichever of the two years writes the franc.
TEST_F(Reload, AnEmptyReferenceIsTheBasicCurrencyInEitherYear) {
    for (const bool lastNames : {false, true})
        for (const bool thisNames : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "last year names CHF " << lastNames << ", this year " << thisNames);
            const std::string path = WritePrevious(130, [lastNames](Ledger& old) {
                old.kind->GetExchangeRatesTable()->GetRows().SetRow(
                    0, Ledger::Row({{10, "USD"},
                                    {18, lastNames ? "CHF" : ""},
                                    {13, "1"},
                                    {14, "0.8"},
                                    {15, "0.95"}}));
            });
            OpenThisYear(130, "");
            KDTabDati& rates = *Kind().GetExchangeRatesTable();
            if (!thisNames) rates.GetRows().RowAt(0)->RemoveField(18);
            ui.host.AnswerFileDialog(pl::IDOK, path);
            ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
            ReloadBalances(Kind());
            EXPECT_EQ(Ledger::Cell(rates, 0, 15), "0.800000000000");
            EXPECT_EQ(Said(), std::vector<std::string>{});
            // The dollar cash opens at 500.00 dollars, 625.00 francs at that rate.
            Kind().RecheckAccounting();
            EXPECT_EQ(Account(ledger->Accounts(), "1010", 24), "625.00");
        }
}

// Without currencies an account is held in its book's basic currency: last year's balances in
// euros are no openings of a book in francs. The reload is refused before anything changes,
// naming the file and both currencies: this year's openings and figures stay, and there is
// nothing to undo. A year that names no basic currency reloads as it always did.
TEST_F(Reload, BalancesOfAnotherBasicCurrencyAreNamedAndNotReloaded) {
    const struct {
        const char* basic;
        std::vector<std::string> openings;  // 1000, 1200, 2800, 4200: opening|prior
    } cases[] = {
        {"EUR", {}},
        {"", {"1272.00|1272.00", "250.00|250.00", "-1450.00|-1450.00", "|108.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.basic);
        const std::string path = WritePrevious(
            110, [&c](Ledger& old) { old.kind->GetDatiBase().DivisaBase = c.basic; });
        OpenThisYear(110, path);
        const std::vector<std::string> accountsBefore = Ledger::Dump(ledger->Accounts());
        const int steps = ledger->doc.GetUndoHistory()->CountUndo();
        ui.host.AnswerFileDialog(pl::IDOK, path);
        if (c.openings.empty()) {
            // Refused in the box of the book's messages, as the merge refuses such a book.
            ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
            ReloadBalances(Kind());
            EXPECT_EQ(Ledger::Dump(ledger->Accounts()), accountsBefore);
            EXPECT_EQ(ledger->doc.GetUndoHistory()->CountUndo(), steps);
            EXPECT_EQ(Said(), OtherMoneySaid(path, c.basic));
            continue;
        }
        ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
        // Named in the Messages pane, no box each.
        ReloadBalances(Kind());
        std::vector<std::string> openings;
        for (const char* account : {"1000", "1200", "2800", "4200"})
            openings.push_back(Account(ledger->Accounts(), account, 24) + "|" +
                               Account(ledger->Accounts(), account, 37));
        EXPECT_EQ(openings, c.openings);
        EXPECT_EQ(Said(), std::vector<std::string>{});
    }
}

// With currencies an account opens in its own currency, but every balance of last year is
// in that year's basic currency too, and its prior-year figure is that one: last year in euros
// gives this year in francs no figure, the dollars' account 1010 among them (500.00 dollars,
// 526.32 euros at 0.95), and the reload is refused before anything changes, as without
// currencies; a year in francs reloads as it did: 1010 opens at its 500.00 dollars, 526.32
// francs the year before.
TEST_F(Reload, WithCurrenciesBalancesOfAnotherBasicCurrencyAreNamedAndNotReloaded) {
    const struct {
        const char* basic;
        std::vector<std::string> openings;  // 1000, 1010, 2800, 4200: opening|prior
    } cases[] = {
        {"EUR", {}},
        {"CHF", {"1272.00|1272.00", "500.00|526.32", "-1450.00|-1450.00", "|108.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.basic);
        // Last year's accounts and rates in its basic currency name it.
        const std::string path = WritePrevious(130, [&c](Ledger& old) {
            old.kind->GetDatiBase().DivisaBase = c.basic;
            for (KDTabDati* table : {&old.Accounts(), old.kind->GetExchangeRatesTable()})
                for (int r = 0; r < table->RowCount(); ++r)
                    for (int field : {50, 18})
                        if (Ledger::Cell(*table, r, field) == "CHF")
                            table->GetRows().RowAt(r)->SetFieldText(field, c.basic);
        });
        OpenThisYear(130, path);
        const std::vector<std::string> accountsBefore = Ledger::Dump(ledger->Accounts());
        const std::vector<std::string> ratesBefore = Ledger::Dump(*Kind().GetExchangeRatesTable());
        const int steps = ledger->doc.GetUndoHistory()->CountUndo();
        ui.host.AnswerFileDialog(pl::IDOK, path);
        if (c.openings.empty()) {
            // Refused in the box of the book's messages, as the merge refuses such a book.
            ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
            ReloadBalances(Kind());
            EXPECT_EQ(Ledger::Dump(ledger->Accounts()), accountsBefore);
            EXPECT_EQ(Ledger::Dump(*Kind().GetExchangeRatesTable()), ratesBefore);
            EXPECT_EQ(ledger->doc.GetUndoHistory()->CountUndo(), steps);
            EXPECT_EQ(Said(), OtherMoneySaid(path, c.basic));
            continue;
        }
        ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
        ReloadBalances(Kind());
        std::vector<std::string> openings;
        for (const char* account : {"1000", "1010", "2800", "4200"})
            openings.push_back(Account(ledger->Accounts(), account, 51) + "|" +
                               Account(ledger->Accounts(), account, 37));
        EXPECT_EQ(openings, c.openings);
        EXPECT_EQ(Said(), std::vector<std::string>{});
    }
}

TEST_F(Reload, AnUndoGivesBackTheTotalsWithTheAccounts) {
    const std::string path = WritePrevious(110);
    OpenThisYear(110, path);
    const std::vector<std::string> accountsBefore = Ledger::Dump(ledger->Accounts());
    const std::vector<std::string> totalsBefore = Ledger::Dump(ledger->Totals());
    ui.host.AnswerFileDialog(pl::IDOK, path);
    ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
    ReloadBalances(Kind());
    ASSERT_NE(Ledger::Dump(ledger->Totals()), totalsBefore);  // the reload changed them

    KDTabDati& accounts = ledger->Accounts();
    ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&accounts));
    EXPECT_EQ(Ledger::Dump(accounts), accountsBefore);
    EXPECT_EQ(Ledger::Dump(ledger->Totals()), totalsBefore);
    Kind().RecheckAccounting();
    EXPECT_EQ(Ledger::Dump(ledger->Totals()), totalsBefore);
}

TEST_F(Reload, AWrongFileOrACancelChangesNothingAndClosesWhatItOpened) {
    struct Caso {
        const char* what;
        int thisYear;
        bool rateFile;  // last year's file is an exchange-rate history
        int fileAnswer;
        bool askCarry;
        std::vector<std::string> said;
    };
    const Caso casi[] = {
        {"file choice cancelled", 110, false, pl::IDCANCEL, false, {}},
        {"not a double-entry file", 110, true, pl::IDOK, false, {}},
        {"currencies on one side", 130, false, pl::IDOK, false,
         {"Cannot recover accounting balances with or without multi-currencies"}},
        {"carry dialog cancelled", 110, false, pl::IDOK, true, {}},
    };
    for (const Caso& c : casi) {
        std::string path;
        if (c.rateFile) {
            KelCartella* rates = manager->NewDocument(CartellaAppDes(100, 200, 100));
            ASSERT_NE(rates, nullptr);
            path = dir.File("rates.ac2");
            ASSERT_TRUE(rates->SaveToFile(path.c_str()));
            manager->Close(rates);
        } else {
            path = WritePrevious(110);
        }
        OpenThisYear(c.thisYear, path);
        const std::vector<std::string> before = Ledger::Dump(ledger->Accounts());
        ui.host.AnswerFileDialog(c.fileAnswer, path);
        if (c.askCarry) ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDCANCEL);
        if (!c.said.empty()) QuietenWarnings();
        ReloadBalances(Kind());
        EXPECT_EQ(Said(), c.said) << c.what;
        EXPECT_EQ(Ledger::Dump(ledger->Accounts()), before) << c.what;
        EXPECT_EQ(ledger->doc.GetUndoHistory()->CountUndo(), 0) << c.what;
        EXPECT_EQ(manager->Count(), 0) << c.what;
        EXPECT_EQ(Stored(), path) << c.what;
    }
}

TEST_F(Reload, AFileTheUserHadOpenStaysOpenAndAnEmptyStoredNameStaysEmpty) {
    const std::string path = WritePrevious(110);
    OpenThisYear(110, "");
    KelCartella* open = manager->OpenFile(path.c_str(), nullptr, true);
    ASSERT_NE(open, nullptr);
    ui.host.AnswerFileDialog(pl::IDOK, path);
    ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
    ReloadBalances(Kind());
    EXPECT_EQ(ui.host.FileDialogs().at(0).fileName, "");
    ASSERT_EQ(manager->Count(), 1);
    EXPECT_EQ(manager->GetAt(0), open);
    EXPECT_EQ(Account(ledger->Accounts(), "1000", 24), "1272.00");
    CStringA stored;
    EXPECT_TRUE(ledger->doc.GetBasicValue(stored, "CONTADATIBASE", "VARIA", "FileAnnoPrecedente"));
    EXPECT_EQ(stored, CStringA());
    // The choices are kept under the receiving document's own key.
    DlgCD_RiportaSaldi_Parametri p;
    EXPECT_TRUE(p.LoadSave(false, ledger->doc.GetBasicTable()->GetRows(), "CONTA", "RIPRENDISALDI"));
}

// An account the user protected keeps its opening and its prior-year balance: the reload says at
// each cell it would have given another figure that the cell was left, in the Messages pane and
// not in a box for each (an unscripted box fails the test), and reloads the other accounts. Last
// year closed with cash 1,272.00, stock 250.00 and equity -1,450.00, a profit of 272.00 given to
// equity; the debtors had no balance.
TEST_F(Reload, AProtectedAccountKeepsItsOpeningAndPriorAndIsToldAtEachCellItWouldChange) {
    const std::string path = WritePrevious(110);
    OpenThisYear(110, path);
    KDTabDati& accounts = ledger->Accounts();
    const struct {
        const char *account, *opening, *prior;
    } kept[] = {
        {"1100", "40.00", ""},             // would be cleared: no balance last year
        {"1200", "260.00", "240.00"},      // would be 250.00 and 250.00
        {"2800", "-1450.00", "-1450.00"},  // last year's, but the profit would be added to it
    };
    for (const auto& k : kept) {
        SetCell(accounts, k.account, 24, k.opening);
        SetCell(accounts, k.account, 37, k.prior);
        accounts.GetRows().RowAt(Kind().FindAccountRow(k.account))->SetProtection(1);
    }
    Kind().RecheckAccounting();
    msgMgr->SetShowDialogs(false);
    ForgetMessages();
    const std::vector<std::string> accountsBefore = Ledger::Dump(accounts);
    const std::vector<std::string> totalsBefore = Ledger::Dump(ledger->Totals());
    ui.host.AnswerFileDialog(pl::IDOK, path);
    ui.host.ScriptDialog(DlgCD_RiportaSaldi::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgCD_RiportaSaldi::kAccount0)->UserSetText("2800");
        d.GetControl(DlgCD_RiportaSaldi::kAmount0)->UserSetText("272.00");
        d.Press(pl::IDOK);
    });
    ReloadBalances(Kind());

    const std::vector<std::string> now = Ledger::Dump(accounts);
    for (const auto& k : kept) {
        const int row = Kind().FindAccountRow(k.account);
        EXPECT_EQ(now[row], accountsBefore[row]) << k.account;
        EXPECT_EQ(accounts.GetRows().RowAt(row)->GetProtection(), 1) << k.account;
    }
    const struct {
        const char *account, *opening, *prior, *balance;
    } figures[] = {
        {"1000", "1272.00", "1272.00", "1544.00"},  // this year's rows add 272.00
        {"1100", "40.00", "", "40.00"},
        {"1200", "260.00", "240.00", "260.00"},
        {"2000", "-300.00", "-300.00", "-300.00"},
        {"2800", "-1450.00", "-1450.00", "-1450.00"},
        {"3000", "", "-500.00", "-500.00"},  // profit and loss is not carried
    };
    for (const auto& f : figures) {
        EXPECT_EQ(Account(accounts, f.account, 24), f.opening) << f.account;
        EXPECT_EQ(Account(accounts, f.account, 37), f.prior) << f.account;
        EXPECT_EQ(Account(accounts, f.account, 25), f.balance) << f.account;
    }
    // The groups sum what the accounts hold: 1,544 + 500 + 40 + 260, and -300 - 1,450.
    int assets = -1, liabilities = -1;
    ASSERT_TRUE(accounts.GetRows().FindRow(10, CStringA("11"), assets));
    ASSERT_TRUE(accounts.GetRows().FindRow(10, CStringA("21"), liabilities));
    EXPECT_EQ(Ledger::Cell(accounts, assets, 25), "2344.00");
    EXPECT_EQ(Ledger::Cell(accounts, liabilities, 25), "-1750.00");
    EXPECT_EQ(Said(), (std::vector<std::string>{
                          "[Row 3,Column 25] Protected cell: cannot delete or edit.",
                          "[Row 4,Column 25] Protected cell: cannot delete or edit.",
                          "[Row 4,Column 38] Protected cell: cannot delete or edit.",
                          "[Row 7,Column 25] Protected cell: cannot delete or edit.",
                      }));

    ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&accounts));
    EXPECT_EQ(Ledger::Dump(accounts), accountsBefore);
    EXPECT_EQ(Ledger::Dump(ledger->Totals()), totalsBefore);
}

// With currencies the openings are in each account's currency and the opening rates come from
// last year too: a protected dollar account keeps its 480.00 dollars, a protected rate row its
// opening rate of 0.95, so the account still opens at 505.26 francs (480.00 / 0.95) and keeps
// no prior balance (last year's 500.00 dollars were 555.56 francs); the free franc account and
// the free euro rate take last year's figures. One undo gives all of it back.
TEST_F(Reload, AProtectedRateOrCurrencyAccountKeepsItsOpening) {
    const std::string path = WritePrevious(130, [](Ledger& old) {
        RigaList& rates = old.kind->GetExchangeRatesTable()->GetRows();
        rates.SetRow(0,
                     Ledger::Row({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.8"}, {15, "0.9"}}));
        rates.AddRow(Ledger::Row({{10, "EUR"}, {18, "CHF"}, {13, "1"}, {14, "1.6"}}));
    });
    OpenThisYear(130, "");
    KDTabDati& accounts = ledger->Accounts();
    KDTabDati& rates = *Kind().GetExchangeRatesTable();
    rates.GetRows().SetRow(
        0, Ledger::Row({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.9"}, {15, "0.95"}}));
    rates.GetRows().AddRow(
        Ledger::Row({{10, "EUR"}, {18, "CHF"}, {13, "1"}, {14, "1.5"}, {15, "1.4"}}));
    rates.GetRows().RowAt(0)->SetProtection(1);
    rates.UpdateKeyIndex(true);
    SetCell(accounts, "1010", 51, "480.00");
    accounts.GetRows().RowAt(Kind().FindAccountRow("1010"))->SetProtection(1);
    Kind().RecheckAccounting();
    msgMgr->SetShowDialogs(false);
    ForgetMessages();
    ASSERT_EQ(Account(accounts, "1010", 24), "505.26");
    const std::vector<std::string> accountsBefore = Ledger::Dump(accounts);
    const std::vector<std::string> ratesBefore = Ledger::Dump(rates);
    const std::vector<std::string> totalsBefore = Ledger::Dump(ledger->Totals());
    ui.host.AnswerFileDialog(pl::IDOK, path);
    ui.host.PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
    ReloadBalances(Kind());

    const int dollars = Kind().FindAccountRow("1010");
    EXPECT_EQ(Ledger::Dump(accounts)[dollars], accountsBefore[dollars]);
    EXPECT_EQ(Ledger::Dump(rates)[0], ratesBefore[0]);
    EXPECT_EQ(Ledger::Cell(rates, 1, 15), "1.600000000000");
    for (const auto& [account, field, figure] : {std::tuple{"1010", 51, "480.00"},
                                                 {"1010", 24, "505.26"},
                                                 {"1010", 25, "505.26"},
                                                 {"1000", 51, "1272.00"},
                                                 {"1000", 24, "1272.00"},
                                                 {"1000", 25, "1544.00"}})
        EXPECT_EQ(Account(accounts, account, field), figure) << account << " " << field;
    EXPECT_EQ(Said(), (std::vector<std::string>{
                          "[Row 1,Column 16] Protected cell: cannot delete or edit.",
                          "[Row 2,Column 38] Protected cell: cannot delete or edit.",  // 555.56
                          "[Row 2,Column 52] Protected cell: cannot delete or edit.",
                      }));

    ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&accounts));
    EXPECT_EQ(Ledger::Dump(accounts), accountsBefore);
    EXPECT_EQ(Ledger::Dump(rates), ratesBefore);
    EXPECT_EQ(Ledger::Dump(ledger->Totals()), totalsBefore);
}
