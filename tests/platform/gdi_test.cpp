/*
 * Checks the headless device context, the logical font, the system colours and the creation of a
 * screen context through the installed host. Text metrics are computed from the font height alone,
 * plus the weight for the width, so the tests can expect exact numbers. Colours and host are
 * shared by the whole process.
 */
#include "platform/gdi.h"

#include "platform/headless/headlessdc.h"
#include "platform/scopedinstall.h"

#include <gtest/gtest.h>

namespace {

// A negative height leaves out the internal leading: -13 gives 13 + 2 = 15. A positive one is the
// whole cell, so 24 stays 24 with 4 of leading inside. Height 0 measures like -16, and bold adds
// one pixel of width, 9 instead of 8.
TEST(HeadlessDC, MetricsFollowTheFontHeightByFixedRules) {
    struct Case {
        int height, weight;
        int tmHeight, internal, ascent, external, average;
    };
    const Case cases[] = {
        {-13, pl::FW_NORMAL, 15, 2, 12, 1, 6},
        {-83, pl::FW_NORMAL, 99, 16, 79, 12, 40},
        {-16, pl::FW_BOLD, 19, 3, 15, 2, 9},
        {24, pl::FW_NORMAL, 24, 4, 19, 3, 10},
        {0, pl::FW_NORMAL, 19, 3, 15, 2, 8},
    };
    for (const Case& c : cases) {
        pl::TLogFont f;
        f.lfHeight = c.height;
        f.lfWeight = c.weight;
        pl::TTextMetric m = pl::HeadlessDC::MetricsFor(f);
        EXPECT_EQ(m.tmHeight, c.tmHeight) << c.height;
        EXPECT_EQ(m.tmInternalLeading, c.internal) << c.height;
        EXPECT_EQ(m.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight) << c.height;
        EXPECT_EQ(m.tmExternalLeading, c.external) << c.height;
        EXPECT_EQ(m.tmAveCharWidth, c.average) << c.height;
    }
}

TEST(HeadlessDC, SelectedFontMeasuresUntilRestored) {
    pl::HeadlessDC dc(600);
    EXPECT_EQ(dc.GetDeviceCaps(pl::LOGPIXELSY), 600);
    EXPECT_EQ(dc.GetDeviceCaps(pl::LOGPIXELSX), 600);
    dc.SelectObject(pl::TFont("Arial", -13));
    // Four characters of 6 px make 24, and the line is 15 high. The 600 dpi of the device do not
    // scale a font height given in pixels.
    EXPECT_EQ(dc.GetTextExtent("abcd", 4), pl::TSize(24, 15));
    dc.RestoreFont();
    dc.RestoreFont();  // never below the device's own font
    EXPECT_STREQ(dc.GetSelectedFont().lfFaceName, "System");
}

// The limit leaves room for the terminating zero in a field of 32 characters. A null name clears
// the field.
TEST(TLogFont, FaceNameIsCutToThirtyOneCharacters) {
    pl::TLogFont f;
    f.SetFaceName("A face name that is much longer than thirty-one characters");
    EXPECT_EQ(std::strlen(f.lfFaceName), 31u);
    f.SetFaceName(nullptr);
    EXPECT_STREQ(f.lfFaceName, "");
}

TEST(SysColors, ClassicSchemeUntilChanged) {
    EXPECT_EQ(pl::GetSysColor(pl::COLOR_WINDOW), pl::TColor::White);
    EXPECT_EQ(pl::GetSysColor(pl::COLOR_BTNSHADOW), pl::TColor(128, 128, 128));
    pl::SetSysColor(pl::COLOR_WINDOW, pl::TColor(1, 2, 3));
    EXPECT_EQ(pl::GetSysColor(pl::COLOR_WINDOW).Blue(), 3);
    pl::ResetSysColors();
    EXPECT_EQ(pl::GetSysColor(pl::COLOR_WINDOW), pl::TColor::White);
    // An index outside the scheme answers black instead of failing.
    EXPECT_EQ(pl::GetSysColor(999), pl::TColor::Black);
}

TEST(ScreenDC, EveryTestHasTheHeadlessScreen) {
    std::unique_ptr<pl::TDC> screen = pl::CreateScreenDC();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetDeviceCaps(pl::LOGPIXELSY), 96);
}

// A caller has to expect null here, since the context comes from the host.
TEST(ScreenDC, WithoutAHostThereIsNoScreen) {
    ScopedInstall<pl::GdiHost> none(static_cast<pl::GdiHost*>(nullptr));
    EXPECT_EQ(pl::CreateScreenDC(), nullptr);
}

}  // namespace
