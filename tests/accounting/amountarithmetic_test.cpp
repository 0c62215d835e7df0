// Amount and percentage arithmetic on text amounts, pinned to the printed results.
#include "accounting/amountarithmetic.h"

#include "support/textprint.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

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
        // Digits are counted in units of the last decimal, not as written.
        {"9999999999999.99", 2, true, 999999999999999},
        {"10000000000000", 2, false, 0},
        {"184467440737096", 5, false, 0},
        {"999999.999999999", 9, true, 999999999999999},
        {"-0.000000001", 9, true, -1},
        {"1000000", 9, false, 0},
        {".5", 40, false, 0},
        {"0", 40, true, 0},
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

TEST(AmountArithmetic, UnitsMagnitudeMeasuresWholeUnitsBelowTheExactBound) {
    struct Case {
        const char* text;
        int decimals;
        long long magnitude;
    };
    const Case cases[] = {
        {"", 2, 0},
        {"-12.5", 2, 1250},
        {"99999999999999999", 0, 99999999999999999},
        {"999999999999999.99", 2, 99999999999999999},
        {"-999999.99999999999", 11, 99999999999999999},
        {"100000000000000000", 0, kExactSumUnits},
        {"1000000000000000", 2, kExactSumUnits},
        {"1.005", 2, kExactSumUnits},  // no whole number of units
        {"1e3", 2, kExactSumUnits},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitsMagnitude(c.text, c.decimals), c.magnitude) << c.text;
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

namespace {

// The long double road every sum of amounts took before whole units: read both, add, print.
CStringA SumThroughLongDouble(const CStringA& amount, const CStringA& other, int op,
                              DecimalFormat fmt) {
    if (!other.HasText()) return amount;
    long double x = amount.ToLongDouble();
    if (op == kCalcAdd)
        x += other.ToLongDouble();
    else if (op == kCalcSubtract)
        x -= other.ToLongDouble();
    CStringA text;
    text.SetNumber(x, fmt, false);
    if (x == 0) text.Clear();
    return text;
}

// An amount of up to `digits` digits with up to `places` decimals, sometimes negative.
std::string RandomAmount(std::mt19937_64& rng, int digits, int places) {
    std::string text = rng() % 4 == 0 ? "-" : "";
    const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(digits));
    std::string number;
    for (int i = 0; i < n; ++i) number += static_cast<char>('0' + rng() % 10);
    const int fraction =
        places > 0 ? static_cast<int>(rng() % static_cast<unsigned>(places + 1)) : 0;
    if (fraction > 0 && fraction < n)
        number.insert(number.size() - static_cast<size_t>(fraction), ".");
    return text + number;
}

}  // namespace

// Sums of plain amounts are made in whole units of the last decimal; they must print exactly
// what reading, adding and printing long doubles printed, and anything else must still go
// that road.
TEST(AmountArithmetic, AddAmountGivesWhatTheLongDoubleRoadGives) {
    const char* edges[] = {"",
                           "0",
                           "-0",
                           "0.00",
                           "-0.00",
                           "0.5",
                           "-0.5",
                           "0.005",
                           "0.015",
                           "1.005",
                           "2.675",
                           "5.",
                           ".5",
                           "-.5",
                           "+5",
                           " 5",
                           "5 ",
                           "1e3",
                           "-",
                           ".",
                           "1.2.3",
                           "12a",
                           "0x10",
                           "999999999999999",
                           "-999999999999999",
                           "9999999999999.99",
                           "99999999999999.99",
                           "1234567890123456789",
                           "0.000000001",
                           "00012.50",
                           "-00.01"};
    const int ops[] = {kCalcAdd, kCalcSubtract, kCalcSet};
    std::vector<std::string> amounts(std::begin(edges), std::end(edges));
    std::mt19937_64 rng(20261215);
    for (int i = 0; i < 3000; ++i) amounts.push_back(RandomAmount(rng, 1 + i % 17, i % 6));
    for (int decimals : {0, 1, 2, 3, 4, 9, 10}) {
        for (bool halfUp : {true, false}) {
            const DecimalFormat fmt(decimals, halfUp);
            for (size_t i = 0; i < amounts.size(); ++i) {
                const CStringA a = amounts[i].c_str();
                const CStringA b =
                    amounts[(i * 7919 + static_cast<size_t>(decimals)) % amounts.size()].c_str();
                const int op = ops[(i + static_cast<size_t>(decimals)) % 3];
                CStringA sum = a;
                AddAmount(sum, b, op, fmt);
                EXPECT_EQ(sum, SumThroughLongDouble(a, b, op, fmt))
                    << a.CStr() << " op " << op << " " << b.CStr() << " in " << decimals;
            }
        }
    }
}

// The rest of a split and the total of an added percentage are differences and sums of a
// plain amount and a printed part: they too must match the long double road.
TEST(AmountArithmetic, SplitAndAddPercentRestsGiveWhatTheLongDoubleRoadGives) {
    std::mt19937_64 rng(7);
    const char* percents[] = {"8", "7.7", "2.5", "-8", "19.6", "0.1"};
    for (int i = 0; i < 2000; ++i) {
        const CStringA amount = RandomAmount(rng, 1 + i % 14, 3).c_str();
        const CStringA percent = percents[i % 6];
        const DecimalFormat fmt(i % 4, i % 3 != 0);
        CStringA part, rest, addedPart, total;
        SplitIncludedPercent(amount, percent, part, rest, fmt);
        AddPercent(amount, percent, addedPart, total, fmt);
        CStringA expectedRest;
        expectedRest.SetNumber(amount.ToLongDouble() - part.ToLongDouble(), fmt, false);
        EXPECT_EQ(rest, expectedRest) << amount.CStr() << " at " << percent.CStr();
        CStringA expectedTotal;
        expectedTotal.SetNumber(amount.ToLongDouble() + addedPart.ToLongDouble(), fmt, false);
        EXPECT_EQ(total, expectedTotal) << amount.CStr() << " at " << percent.CStr();
    }
}

namespace {

// units / 10^decimals as the amounts print it, from an integer wide enough for any sum here.
std::string ExactText(__int128 units, int decimals) {
    if (units == 0) return "";
    const bool negative = units < 0;
    unsigned __int128 v = negative ? -static_cast<unsigned __int128>(units) : units;
    std::string digits;
    for (; v != 0 || static_cast<int>(digits.size()) <= decimals; v /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), ".");
    return (negative ? "-" : "") + digits;
}

}  // namespace

// What whole-unit sums rest on: below kExactSumUnits, adding two amounts as texts, through
// the whole-unit road or the long double one, prints their exact sum whatever their sizes.
TEST(AmountArithmetic, TextsBelowTheExactBoundAddToTheirExactSum) {
    std::mt19937_64 rng(17);
    const long long top = kExactSumUnits - 1;
    for (int decimals : {0, 2, 5, 9, 14}) {
        const DecimalFormat fmt(decimals, decimals % 2 == 0);
        std::vector<std::pair<long long, long long>> pairs = {
            {top, top}, {top, -top}, {-top, -1}, {top, 1}, {top / 3, top / 7}};
        // Sizes spread over every number of digits up to seventeen.
        auto draw = [&] {
            const unsigned long long below = static_cast<unsigned long long>(top) >> (rng() % 57);
            const long long size = static_cast<long long>(rng() % below);
            return rng() % 2 ? size : -size;
        };
        for (int i = 0; i < 4000; ++i) {
            const long long a = draw();
            pairs.emplace_back(a, draw());
        }
        for (const auto& [a, b] : pairs) {
            const CStringA x = ExactText(a, decimals).c_str(), y = ExactText(b, decimals).c_str();
            for (int op : {kCalcAdd, kCalcSubtract}) {
                const __int128 exact = op == kCalcAdd ? __int128{a} + b : __int128{a} - b;
                CStringA sum = x;
                AddAmount(sum, y, op, fmt);
                EXPECT_EQ(std::string(sum.CStr()), ExactText(exact, decimals))
                    << x.CStr() << " op " << op << " " << y.CStr();
                EXPECT_EQ(std::string(SumThroughLongDouble(x, y, op, fmt).CStr()),
                          ExactText(exact, decimals))
                    << x.CStr() << " op " << op << " " << y.CStr();
            }
        }
    }
}

// Sums kept in whole units are written into cells by UnitsText: below kExactSumUnits it must
// print what the long double units / 10^decimals printed, divided at once or ten by ten.
TEST(AmountArithmetic, UnitsTextPrintsWhatTheLongDoubleRoadPrints) {
    struct Case {
        long long units;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {123456, 2, "1234.56"},
        {-7, 2, "-0.07"},
        {0, 2, ""},
        {50, 2, "0.50"},
        {-5, 0, "-5"},
        {1, 9, "0.000000001"},
        {7, -1, "7"},
        {1, 40, "0.000000000000000000000000000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitsText(c.units, DecimalFormat(c.decimals, true)), CStringA(c.text)) << c.units;
    std::mt19937_64 rng(61);
    for (int decimals : {0, 2, 5, 9, 14}) {
        long double scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        for (int i = 0; i < 4000; ++i) {
            const unsigned long long below =
                static_cast<unsigned long long>(kExactSumUnits) >> (rng() % 57);
            long long units = static_cast<long long>(rng() % below);
            if (rng() % 2) units = -units;
            for (bool halfUp : {true, false}) {
                const DecimalFormat fmt(decimals, halfUp);
                CStringA atOnce, tenByTen;
                atOnce.SetNumber(static_cast<long double>(units) / scale, fmt, false);
                long double value = static_cast<long double>(units);
                for (int d = 0; d < decimals; ++d) value /= 10;
                tenByTen.SetNumber(value, fmt, false);
                EXPECT_EQ(UnitsText(units, fmt), atOnce) << units << " in " << decimals;
                EXPECT_EQ(UnitsText(units, fmt), tenByTen) << units << " in " << decimals;
            }
        }
    }
}

// Sides finer than the format, or of more digits than whole units hold, cancel out exactly
// where the texts do; what is left is written once, as a cell takes it.
TEST(AmountArithmetic, ExactSumAddsWhateverTheDecimals) {
    struct Case {
        const char *a, *b, *c;  // a + b - c
        bool halfUp;
        const char* sum;
    };
    const Case cases[] = {
        {"133.125", "", "133.125", true, ""},
        {"2.675", "", "2.675", true, ""},
        {"0.005", "", "0.005", true, ""},
        {"250", "", "250.00", true, ""},
        {"122.005", "-22.001", "100.004", true, ""},  // VAT taken from the gross
        {"133.125", "", "133.12", true, "0.01"},      // half a cent open, rounded once
        {"133.125", "", "133.12", false, ""},
        {"100", "", "99.996", true, ""},
        {"10.00", "2.5", "", true, "12.50"},
        {"0.1", "0.2", "0.3", true, ""},
        {"99999999999999999.5", "", "99999999999999999.5", true, ""},  // long doubles
        {"1e3", "", "1e3", true, ""},
        {"1e3", "", "999.5", true, "0.50"},
    };
    for (const Case& c : cases) {
        const CStringA a = c.a, b = c.b, subtracted = c.c;
        EXPECT_EQ(
            ExactSum({{&a, false}, {&b, false}, {&subtracted, true}}, DecimalFormat(2, c.halfUp)),
            CStringA(c.sum))
            << c.a << " + " << c.b << " - " << c.c;
    }
}

// An amount finer than the format takes the value typing it would give; any other text stands
// as it is, so books without such amounts read exactly what they held.
TEST(AmountArithmetic, AmountInFormatRoundsOnlyTextsFinerThanTheFormat) {
    struct Case {
        const char* text;
        int decimals;
        bool halfUp;
        const char* value;
    };
    const Case cases[] = {
        {"133.125", 2, true, "133.13"},
        {"133.125", 2, false, "133.12"},
        {"2.675", 2, true, "2.68"},
        {"0.005", 2, true, "0.01"},
        {"0.004", 2, true, ""},
        {"-133.125", 2, true, "-133.13"},
        {"1.5", 0, true, "2"},
        {"133.12", 2, true, "133.12"},
        {"5.1", 2, true, "5.1"},
        {"250", 2, true, "250"},
        {"", 2, true, ""},
        {"1.00000", 4, true, "1.0000"},
    };
    for (const Case& c : cases) {
        const DecimalFormat format(c.decimals, c.halfUp);
        const CStringA text = c.text;
        CStringA scratch;
        const CStringA& value = AmountInFormat(text, format, scratch);
        EXPECT_EQ(value, CStringA(c.value)) << c.text;
        // The text itself when nothing changes: no copy on the common road.
        EXPECT_EQ(&value == &text, std::string(c.text) == c.value) << c.text;
        CStringA rounded = text;
        EXPECT_EQ(RoundAmountToFormat(rounded, format), std::string(c.text) != c.value) << c.text;
        EXPECT_EQ(rounded, CStringA(c.value)) << c.text;
    }
}

// Only zeros past the decimals go: a figure keeps its value, never rounded.
TEST(AmountArithmetic, DropZerosPastKeepsTheValue) {
    struct Case {
        const char* text;
        int decimals;
        const char* out;
        bool changed;
    };
    const Case cases[] = {
        {"158370.00", 0, "158370", true}, {"-1219.00", 0, "-1219", true},
        {"100.000", 2, "100.00", true},   {"0.10", 1, "0.1", true},
        {"12194.49", 0, "12194.49", false}, {"106.50", 0, "106.5", true},
        {"969.30", 2, "969.30", false},   {"500", 0, "500", false},
        {"", 0, "", false},
    };
    for (const Case& c : cases) {
        CStringA text = c.text;
        EXPECT_EQ(DropZerosPast(text, c.decimals), c.changed) << c.text;
        EXPECT_EQ(std::string(text.CStr()), c.out) << c.text;
    }
}
