// A transaction row as it is typed: its derived values, its mark, and its postings into the
// categories, cost centres, VAT account and the cash balance.
#include "cashbook/contcassabase.h"

#include "support/cashbookdocument.h"
#include "support/recordingview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Two tables share this enum: the kCat constants are columns of the category table, read through
// Cat, and the others are transaction columns for Tr and Write. The numbers overlap, 26 being both
// kVatCode and kCatIncrease. They are plain ints, so a constant passed to the wrong accessor
// compiles and reads a different column.
enum : int {
    kDate = 10, kDoc = 11, kDescription = 12, kLockNum = 13, kCc1 = 20, kNotRegistered = 23,
    kVatCode = 26, kVatPosted = 32, kCategory = 50, kIncrease = 51, kDecrease = 52, kGross = 54,
    kNet = 55, kCategoryDes = 56, kCurrency2Amt = 60, kGross2 = 62,
    kCatBalance = 25, kCatIncrease = 26, kCatDecrease = 27,
};

TEST(ContCassaPosting, AnIncomeGoesIntoItsCategoryAndTheCashAndAChangeMovesThemByTheDifference) {
    CashBookDocument d(100);
    ASSERT_TRUE(d.Write(0, kDate, "20260105"));
    ASSERT_TRUE(d.Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d.Write(0, kIncrease, "100"));
    EXPECT_EQ(d.Tr(0, kGross), "100.00");
    EXPECT_EQ(d.Tr(0, kNet), "100.00");
    EXPECT_EQ(d.Tr(0, kCategoryDes), "Sales");
    EXPECT_EQ(std::string(d.Base().SaldoConto.CStr()), "100.00");
    EXPECT_EQ(d.Cat("SALES", kCatIncrease), "100.00");
    EXPECT_EQ(d.Cat("SALES", kCatBalance), "100.00");
    // The category and the cash both moved by 100.00, so nothing is left between them. A zero is
    // kept as empty text here, hence HasText rather than a comparison with "0.00".
    EXPECT_FALSE(d.Base().DifferenzaMovimenti.HasText());
    EXPECT_EQ(d.Mark(d.transactions, 0), 0);

    // Overwriting 100 with 80 has to take the old posting out first: adding the new one alone
    // would give 180.00. The 20 of difference lowers the increase column and must not turn up as a
    // decrease, which stays empty.
    ASSERT_TRUE(d.Write(0, kIncrease, "80"));
    EXPECT_EQ(std::string(d.Base().SaldoConto.CStr()), "80.00");
    EXPECT_EQ(d.Cat("SALES", kCatIncrease), "80.00");
    EXPECT_EQ(d.Cat("SALES", kCatBalance), "80.00");
    EXPECT_EQ(d.Cat("SALES", kCatDecrease), "");
    // The category changed under a group: the group totals are stale now.
    EXPECT_EQ(d.Base().DeveRicalcolareTotali, 1);
}

TEST(ContCassaPosting, AnExpenseWithDeductibleVatSplitsIntoCategoryAndVatAccount) {
    CashBookDocument d(110);
    ASSERT_TRUE(d.Write(0, kDate, "20260105"));
    ASSERT_TRUE(d.Write(0, kCategory, "COSTS"));
    // The VAT code is in place before the amount, so the write of 122 finds what it needs to split
    // it.
    ASSERT_TRUE(d.Write(0, kVatCode, "V22"));
    ASSERT_TRUE(d.Write(0, kDecrease, "122"));
    // Gross and net carry the minus of an expense, while the posted VAT is unsigned: 122.00 is
    // 100.00 net and 22.00 VAT. In the categories the decrease column is unsigned too, and the
    // balance alone shows the sign.
    EXPECT_EQ(d.Tr(0, kGross), "-122.00");
    EXPECT_EQ(d.Tr(0, kNet), "-100.00");
    EXPECT_EQ(d.Tr(0, kVatPosted), "22.00");
    EXPECT_EQ(d.Cat("COSTS", kCatDecrease), "100.00");
    EXPECT_EQ(d.Cat("COSTS", kCatBalance), "-100.00");
    EXPECT_EQ(d.Cat("VATACC", kCatDecrease), "22.00");
    EXPECT_EQ(d.Cat("VATACC", kCatBalance), "-22.00");
    // The cash moves by the gross. Category and VAT account together give -100.00 and -22.00, the
    // same -122.00, and so the difference below is empty.
    EXPECT_EQ(std::string(d.Base().SaldoConto.CStr()), "-122.00");
    EXPECT_FALSE(d.Base().DifferenzaMovimenti.HasText());
    EXPECT_EQ(d.Mark(d.transactions, 0), 0);
}

TEST(ContCassaPosting, ASaleWithVatDueBalancesThroughTheNegativeVatAccount) {
    CashBookDocument d(110);
    ASSERT_TRUE(d.Write(0, kDate, "20260105"));
    ASSERT_TRUE(d.Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d.Write(0, kVatCode, "S22"));
    ASSERT_TRUE(d.Write(0, kIncrease, "122"));
    // With the minus in front of the account in field 29, the 22.00 lands in VATACC's increase
    // column, where the expense in the test above used its decrease column. Increases of 100.00
    // and 22.00 then match the 122.00 received.
    EXPECT_EQ(d.Tr(0, 29), "-VATACC");
    EXPECT_EQ(d.Tr(0, kNet), "100.00");
    EXPECT_EQ(d.Cat("VATACC", kCatIncrease), "22.00");
    EXPECT_EQ(d.Cat("SALES", kCatIncrease), "100.00");
    EXPECT_FALSE(d.Base().DifferenzaMovimenti.HasText());
}

TEST(ContCassaPosting, VatAboveTheAmountIsReportedAndTheRowPostsAsWithoutVat) {
    CashBookDocument d(110);
    ASSERT_TRUE(d.Write(0, kDate, "20260105"));
    ASSERT_TRUE(d.Write(0, kCategory, "COSTS"));
    ASSERT_TRUE(d.Write(0, kVatCode, "N150"));
    // The list is compared as a whole below, so whatever the set-up writes reported has to go
    // first.
    d.ForgetMessages();
    ASSERT_TRUE(d.Write(0, kDecrease, "100"));
    EXPECT_EQ(d.Messages(), std::vector<std::string>{"VAT amount greater than entered amount"});
    // The row is kept rather than refused: the write succeeds, net equals gross at -100.00, the
    // VAT cell stays empty and the VAT account gets nothing.
    EXPECT_EQ(d.Tr(0, kGross), "-100.00");
    EXPECT_EQ(d.Tr(0, kNet), "-100.00");
    EXPECT_EQ(d.Tr(0, kVatPosted), "");
    EXPECT_EQ(d.Cat("COSTS", kCatDecrease), "100.00");
    EXPECT_EQ(d.Cat("VATACC", kCatDecrease), "");
}

TEST(ContCassaPosting, ClearingTheDateUnderALockDateTakesTheRowOutOfTheTotals) {
    CashBookDocument d(100);
    // With the date not mandatory and the lock ending on 31 December 2025, the row dated 5 January
    // 2026 lies after the lock and counts until its date is cleared.
    d.Base().DataRegistrazioneObbligatoria = 0;
    d.Base().DataMaxBloccoRegistrazioni = "20251231";
    ASSERT_TRUE(d.Write(0, kDate, "20260105"));
    ASSERT_TRUE(d.Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d.Write(0, kIncrease, "100"));
    ASSERT_EQ(d.Cat("SALES", kCatBalance), "100.00");
    EXPECT_EQ(d.Tr(0, kNotRegistered), "");
    ASSERT_TRUE(d.Write(0, kDate, ""));
    EXPECT_EQ(d.Tr(0, kNotRegistered), "1");
    // Taking the row out reverses its posting of 100.00 in the category and in the cash, and both
    // end empty, not "0.00". The amount stays in the row, so the new date further down is enough
    // to post it again.
    EXPECT_EQ(d.Cat("SALES", kCatBalance), "");
    EXPECT_FALSE(d.Base().SaldoConto.HasText());
    EXPECT_EQ(d.Mark(d.transactions, 0), 2);
    // Putting a date back registers it again.
    ASSERT_TRUE(d.Write(0, kDate, "20260106"));
    EXPECT_EQ(d.Tr(0, kNotRegistered), "");
    EXPECT_EQ(d.Cat("SALES", kCatBalance), "100.00");
}

TEST(ContCassaPosting, ACostCentreTakesTheAmountOnTheSideItsCellGives) {
    struct Caso {
        const char* typed;
        const char* increase;
        const char* decrease;
        const char* balance;
    };
    // The transaction is a decrease of 50 in both cases, so the side comes from the cell: plain
    // "ADMIN" gives an increase, "-ADMIN" a decrease.
    const Caso casi[] = {{"ADMIN", "50.00", "", "50.00"}, {"-ADMIN", "", "50.00", "-50.00"}};
    for (const Caso& c : casi) {
        // A new document for each case keeps the 50 of the first out of the second's totals.
        CashBookDocument d(100);
        ASSERT_TRUE(d.Write(0, kDate, "20260105"));
        ASSERT_TRUE(d.Write(0, kCategory, "COSTS"));
        ASSERT_TRUE(d.Write(0, kCc1, c.typed));
        ASSERT_TRUE(d.Write(0, kDecrease, "50"));
        EXPECT_EQ(d.Cat(".ADMIN", kCatIncrease), c.increase) << c.typed;
        EXPECT_EQ(d.Cat(".ADMIN", kCatDecrease), c.decrease) << c.typed;
        EXPECT_EQ(d.Cat(".ADMIN", kCatBalance), c.balance) << c.typed;
        // Cost centres sit beside the posting: the cash difference stays zero.
        EXPECT_FALSE(d.Base().DifferenzaMovimenti.HasText()) << c.typed;
    }
}

TEST(ContCassaPosting, ACostCentreTypedWithItsPrefixPostsToTheSameCostCentre) {
    struct Caso {
        int field;
        const char* typed;
        const char* stored;
        const char* costCentre;
    };
    // Field 20 goes with the prefix ".", 21 with "," and 22 with ";". The transaction cell keeps
    // the bare code, without prefix or leading space, while the category table is looked up with
    // the prefix.
    const Caso casi[] = {
        {20, ".ADMIN", "ADMIN", ".ADMIN"}, {20, " .ADMIN", "ADMIN", ".ADMIN"},
        {21, ",SHOP", "SHOP", ",SHOP"},    {22, ";CLIENT", "CLIENT", ";CLIENT"},
        {21, "SHOP", "SHOP", ",SHOP"},
    };
    for (const Caso& c : casi) {
        CashBookDocument d(100);
        ASSERT_TRUE(d.Write(0, kDate, "20260105"));
        ASSERT_TRUE(d.Write(0, kCategory, "COSTS"));
        ASSERT_TRUE(d.Write(0, c.field, c.typed));
        ASSERT_TRUE(d.Write(0, kDecrease, "50"));
        EXPECT_EQ(d.Tr(0, c.field), c.stored) << c.typed;
        EXPECT_EQ(d.Cat(c.costCentre, kCatIncrease), "50.00") << c.typed;
        EXPECT_EQ(d.Mark(d.transactions, 0), 0) << c.typed;
    }
}

TEST(ContCassaPosting, APastedRowLosesTheLockValuesItCarries) {
    CashBookDocument d(100);
    RecordingView view(d.transactions, nullptr);
    TipoRiga pasted = RowOf({{kDate, "20260105"}, {kCategory, "SALES"}, {kIncrease, "10"},
                             {kLockNum, "7"}, {14, "abc"}, {48, "10"}, {49, "def"}});
    ASSERT_TRUE(d.transactions->InsertRow(0, pasted));
    // Hints recorded during the insertion are dropped, so the one looked for at the end must come
    // from the notification.
    view.hints.clear();
    d.kind->NotifyRowChanged(103, 0);
    for (int field : {13, 14, 48, 49}) EXPECT_EQ(d.Tr(0, field), "") << field;
    EXPECT_EQ(d.Cat("SALES", kCatBalance), "10.00");
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), Hint{1, 0, 13}), view.hints.end());
}

TEST(ContCassaPosting, ADescriptionOrDocumentChangeRunsNoComputationOrCheck) {
    CashBookDocument d(100);
    // Stored without the hooks: nothing derived yet, and no mark.
    d.transactions->GetRows().RemoveAll();
    // "NONE" is no known category and the gross is still empty, so a computation or a check set
    // off by the next two writes would show as a gross of 10.00 or a mark of 2.
    d.transactions->GetRows().AddRow(RowOf({{kDate, "20260105"}, {kCategory, "NONE"}, {kIncrease, "10"}}));
    ASSERT_TRUE(d.Write(0, kDescription, "Rent"));
    ASSERT_TRUE(d.Write(0, kDoc, "12"));
    EXPECT_EQ(d.Tr(0, kGross), "");
    EXPECT_EQ(d.Mark(d.transactions, 0), 0);
    EXPECT_TRUE(d.Messages().empty());
    // The date does set off both: the gross is filled in and the unknown category is marked, which
    // proves the row was faulty all along.
    ASSERT_TRUE(d.Write(0, kDate, "20260106"));
    EXPECT_EQ(d.Tr(0, kGross), "10.00");
    EXPECT_EQ(d.Mark(d.transactions, 0), 2);
}

TEST(ContCassaPosting, TheCurrency2AmountFollowsOnlyTheAmountColumns) {
    CashBookDocument d(140);
    d.Base().Divisa2_Molt = "1";
    d.Base().Divisa2_Cambio = "2";
    ASSERT_TRUE(d.Write(0, kDate, "20260105"));
    ASSERT_TRUE(d.Write(0, kCategory, "SALES"));
    ASSERT_TRUE(d.Write(0, kIncrease, "100"));
    EXPECT_EQ(d.Tr(0, kCurrency2Amt), "200.00");
    EXPECT_EQ(d.Tr(0, kGross2), "200.00");
    // Typed by the user, it survives a change of another column.
    ASSERT_TRUE(d.Write(0, kCurrency2Amt, "150"));
    ASSERT_TRUE(d.Write(0, kCategory, "COSTS"));
    EXPECT_EQ(d.Tr(0, kCurrency2Amt), "150.00");
    // A new amount replaces the typed 150 with 50 times the rate of 2.
    ASSERT_TRUE(d.Write(0, kIncrease, "50"));
    EXPECT_EQ(d.Tr(0, kCurrency2Amt), "100.00");
}

TEST(ContCassaPosting, SecondCurrencyConversionsFollowTheSignOfTheMultiplier) {
    CashBookDocument d(140);
    struct Caso {
        const char* mult;
        const char* rate;
        const char* basic;
        const char* currency2;
    };
    // A positive or zero multiplier multiplies by the rate, a negative one divides: 10 at 4 gives
    // 2.50. An empty amount or rate yields an empty result, yet the call still returns true.
    const Caso casi[] = {
        {"1", "2", "10", "20.00"}, {"-1", "4", "10", "2.50"}, {"0", "2", "10", "20.00"},
        {"1", "2", "", ""},        {"1", "", "10", ""},
    };
    for (const Caso& c : casi) {
        d.Base().Divisa2_Molt = c.mult;
        d.Base().Divisa2_Cambio = c.rate;
        // Starting from "junk" shows that the output is overwritten even when the result is empty.
        CStringA out("junk");
        EXPECT_TRUE(d.kind->ConvertBasicToCurrency2(CStringA(c.basic), out));
        EXPECT_STREQ(out.CStr(), c.currency2) << c.mult << " " << c.rate << " " << c.basic;
    }
    d.Base().Divisa2_Molt = "1";
    d.Base().Divisa2_Cambio = "";
    CStringA back("junk");
    // The way back differs: without a rate it returns false, though it still clears the output. At
    // a rate of 2 it divides, 20 giving 10.00.
    EXPECT_FALSE(d.kind->ConvertCurrency2ToBasic(CStringA("20"), back));
    EXPECT_FALSE(back.HasText());
    d.Base().Divisa2_Cambio = "2";
    EXPECT_TRUE(d.kind->ConvertCurrency2ToBasic(CStringA("20"), back));
    EXPECT_STREQ(back.CStr(), "10.00");
    // The rate is set at this point, so the empty result comes from the two equal amounts and not
    // from a missing rate.
    EXPECT_FALSE(d.kind->Currency2OfDifference(CStringA("5"), CStringA("5")).HasText());
}

}  // namespace
