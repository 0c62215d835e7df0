/*
 * Checks the factor that turns tenths of a millimetre into pixels, on both axes of headless
 * devices with a chosen resolution.
 */
#include "tables/pixelspertenthmm.h"

#include "platform/headless/headlessdc.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelsPerTenthMm, FollowsTheResolutionAtAPercent) {
    // 600 dots per inch spread over 254 tenths of a millimetre give about 2.3622 pixels.
    const pl::HeadlessDC printer(600);
    struct Case { long double percent, expected; };
    const Case cases[] = {
        {100, 600 / 254.0L},
        {80, 600 / 254.0L * 80 / 100},  // 1.8898...
        {0, 600 / 254.0L},              // no percent: as 100
        {-60, 600 / 254.0L},            // a bad zoom must not turn widths negative
    };
    for (const Case& c : cases) {
        // The comparison is exact, so the function has to divide and multiply in the order of the
        // table; another order may differ in the last bit.
        EXPECT_EQ(PixelsPerTenthMmX(printer, c.percent), c.expected) << static_cast<double>(c.percent);
        EXPECT_EQ(PixelsPerTenthMmY(printer, c.percent), c.expected) << static_cast<double>(c.percent);
    }
    EXPECT_NEAR(static_cast<double>(PixelsPerTenthMmX(printer, 80)), 1.8898, 0.0001);
}

TEST(PixelsPerTenthMm, ADeviceWithoutResolutionGivesOne) {
    const pl::HeadlessDC none(0);
    for (long double percent : {0.0L, 80.0L, -50.0L}) {
        EXPECT_EQ(PixelsPerTenthMmX(none, percent), 1.0L);
        EXPECT_EQ(PixelsPerTenthMmY(none, percent), 1.0L);
    }
}

}  // namespace
