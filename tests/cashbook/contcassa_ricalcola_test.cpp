// F9 (running balances, group totals, budget differences) and Shift+F9 (everything rebuilt
// from the transactions).
#include "cashbook/contcassabase.h"

#include "accounting/transactionlock.h"
#include "base/msgmgr.h"
#include "support/cashbookdocument.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

enum : int {
    kDate = 10, kCategory = 50, kIncrease = 51, kDecrease = 52, kBalance = 53,
    kCurrency2Balance = 61,
    kCatBalance = 25, kCatIncrease = 26, kCatDecrease = 27, kCatBudget = 35, kCatBudgetDiff = 36,
};

void Type(CashBookDocument& d, int row, const char* date, const char* category, const char* increase,
          const char* decrease) {
    ASSERT_TRUE(d.Write(row, kDate, date));
    ASSERT_TRUE(d.Write(row, kCategory, category));
    if (*increase != 0) {
        ASSERT_TRUE(d.Write(row, kIncrease, increase));
    }
    if (*decrease != 0) {
        ASSERT_TRUE(d.Write(row, kDecrease, decrease));
    }
}

Strings Column(CashBookDocument& d, int field) {
    Strings out;
    for (int r = 0; r < d.transactions->RowCount(); ++r) out.push_back(d.Tr(r, field));
    return out;
}

TEST(ContCassaF9, RunningBalancesFollowTableOrderAndSkipEmptyRows) {
    CashBookDocument d(100);
    Type(d, 0, "20260110", "SALES", "100", "");
    Type(d, 2, "20260103", "COSTS", "", "30");  // row 1 stays empty
    Type(d, 3, "20260104", "COSTS", "", "70");
    d.kind->RecalculateBalances();
    EXPECT_EQ(Column(d, kBalance), (Strings{"100.00", "", "70.00", ""}));
    // Sorted by date the balances follow the dates.
    TipoRiga first, third;
    d.transactions->GetRow(0, first);
    d.transactions->GetRow(2, third);
    ASSERT_TRUE(d.transactions->SetRow(0, third));
    ASSERT_TRUE(d.transactions->SetRow(2, first));
    d.kind->RecalculateBalances();
    EXPECT_EQ(Column(d, kBalance), (Strings{"-30.00", "", "70.00", ""}));
}

TEST(ContCassaF9, WithoutASecondCurrencyTheCurrency2BalanceGoes) {
    CashBookDocument d(100);
    CashBookDocument::SetRows(d.transactions, {{{kDate, "20260101"}, {54, "5"}, {kCurrency2Balance, "9"}}});
    d.kind->RecalculateBalances();
    EXPECT_EQ(d.Tr(0, kCurrency2Balance), "");
    EXPECT_EQ(d.Tr(0, kBalance), "5.00");

    CashBookDocument c(140);
    c.Base().Divisa2_Molt = "1";
    c.Base().Divisa2_Cambio = "2";
    CashBookDocument::SetRows(c.transactions, {{{kDate, "20260101"}, {54, "5"}}, {{kDate, "20260102"}, {54, "2.5"}}});
    c.kind->RecalculateBalances();
    EXPECT_EQ(Column(c, kCurrency2Balance), (Strings{"10.00", "15.00"}));
}

TEST(ContCassaF9, GroupsSumTheirMembersAndGroupsOfGroupsTheirGroups) {
    CashBookDocument d(100);
    CashBookDocument::SetRows(d.categories, {
                                                {{10, "TOP"}},
                                                {{10, "G1"}, {14, "TOP"}, {kCatBudget, "999"}},
                                                {{11, "SALES"}, {14, "G1"}, {kCatBudget, "150"}},
                                                {{11, "COSTS"}, {14, "G1"}},
                                                {{11, "LOST"}, {14, "NOWHERE"}},
                                            });
    Type(d, 0, "20260101", "SALES", "100", "");
    Type(d, 1, "20260102", "COSTS", "", "30");
    Type(d, 2, "20260103", "LOST", "", "5");
    d.ForgetMessages();
    ASSERT_EQ(d.Base().DeveRicalcolareTotali, 1);
    d.kind->RecalculateBalances();
    EXPECT_EQ(d.Cat("G1", kCatIncrease), "100.00");
    EXPECT_EQ(d.Cat("G1", kCatDecrease), "30.00");
    EXPECT_EQ(d.Cat("G1", kCatBalance), "70.00");
    EXPECT_EQ(d.Cat("TOP", kCatBalance), "70.00");
    // A group's budget is its members' sum, not what was typed into it.
    EXPECT_EQ(d.Cat("G1", kCatBudget), "150.00");
    EXPECT_EQ(d.Cat("TOP", kCatBudget), "150.00");
    // One budget somewhere gives every row its difference.
    EXPECT_EQ(d.Cat("SALES", kCatBudgetDiff), "-50.00");
    EXPECT_EQ(d.Cat("COSTS", kCatBudgetDiff), "-30.00");
    EXPECT_EQ(d.Cat("G1", kCatBudgetDiff), "-80.00");
    EXPECT_EQ(d.Base().DeveRicalcolareTotali, 0);
    const Strings messages = d.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "\"NOWHERE\" Totalization group not found."), messages.end());
    EXPECT_EQ(d.Mark(d.categories, 4), 2);  // its GR names no group

    CashBookDocument::SetRows(d.categories, {{{10, "G1"}, {kCatBudget, "999"}}, {{11, "A"}, {14, "G1"}}});
    d.kind->RecalculateBalances();
    EXPECT_EQ(d.Cat("G1", kCatBudget), "");
    EXPECT_EQ(d.Cat("A", kCatBudgetDiff), "");
}

TEST(ContCassaShiftF9, RebuildsWhatTheHooksAccumulatedFromTheTransactions) {
    CashBookDocument d(110);
    Type(d, 0, "20260101", "SALES", "100", "");
    ASSERT_TRUE(d.Write(1, 26, "V22"));
    Type(d, 1, "20260102", "COSTS", "", "122");
    // Figures spoiled behind the hooks' back, as a bulk change would leave them.
    CashBookDocument::SetRows(d.categories, {
                                                {{10, "G1"}},
                                                {{11, "SALES"}, {14, "G1"}, {kCatIncrease, "7"}, {kCatBalance, "7"}},
                                                {{11, "COSTS"}, {14, "G1"}},
                                                {{11, "VATACC"}, {kCatBalance, "1"}},
                                            });
    d.Base().SaldoConto = "1";
    d.Base().DifferenzaMovimenti = "3";
    d.Base().DeveRicalcolareTutto = 1;
    d.kind->RecheckAccounting();
    EXPECT_EQ(d.Cat("SALES", kCatIncrease), "100.00");
    EXPECT_EQ(d.Cat("COSTS", kCatBalance), "-100.00");
    EXPECT_EQ(d.Cat("VATACC", kCatBalance), "-22.00");
    EXPECT_EQ(d.Cat("G1", kCatBalance), "");  // 100 - 100: zero is empty
    EXPECT_EQ(std::string(d.Base().SaldoConto.CStr()), "-22.00");
    EXPECT_FALSE(d.Base().DifferenzaMovimenti.HasText());
    EXPECT_EQ(d.Base().DeveRicalcolareTutto, 0);
    EXPECT_EQ(Column(d, kBalance), (Strings{"100.00", "-22.00"}));
    EXPECT_TRUE(d.msgMgr->GetShowDialogs());
}

// Locked to the end of January, then a row within the lock and one without a date, neither of
// which counts: each row's balance is the cash after it, in francs and at 2 in the second
// currency, and the last one is the cash balance. Sales 100.00 in January, costs 30.00 in
// February; the 500.00 within the lock and the undated 40.00 move nothing.
TEST(ContCassaShiftF9, RowsThatDoNotCountLeaveTheRunningBalanceWhereTheCashIs) {
    CashBookDocument d(140);
    d.Base().Divisa2_Molt = "1";
    d.Base().Divisa2_Cambio = "2";
    d.Base().DataRegistrazioneObbligatoria = 0;
    Type(d, 0, "20260110", "SALES", "100", "");
    ASSERT_TRUE(ApplyTransactionLock(d.Base(), *d.transactions, "20260131", kIncrease, kDecrease));
    Type(d, 1, "20260115", "SALES", "500", "");
    Type(d, 2, "", "COSTS", "", "40");
    Type(d, 3, "20260205", "COSTS", "", "30");
    d.ForgetMessages();
    ScriptedUi ui;
    ui.host.AnswerDialog(4015, 10);  // "do not warn again" at the first message
    d.kind->RecheckAccounting();
    EXPECT_EQ(std::string(d.Base().SaldoConto.CStr()), "70.00");
    EXPECT_EQ(Column(d, kBalance), (Strings{"100.00", "100.00", "100.00", "70.00"}));
    EXPECT_EQ(Column(d, kCurrency2Balance), (Strings{"200.00", "200.00", "200.00", "140.00"}));
}

TEST(ContCassaShiftF9, ReportsEachFaultyTransactionOnce) {
    CashBookDocument d(100);
    Type(d, 0, "20260101", "NONE", "10", "");
    d.ForgetMessages();
    ScriptedUi ui;
    ui.host.AnswerDialog(4015, 10);  // "do not warn again" at the first message
    d.kind->RecheckAccounting();
    EXPECT_EQ(d.Messages(), Strings{"\"NONE\" Category not found"});
    EXPECT_EQ(d.Mark(d.transactions, 0), 2);
}

TEST(ContCassaShiftF9, ARefusedRowStopsTheRecheckThere) {
    CashBookDocument d(100);
    Type(d, 0, "20260101", "SALES", "10", "");
    Type(d, 1, "20260102", "SALES", "20", "");
    d.ForgetMessages();
    ScriptedUi ui;
    ui.host.AnswerDialog(4015, 10);
    ui.host.AnswerDialog(4015, pl::IDOK);  // the guard's own report, shown whatever the setting
    ASSERT_TRUE(d.changeGuard->Push(d.transactions, 1, -1, 0));
    d.kind->RecheckAccounting();
    EXPECT_FALSE(d.changeGuard->Pop());
    EXPECT_EQ(d.Messages(), (Strings{"Recalculation interrupted", "Infinite recurrence: impossible to continue"}));
    // Only the first transaction was posted again, and the running balances were not rebuilt.
    EXPECT_EQ(d.Cat("SALES", kCatBalance), "10.00");
    EXPECT_EQ(d.Tr(0, kBalance), "");
}

}  // namespace
