// F9 and Shift+F9 of the double-entry kind, the lock check and the exchange-rate variations.
#include "support/doubleentryledger.h"
#include "platform/scopedinstall.h"
#include "support/largeamounts.h"
#include "support/programstrings.h"
#include "support/scopedhelpers.h"
#include "tables/stacknotifychange.h"
#include "support/scriptedui.h"

#include "base/dlgavvisamessaggi.h"
#include "base/msgmgr.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

class Recalculation : public ::testing::Test {
protected:
    ScopedSettings freshSettings;  // whatever a test sets goes with it
    void Open(int number) {
        ResetSettings();
        ledger = std::make_unique<Ledger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
    }
    // Shift+F9 with the warning box it switches on answered "do not warn again", when a
    // message is expected.
    void Recheck(bool withMessages) {
        if (withMessages) ui.host.AnswerDialog(MsgMgr::WarningDialogId, DlgAvvisaMessaggi::kDontWarnResult);
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
    }
    std::string Account(const char* account, int field) {
        return Ledger::Cell(ledger->Accounts(), ledger->kind->FindAccountRow(account), field);
    }
    int GroupRow(const char* group) {
        int row = -1;
        ledger->Accounts().GetRows().FindRow(10, group, row);
        return row;
    }
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (int i = msgMgr->GetMessageCount() - 1; i >= 0; --i) out.push_back(msgMgr->GetMessage(i)->text.CStr());
        return out;
    }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScriptedUi ui;
    std::unique_ptr<Ledger> ledger;
};

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(Recalculation, F9TotalsGroupsAndTheBudgetDifferenceOnceABudgetExists) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250301"}, {50, "1100"}, {51, "3000"}, {52, "40"}});
    Recheck(false);
    const int current = GroupRow("11"), top = GroupRow("T");
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), current, 24), "1750.00");
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), current, 25), "1790.00");
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), current, 26), "40.00");
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), current, 19), "1");
    // The groups below the top one sum to zero over the whole chart.
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), top, 24), "");
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), top, 26), "40.00");
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), top, 27), "40.00");
    EXPECT_EQ(Account("1000", 36), "");

    // Typing does not total groups; F9 does, and the budget difference comes with a budget.
    ASSERT_TRUE(ledger->Commit(ledger->Transactions(), 0, 52, "50"));
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), current, 25), "1790.00");
    EXPECT_EQ(ledger->kind->GetDatiBase().DeveRicalcolareTotali, 1);
    TipoRiga cash;
    ledger->Accounts().GetRow(ledger->kind->FindAccountRow("1000"), cash);
    cash.SetFieldText(35, "900");
    ASSERT_TRUE(ledger->Accounts().SetRow(ledger->kind->FindAccountRow("1000"), cash));
    ledger->kind->RecalculateAccountGroups();
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), current, 25), "1800.00");
    EXPECT_EQ(Account("1000", 36), "100.00");
    EXPECT_EQ(Account("1100", 36), "50.00");
    EXPECT_EQ(ledger->kind->GetDatiBase().DeveRicalcolareTotali, 0);
}

// The difference to the previous year is worked out as the budget's is, this year's balance
// less the figure typed: above either, the difference is positive. Typed into the accounts and
// F9: cash 1,000.00 + 40.00 = 1,040.00 against a budget of 900.00 and 1,100.00 last year; sales
// -40.00 against -100.00 and -25.00; the current assets 1,040.00 + 500.00 + 250.00 = 1,790.00
// against the budget and the last year of their one account that has them. An account with
// neither differs by its balance.
TEST_F(Recalculation, F9GivesTheDifferenceToThePreviousYearWithTheBudgetDifferencesSign) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250301"}, {50, "1000"}, {51, "3000"}, {52, "40"}});
    Recheck(false);
    const struct {
        const char* account;
        const char *budget, *prior;
    } typed[] = {{"1000", "900", "1100"}, {"3000", "-100", "-25"}};
    for (const auto& t : typed) {
        const int row = ledger->kind->FindAccountRow(t.account);
        ASSERT_TRUE(ledger->Commit(ledger->Accounts(), row, conto::Budget, t.budget));
        ASSERT_TRUE(ledger->Commit(ledger->Accounts(), row, conto::Prior, t.prior));
    }
    ledger->kind->RecalculateAccountGroups();
    const struct {
        const char* name;
        int row;
        const char *balance, *budgetDifference, *priorDifference;
    } expected[] = {
        {"cash", ledger->kind->FindAccountRow("1000"), "1040.00", "140.00", "-60.00"},
        {"sales", ledger->kind->FindAccountRow("3000"), "-40.00", "60.00", "-15.00"},
        {"current assets", GroupRow("11"), "1790.00", "890.00", "690.00"},
        {"cash USD", ledger->kind->FindAccountRow("1010"), "500.00", "500.00", "500.00"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Ledger::Cell(ledger->Accounts(), e.row, conto::Balance), e.balance);
        EXPECT_EQ(Ledger::Cell(ledger->Accounts(), e.row, conto::BudgetDiff), e.budgetDifference);
        EXPECT_EQ(Ledger::Cell(ledger->Accounts(), e.row, conto::PriorDiff), e.priorDifference);
    }
}

TEST_F(Recalculation, ExchangeDifferencesGoToTheProfitOrLossAccount) {
    Open(120);
    Recheck(false);
    // 500 USD entered at 0.95 and worth 555.56 at 0.9: a profit of 29.24.
    EXPECT_EQ(Account("1010", 54), "-29.24");
    EXPECT_EQ(Account("3100", 53), "-29.24");
    EXPECT_EQ(Account("4100", 53), "");
    EXPECT_TRUE(ledger->kind->HasExchangeDifferences());

    ASSERT_TRUE(ledger->Commit(ledger->Accounts(), ledger->kind->FindAccountRow("1010"), 51, ""));
    ledger->kind->RecalculateAccountGroups();
    EXPECT_EQ(Account("3100", 53), "");
    EXPECT_EQ(Account("4100", 53), "");
    EXPECT_FALSE(ledger->kind->HasExchangeDifferences());

    ASSERT_TRUE(ledger->Commit(ledger->Accounts(), ledger->kind->FindAccountRow("1010"), 51, "500"));
    ledger->kind->GetDatiBase().ContoUtiliDiCambio = "3999";
    ledger->kind->RecalculateAccountGroups();
    EXPECT_EQ(Account("3100", 53), "");
    EXPECT_TRUE(Contains(Said(), "\"3999\" Profit exchange rate account not found (basic data)"));
}

TEST_F(Recalculation, AnInterruptedRecheckSaysWhereAndTurnsNotificationsBackOn) {
    Open(110);
    for (const char* amount : {"10", "20", "30", "40"})
        ledger->AddStoredTransaction({{10, "20250301"}, {50, "1000"}, {51, "3000"}, {52, amount}});
    // The replay of row 2 meets itself on the change guard.
    ASSERT_TRUE(changeGuard->Push(&ledger->Transactions(), 2, -1, 0));
    Recheck(true);
    const TipoMessaggio* last = msgMgr->GetMessage(0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->unit, &ledger->Transactions());
    EXPECT_EQ(last->pos, Posizione(2, -1));
    EXPECT_NE(std::string(last->text.CStr()).find("Recalculation interrupted"), std::string::npos);
    for (int id : {100, 103, 110, 150}) EXPECT_TRUE(ledger->doc.FindTable(id)->GetNotifyViews()) << id;
    EXPECT_EQ(ledger->kind->GetDatiBase().DeveRicalcolareTutto, 1);
    // The rows before the interruption are posted; the groups were not totalled.
    EXPECT_EQ(Account("1000", 26), "30.00");
    EXPECT_EQ(Ledger::Cell(ledger->Accounts(), GroupRow("11"), 25), "");
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, DlgAvvisaMessaggi::kDontWarnResult);
    EXPECT_FALSE(changeGuard->Pop());  // the entry met itself: told once, at the end
}

TEST_F(Recalculation, LockingWithOneBadTransactionLocksNothingAndMarksOnlyIt) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250301"}, {50, "1000"}, {51, "3000"}, {52, "10"}});
    ledger->AddStoredTransaction({{10, "20250302"}, {50, "9999"}, {51, "3000"}, {52, "20"}});
    ledger->AddStoredTransaction({{10, "20250303"}, {50, "1000"}, {51, "3000"}, {52, "30"}});
    ledger->AddStoredTransaction({{50, "1000"}, {51, "3000"}, {52, "30"}});  // no date
    ledger->kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, DlgAvvisaMessaggi::kDontWarnResult);
    ledger->kind->LockTransactionsCommand();
    EXPECT_TRUE(Contains(Said(), "Transaction errors: Impossible to lock"));
    EXPECT_TRUE(Contains(Said(), "\"9999\" Debit account not found"));
    EXPECT_TRUE(Contains(Said(), "No transaction date"));
    const int marks[] = {0, 2, 0, 2};
    for (int r = 0; r < 4; ++r) {
        TipoRiga row;
        ledger->Transactions().GetRow(r, row);
        EXPECT_EQ(row.GetStatus(), marks[r]) << r;
        EXPECT_EQ(row.GetProtection(), 0) << r;
    }
    EXPECT_EQ(ledger->kind->GetDatiBase().DataRegistrazioneObbligatoria, 0);
}

// Amounts with more decimals than the format are posted one by one, as the hooks post them,
// so the recheck rounds them as typing did.
TEST_F(Recalculation, TheRecheckEqualsPostingEachRowThroughTheHooks) {
    const std::vector<DoubleEntryLedger::Cells> rows = {
        {{10, "20250301"}, {50, "1000"}, {51, "3000"}, {52, "10.25"}, {20, "10"}},
        {{10, "20250302"}, {50, "1100"}, {51, "2000"}, {52, "0.005"}},
        {{10, "20250303"}, {50, "1100"}, {51, "2000"}, {52, "0.005"}, {22, "-40"}},
        {{10, "20250304"}, {50, "4200"}, {51, "1000"}, {52, "7.5"}},
    };
    Open(100);
    for (const auto& r : rows) ledger->AddStoredTransaction(r);
    Recheck(false);
    const std::vector<std::string> rechecked = Ledger::Dump(ledger->Accounts());
    const std::string difference = ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr();

    Open(100);
    Recheck(false);
    for (size_t j = 0; j < rows.size(); ++j) {
        ledger->AddStoredTransaction(rows[j]);
        ledger->kind->NotifyRowChanged(103, static_cast<int>(j));
    }
    ledger->kind->RecalculateAccountGroups();
    EXPECT_EQ(Ledger::Dump(ledger->Accounts()), rechecked);
    EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr(), difference);
    EXPECT_EQ(Account("1100", 26), "0.02");  // 0.005 printed as 0.01, and then 0.015 as 0.02
}

// Sums that would leave the range where whole units give the texts' figures go the hooks'
// way: the recheck leaves the accounts, totals and difference as posting each row through the
// hooks leaves them, on any number of helper threads.
TEST_F(Recalculation, LargeAmountsGiveWhatTheHooksGive) {
    for (const largeamounts::Case& c : largeamounts::Cases()) {
        SCOPED_TRACE(c.what);
        Open(100);
        largeamounts::AddRows(*ledger, c);
        RigaList typed;
        typed.AppendRows(ledger->Transactions().GetRows());
        ledger->Transactions().GetRows().RemoveAll();
        Recheck(false);
        for (int j = 0; j < typed.RowCount(); ++j) {
            TipoRiga row;
            typed.GetRow(j, row);
            if (j == 0) ledger->Transactions().GetRows().RemoveAll();
            ledger->Transactions().GetRows().AddRow(row);
            ledger->kind->NotifyRowChanged(103, j);
        }
        ledger->kind->RecalculateAccountGroups();
        const std::vector<std::string> accounts = Ledger::Dump(ledger->Accounts());
        const std::vector<std::string> totals = Ledger::Dump(ledger->Totals());
        const std::string difference = ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr();
        for (int threads : {0, 4}) {
            // The helpers stop at the first row past the range and this thread goes on from
            // there: on helpers the long run shows both.
            if (c.longRun && threads == 0) continue;
            ScopedHelpers helpers(threads);
            Open(100);
            largeamounts::AddRows(*ledger, c);
            Recheck(false);
            EXPECT_EQ(Ledger::Dump(ledger->Accounts()), accounts) << threads;
            EXPECT_EQ(Ledger::Dump(ledger->Totals()), totals) << threads;
            EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr(), difference)
                << threads;
        }
    }
}

// The recheck decodes row after row into one record: nothing a row with problems found may
// stay behind for the rows after it.
TEST_F(Recalculation, EachRowOfAVatBookIsCheckedAsIfAlone) {
    const std::vector<DoubleEntryLedger::Cells> rows = {
        {{10, "20250301"}, {50, "9999"}, {51, "3000"}, {52, "100"}, {26, "V1"}},  // no such account
        {{10, "20250302"}, {50, "4000"}, {51, "2000"}, {52, "50.40"}, {26, "V1"}},
        {{10, "20250303"}, {50, "1000"}, {51, "3000"}, {52, "20"}, {26, "XX"}},  // no such code
        {{10, "20250304"}, {50, "4200"}, {51, "1000"}, {52, "7.5"}},
        {{10, "20250305"}, {50, "1000"}, {51, "3000"}, {52, "30"}, {26, "V1"}, {22, "-40"}},
        {{10, "20250306"}, {50, "1100"}, {51, "2800"}, {52, "12"}, {20, "99"}},  // no such centre
        {{10, "20250307"}, {50, "4000"}, {51, "2000"}, {52, "8"}},
    };
    Open(110);
    for (const auto& r : rows) ledger->AddStoredTransaction(r);
    Recheck(true);
    const std::vector<std::string> rechecked = Ledger::Dump(ledger->Transactions());
    const std::vector<std::string> accounts = Ledger::Dump(ledger->Accounts());

    Open(110);
    Recheck(false);
    msgMgr->SetShowDialogs(false);
    for (size_t j = 0; j < rows.size(); ++j) {
        ledger->AddStoredTransaction(rows[j]);
        ledger->kind->NotifyRowChanged(103, static_cast<int>(j));
    }
    ledger->kind->RecalculateAccountGroups();
    EXPECT_EQ(Ledger::Dump(ledger->Transactions()), rechecked);
    EXPECT_EQ(Ledger::Dump(ledger->Accounts()), accounts);
    EXPECT_EQ(rechecked[1].rfind("mark 0 |", 0), 0u)
        << rechecked[1];  // the clean row after a bad one
}

// A recheck reads each VAT code once; the next recheck must see the code as it is then.
TEST_F(Recalculation, ARecheckSeesTheVatCodesAsTheyAreNow) {
    Open(110);
    ledger->AddStoredTransaction(
        {{10, "20250301"}, {50, "4000"}, {51, "2000"}, {52, "108"}, {26, "V1"}});
    ledger->AddStoredTransaction(
        {{10, "20250302"}, {50, "4200"}, {51, "2000"}, {52, "54"}, {26, "V1"}});
    Recheck(false);
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), 1, 30), "4.00");
    KDTabDati& codes = *ledger->kind->GetVatCodesTable();
    codes.GetRows().SetCellText(0, 16, "20");
    Recheck(false);
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), 0, 27), "20");
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), 0, 30), "18.00");
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), 1, 30), "9.00");
    EXPECT_EQ(Account("2100", 26), "27.00");
    for (const std::string& row : Ledger::Dump(ledger->Transactions()))
        EXPECT_EQ(row.rfind("mark 0 |", 0), 0u) << row;  // the rate agrees with its code
}

TEST_F(Recalculation, VariationRowsBookLossesAndProfitsAsOneUndoStep) {
    Open(120);
    Recheck(false);
    KDTabDati& accounts = ledger->Accounts();
    ASSERT_TRUE(ledger->Commit(accounts, ledger->kind->FindAccountRow("2000"), 50, "USD"));
    // A class-5 account never gets a variation.
    accounts.GetRows().AddRow(Ledger::Row({{11, "5100"}, {12, "Off books"}, {13, "5"}, {50, "USD"}, {51, "100"}}));
    ledger->kind->RecheckAccounting();
    msgMgr->SetShowDialogs(false);
    const int before = ledger->Transactions().RowCount();
    StoriaUndo& history = *ledger->doc.GetUndoHistory();
    const int steps = history.CountUndo();
    CStringA date("20251231");
    ASSERT_TRUE(ledger->kind->CreateExchangeVariationTransactions(date));
    ASSERT_EQ(ledger->Transactions().RowCount(), before + 2);
    auto cell = [&](int r, int f) { return Ledger::Cell(ledger->Transactions(), r, f); };
    // 1010: worth more at today's rate, a profit; 2000 (a debt of 300 USD): a loss.
    EXPECT_EQ(cell(before, 50), "1010");
    EXPECT_EQ(cell(before, 51), "3100");
    EXPECT_EQ(cell(before, 52), "29.24");
    EXPECT_EQ(cell(before, 12), "Exchange rate profit Cash USD");
    EXPECT_EQ(cell(before + 1, 50), "4100");
    EXPECT_EQ(cell(before + 1, 51), "2000");
    EXPECT_EQ(cell(before + 1, 52), "17.54");
    EXPECT_EQ(cell(before + 1, 10), "20251231");
    EXPECT_EQ(cell(before + 1, 70), "CHF");
    EXPECT_EQ(Account("1010", 25), "555.56");
    EXPECT_EQ(history.CountUndo(), steps + 1);
    ASSERT_TRUE(history.Undo(&ledger->Transactions()));
    EXPECT_EQ(ledger->Transactions().RowCount(), before);
    EXPECT_EQ(Account("1010", 25), "526.32");
}
