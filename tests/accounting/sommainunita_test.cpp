// A sum in whole units that refuses the additions that could take it to its bound.
#include "accounting/sommainunita.h"

#include "support/textprint.h"

#include <gtest/gtest.h>

TEST(SommaInUnita, AddsWhileEveryPartialSumStaysBelowTheBound) {
    SommaInUnita sum(100);
    EXPECT_TRUE(sum.Add(-60));
    EXPECT_TRUE(sum.Add(39));
    EXPECT_EQ(sum.Units(), -21);
    // 60 and -50 make 10, but taken in that order they would pass through 81.
    EXPECT_FALSE(sum.Add(10, 110));
    EXPECT_EQ(sum.Units(), -21);
    EXPECT_TRUE(sum.Fits(78));
    EXPECT_FALSE(sum.Fits(79));
    EXPECT_TRUE(sum.Add(-78));
    EXPECT_EQ(sum.Units(), -99);
    EXPECT_FALSE(sum.Add(1));  // the way back to zero starts at the bound as well
    sum.Clear();
    EXPECT_EQ(sum.Units(), 0);
    EXPECT_TRUE(sum.Add(99));
}

TEST(SommaInUnita, AStartAtTheBoundTakesNothing) {
    const SommaInUnita far(kExactSumUnits / 2, kExactSumUnits);
    EXPECT_FALSE(far.Fits(0));
    SommaInUnita near(kExactSumUnits / 2, kExactSumUnits / 2 - 1);
    EXPECT_TRUE(near.Fits(0));
    EXPECT_FALSE(near.Add(1));
    EXPECT_TRUE(near.Add(0));
}

TEST(SommaInUnita, PrintsAsTheCells) {
    SommaInUnita sum(kExactSumUnits);
    EXPECT_EQ(sum.Text(DecimalFormat(2, true)), CStringA());
    EXPECT_TRUE(sum.Add(-12345));
    EXPECT_EQ(sum.Text(DecimalFormat(2, true)), CStringA("-123.45"));
    EXPECT_EQ(sum.Text(DecimalFormat(0, true)), CStringA("-12345"));
}
