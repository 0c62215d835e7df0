// Amount and percentage arithmetic on text amounts, pinned to the printed results.
#include "accounting/amountarithmetic.h"

#include "support/textprint.h"

#include <gtest/gtest.h>

namespace {
const DecimalFormat kTwo(2, true);
}

TEST(AmountArithmetic, AddAmountAddsSubtractsAndEmptiesZero) {
    struct Case { const char* amount; const char* other; int op; const char* result; };
    const Case cases[] = {
        {"10.00", "10.00", kCalcSubtract, ""},       // zero is the empty text
        {"10", "2.5", kCalcAdd, "12.50"},
        {"", "3", kCalcSubtract, "-3.00"},
        {"7.5", "1", kCalcSet, "7.50"},         // another op only reprints
        {"7.5", "", kCalcAdd, "7.5"},           // nothing to add: left exactly as it was
    };
    for (const Case& c : cases) {
        CStringA amount = c.amount;
        AddAmount(amount, c.other, c.op, kTwo);
        EXPECT_EQ(amount, CStringA(c.result)) << c.amount << " op " << c.op << " " << c.other;
    }
}

TEST(AmountArithmetic, GrossUpDividesOnlyByAPositiveRest) {
    struct Case { const char* amount; const char* percent; const char* out; };
    const Case cases[] = {
        {"100", "20", "125.00"},
        {"100", "0", "100"},    // nothing to gross up: the text unchanged
        {"100", "-5", "100"},
        {"100", "", "100"},
        {"", "20", ""},
        {"100", "100", "100.00"},  // no rest left: only reprinted
        {"100", "150", "100.00"},
    };
    for (const Case& c : cases) {
        CStringA out = "junk";
        EXPECT_TRUE(GrossUpByPercent(c.amount, c.percent, out, kTwo));
        EXPECT_EQ(out, CStringA(c.out)) << c.amount << " at " << c.percent;
    }
}

TEST(AmountArithmetic, SplitIncludedPercentGivesPartAndRest) {
    struct Case { const char* amount; const char* percent; const char* part; const char* rest; };
    const Case cases[] = {
        {"122", "22", "22.00", "100.00"},
        {"122", "-100", "", "122"},          // no divisor: nothing split off
        {"122", "", "", "122"},
        {"100", "7.7", "7.15", "92.85"},     // rest computed from the rounded part
    };
    for (const Case& c : cases) {
        CStringA part = "junk", rest;
        EXPECT_TRUE(SplitIncludedPercent(c.amount, c.percent, part, rest, kTwo));
        EXPECT_EQ(part, CStringA(c.part)) << c.amount << " at " << c.percent;
        EXPECT_EQ(rest, CStringA(c.rest)) << c.amount << " at " << c.percent;
    }
    // Below -100 the size of 1 + p/100 counts: -122 splits like -78.
    CStringA p1, r1, p2, r2;
    SplitIncludedPercent("122", "-122", p1, r1, kTwo);
    SplitIncludedPercent("122", "-78", p2, r2, kTwo);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(r1, r2);
    EXPECT_TRUE(p1.HasText());
}

TEST(AmountArithmetic, AddPercentIgnoresTheSignOfThePercentage) {
    struct Case { const char* amount; const char* percent; const char* part; const char* total; };
    const Case cases[] = {
        {"100", "-22", "22.00", "122.00"},
        {"100", "22", "22.00", "122.00"},
        {"100", "0", "", "100"},
        {"", "22", "", ""},
    };
    for (const Case& c : cases) {
        CStringA part = "junk", total;
        EXPECT_TRUE(AddPercent(c.amount, c.percent, part, total, kTwo));
        EXPECT_EQ(part, CStringA(c.part)) << c.amount << " at " << c.percent;
        EXPECT_EQ(total, CStringA(c.total)) << c.amount << " at " << c.percent;
    }
}

TEST(AmountArithmetic, DeductPercent) {
    struct Case { const char* amount; const char* percent; const char* out; };
    const Case cases[] = {
        {"100", "100", ""},
        {"100", "-30", "70.00"},
        {"100", "30", "70.00"},
        {"100", "0", "100"},
    };
    for (const Case& c : cases) {
        CStringA out = "junk";
        EXPECT_TRUE(DeductPercent(c.amount, c.percent, out, kTwo));
        EXPECT_EQ(out, CStringA(c.out)) << c.amount << " at " << c.percent;
    }
}

TEST(AmountArithmetic, TakeMinusSign) {
    struct Case { const char* text; char replacement; const char* out; bool had; };
    const Case cases[] = {
        {"-12.50", 0, "12.50", true},
        {"12.50", ';', ";12.50", false},
        {"-A1", ';', ";A1", true},
        {"12.50", 0, "12.50", false},
        {"", 0, "", false},
    };
    for (const Case& c : cases) {
        CStringA text = c.text;
        EXPECT_EQ(TakeMinusSign(text, c.replacement), c.had) << c.text;
        EXPECT_EQ(text, CStringA(c.out)) << c.text;
    }
}

TEST(AmountArithmetic, AmountToUnitsTakesOnlyExactAmounts) {
    struct Case { const char* text; int decimals; bool exact; long long units; };
    const Case cases[] = {
        {"", 2, true, 0},
        {"12", 2, true, 1200},
        {"12.5", 2, true, 1250},
        {"-0.07", 2, true, -7},
        {"12.345", 2, false, 0},           // finer than the format
        {"12.3", 0, false, 0},
        {"999999999999999", 0, true, 999999999999999},
        {"1000000000000000", 0, false, 0},  // a sixteenth digit
        {"1.2.3", 2, false, 0},
        {"1e3", 2, false, 0},
        {"+5", 2, false, 0},
    };
    for (const Case& c : cases) {
        long long units = -1;
        EXPECT_EQ(AmountToUnits(c.text, c.decimals, units), c.exact) << c.text;
        if (c.exact) {
            EXPECT_EQ(units, c.units) << c.text;
        }
    }
}

TEST(AmountArithmetic, FormatPeriodUsesTheShortDateAndDotsForNoDate) {
    EXPECT_EQ(FormatPeriod("", ""), CStringA("...\\..."));
    CStringA start = "20260131";
    start.FormatDateShort();
    ASSERT_TRUE(start.HasText());
    EXPECT_NE(start, CStringA("20260131"));
    EXPECT_EQ(FormatPeriod("20260131", ""), start + "\\...");
    EXPECT_EQ(FormatPeriod("", "20260131"), CStringA("...\\") + start);
}

TEST(AmountArithmetic, ScrollScaleFitsSixtyThousand) {
    EXPECT_EQ(GetScrollScale(0), 1);
    EXPECT_EQ(GetScrollScale(59999), 1);
    EXPECT_EQ(GetScrollScale(60000), 10);
    EXPECT_EQ(GetScrollScale(-600000), 100);
    EXPECT_EQ(GetScrollScale(-2147483647 - 1), 100000);
}
