// Amounts in whole units of their format, as the report passes add them.
#include "reports/importiscalati.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ScaledAmounts, ReadTheInternalFormInUnitsOfTheDecimals) {
    struct Caso {
        const char* text;
        int decimals;
        i64 units;
    };
    const Caso casi[] = {
        {"", 2, 0},          {"12", 2, 1200},        {"12.5", 2, 1250},
        {"-0.07", 2, -7},    {"1234.56", 2, 123456}, {"3.", 2, 300},
        {"7", 0, 7},         {"1.005", 2, 101},  // rounded
        {"-2.675", 2, -268}, {"1.5", 0, 2},
        // Too large for the units: the ends of the range, never a wrapped value.
        {"9999999999999999", 2, 999999999999999900},
        {"184467440737096", 5, std::numeric_limits<i64>::max()},
        {"-92233720368547758.08", 2, std::numeric_limits<i64>::min()},
        {"1e30", 2, std::numeric_limits<i64>::max()},
    };
    for (const Caso& c : casi) EXPECT_EQ(ScaledAmount(c.text, c.decimals), c.units) << c.text;
}

TEST(ScaledAmounts, PrintBackWithTheFormatAndZeroAsEmpty) {
    EXPECT_EQ(std::string(ScaledText(123456, DecimalFormat(2, true)).CStr()), "1234.56");
    EXPECT_EQ(std::string(ScaledText(-7, DecimalFormat(2, true)).CStr()), "-0.07");
    EXPECT_FALSE(ScaledText(0, DecimalFormat(2, true)).HasText());
}
