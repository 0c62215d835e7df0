/*
 * Checks the platform layer's arithmetic, rectangles and tick counter against values worked out by
 * hand.
 */
#include "platform/core.h"

#include <gtest/gtest.h>

namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesZeroDivisor) {
    struct Case { int a, b, c, expected; };
    // 5*1/2 is 2.5 and gives 3, and -2.5 gives -3. The product of 100000 by 100000 exceeds 32 bits
    // but the quotient fits; a zero divisor or an oversized result gives -1.
    const Case cases[] = {
        {10, 3, 2, 15}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 96, 72, 9},
        {1, 1, 3, 0}, {2, 1, 3, 1}, {100000, 100000, 100000, 100000}, {1, 1, 0, -1},
        {INT32_MAX, 2, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pl::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(TRect, IntersectionUnionAndContainment) {
    pl::TRect a(0, 0, 10, 10), b(5, 5, 20, 20), far(30, 30, 40, 40);
    EXPECT_EQ(a & b, pl::TRect(5, 5, 10, 10));
    EXPECT_TRUE((a & far).IsEmpty());
    EXPECT_EQ(a | b, pl::TRect(0, 0, 20, 20));
    EXPECT_EQ(pl::TRect() | b, b);
    EXPECT_TRUE(a.Contains({0, 0}));
    EXPECT_FALSE(a.Contains({10, 5}));  // right edge is outside
    EXPECT_EQ(pl::TRect(10, 10, 0, 0).Normalized(), pl::TRect(0, 0, 10, 10));
}

TEST(TickCount, CanBeFixedForTests) {
    pl::SetTickCountSource([]() -> pl::u32 { return 12345; });
    EXPECT_EQ(pl::GetTickCount(), 12345u);
    // A null source puts the real counter back for later tests.
    pl::SetTickCountSource(nullptr);
    EXPECT_NE(pl::GetTickCount(), 12345u);
}

}  // namespace
