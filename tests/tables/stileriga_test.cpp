/*
 * Pins down how a style number becomes a font, a line height and HTML tags, and how a list keeps
 * the styles made. The number holds a size code in tenths of a point, plus 0x400 for bold and
 * 0x800 for italic; a remainder that is no known code counts as 0, which gives 10 points.
 * StileRiga normalises the number before it makes its font, and the list files the style under
 * that normalised number. The devices are headless with a chosen resolution, so the expected
 * heights can be worked out exactly.
 */
#include "tables/stileriga.h"

#include "platform/headless/headlessdc.h"
#include "platform/scopedinstall.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleNumber, SizeCodesAndBitsNormalise) {
    struct Case {
        int style, size;
        bool bold, italic;
        int normalised;
    };
    // The size is what is left once the bold and italic bits are taken off, and it has to be a
    // known code: 0x1000 | 120 leaves 0x1078, which is none, so the size reads 0. The bold bit in
    // the last case survives the same stray bit.
    const Case cases[] = {
        {0, 0, false, false, 0},
        {100, 100, false, false, 100},
        {90, 0, false, false, 0},
        {0x400, 0, true, false, 0x400},
        {0x400 | 0x800 | 140, 140, true, true, 0x400 | 0x800 | 140},
        {0x800 | 80, 80, false, true, 0x800 | 80},
        {0x1000 | 120, 0, false, false, 0},      // a stray bit spoils the size code
        {0x1000 | 0x400, 0, true, false, 0x400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetStyleSize(c.style), c.size) << std::hex << c.style;
        EXPECT_EQ(IsStyleBold(c.style), c.bold) << std::hex << c.style;
        EXPECT_EQ(IsStyleItalic(c.style), c.italic) << std::hex << c.style;
        EXPECT_EQ(NormaliseStyleNumber(c.style), c.normalised) << std::hex << c.style;
    }
    // 90 is no size code, so just the bold bit is left.
    EXPECT_EQ(MakeStyleNumber(90, true, false), 0x400);
    EXPECT_EQ(MakeStyleNumber(120, false, true), 120 | 0x800);
    EXPECT_EQ(BoldStyleNumber(), 0x400);
}

TEST(StyleNumber, HtmlTagsOpenAndCloseInOrder) {
    struct Case {
        int style;
        bool negative;
        const char* open;
        const char* close;
    };
    // FONT is outermost, then B, then EM, and the closing tags run backwards. Sizes 0 and 100
    // write no SIZE; a negative without a size still opens FONT, and the two blanks in that tag
    // are part of the expected text.
    const Case cases[] = {
        {0x400 | 120, false, "<FONT SIZE=4><B>", "</B></FONT>"},
        {0, true, "<FONT  COLOR=\"RED\">", "</FONT>"},
        {0, false, "", ""},
        {100 | 0x800, false, "<EM>", "</EM>"},
        {80 | 0x400 | 0x800, true, "<FONT SIZE=2 COLOR=\"RED\"><B><EM>", "</B></EM></FONT>"},
        {140, false, "<FONT SIZE=6>", "</FONT>"},
    };
    for (const Case& c : cases) {
        // Both strings start with text in them, so a tag function that appended, or left the
        // string alone when there is no tag, would fail.
        CStringA open("stale"), close("stale");
        GetStyleHtmlOpenTags(open, c.style, c.negative);
        GetStyleHtmlCloseTags(close, c.style, c.negative);
        EXPECT_STREQ(open.CStr(), c.open) << std::hex << c.style << " " << c.negative;
        EXPECT_STREQ(close.CStr(), c.close) << std::hex << c.style << " " << c.negative;
    }
}

TEST(PointsToLogicalHeight, TruncatesTheCharacterHeightTowardZero) {
    // The height is points * dpi / 72 * percent / 100, negated: 10 * 96 / 72 is 13.33, so -13. A
    // device of 0 dpi gives the points back, positive.
    pl::HeadlessDC screen(96), printer(600), blind(0);
    EXPECT_EQ(PointsToLogicalHeight(10, screen, 100), -13);
    EXPECT_EQ(PointsToLogicalHeight(10, printer, 100), -83);
    // A percentage of zero or less counts as 100.
    EXPECT_EQ(PointsToLogicalHeight(10, screen, 0), -13);
    EXPECT_EQ(PointsToLogicalHeight(10, screen, -50), -13);
    // Truncation comes once, at the end: 13.33 * 1.5 is 20, while cutting to 13 first would end at
    // 19.
    EXPECT_EQ(PointsToLogicalHeight(10, screen, 150), -20);
    EXPECT_EQ(PointsToLogicalHeight(72, screen, 100), -96);
    EXPECT_EQ(PointsToLogicalHeight(9, printer, 50), -37);
    EXPECT_EQ(PointsToLogicalHeight(10, blind, 100), 10);
    EXPECT_EQ(PointsToScreenHeight(10, 100), -13);
}

TEST(StileRiga, FontFollowsTheStyleAndTheLineHeightItsMetrics) {
    pl::HeadlessDC screen(96);
    // 120 is 12 points, and 12 * 96 / 72 is exactly 16.
    StileRiga style(screen, 120 | 0x400, "Arial", 100);
    EXPECT_EQ(style.GetStyleNumber(), 120 | 0x400);
    const pl::TLogFont& f = style.GetFont().GetObject();
    EXPECT_EQ(f.lfHeight, -16);
    EXPECT_EQ(f.lfWeight, pl::FW_BOLD);
    EXPECT_EQ(f.lfItalic, 0);
    EXPECT_EQ(f.lfPitchAndFamily, pl::FF_SWISS | pl::VARIABLE_PITCH);
    EXPECT_EQ(f.lfCharSet, pl::DEFAULT_CHARSET);
    EXPECT_STREQ(f.lfFaceName, "Arial");
    // Headless: character height 16, internal leading 3, tmHeight 19, external leading 2.
    EXPECT_EQ(style.GetLineHeight(), 19 + 2 + 2);
    // Measuring leaves the device's font as it was.
    EXPECT_STREQ(screen.GetSelectedFont().lfFaceName, "System");

    StileRiga stray(screen, 120 | 0x800 | 0x1000, "Arial", 100);  // a stray bit: 10 points
    EXPECT_EQ(stray.GetStyleNumber(), 0x800);
    EXPECT_EQ(stray.GetFont().GetObject().lfHeight, -13);
    EXPECT_EQ(stray.GetFont().GetObject().lfItalic, 1);
    EXPECT_EQ(stray.GetFont().GetObject().lfWeight, pl::FW_NORMAL);
    // 77 is no size code, so the font falls back to 10 points, 13 high, with a smaller tmHeight
    // and leading; the last 2 is the same fixed addition as above.
    StileRiga plain(screen, 77, "Arial", 100);
    EXPECT_EQ(plain.GetLineHeight(), 15 + 1 + 2);
}

TEST(StiliList, CreatingAStyleAgainReplacesItNewestFirst) {
    pl::HeadlessDC screen(96);
    StiliList list;
    StileRiga& first = list.CreateStyle(screen, 0x400, "Arial", 100);
    EXPECT_EQ(&first, list.FindStyle(0x400));
    list.CreateStyle(screen, 80, "Arial", 100);
    // The stray 0x1000 is dropped, so this replaces the first 0x400 style and the count stays at
    // 2. At 200 percent 13.33 becomes 26.67, hence -26.
    StileRiga& again = list.CreateStyle(screen, 0x400 | 0x1000, "Arial", 200);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindStyle(0x400), &again);
    EXPECT_EQ(again.GetFont().GetObject().lfHeight, -26);
    EXPECT_EQ(list.FindStyle(120), nullptr);
    EXPECT_TRUE(list.RemoveStyle(80));
    EXPECT_FALSE(list.RemoveStyle(80));
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(list.FindStyle(0x400), nullptr);
}

}  // namespace

TEST(GetRowStyle, MadeOnceOnTheScreenWhenTheProgramHasItsRowStyles) {
    EXPECT_EQ(GetRowStyle(100), nullptr);  // none installed
    StiliList styles;
    // Declared after the list, so it is destroyed before the list it points to.
    ScopedInstall<StiliList> installed(&styles);
    StileRiga* made = GetRowStyle(120 | 0x400);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetStyleNumber(), 120 | 0x400);
    EXPECT_EQ(GetRowStyle(120 | 0x400), made);  // found, not made again
    EXPECT_EQ(styles.Count(), 1);
    EXPECT_NE(GetRowStyle(100), made);
    EXPECT_EQ(styles.Count(), 2);
}
