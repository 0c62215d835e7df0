#include "platform/drawtext.h"

#include "platform/headless/headlessdc.h"

#include <gtest/gtest.h>

namespace {

// The headless font of height -10 is 12 high and 5 wide per character.
pl::HeadlessDC Dc(pl::PixelImage& image) {
    pl::HeadlessDC dc(image);
    dc.SelectObject(pl::TFont("Arial", -10));
    return dc;
}

TEST(BreakTextLines, WordsWrapWhereTheExtentPassesTheWidth) {
    pl::PixelImage image(200, 100);
    pl::HeadlessDC dc = Dc(image);
    struct Case {
        const char* text;
        int width;
        pl::u32 format;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one two three", 40, pl::DT_WORDBREAK, {"one two", "three"}},    // 7 chars = 35 px
        {"one two three", 34, pl::DT_WORDBREAK, {"one", "two", "three"}},
        {"extraordinary x", 20, pl::DT_WORDBREAK, {"extraordinary", "x"}},  // a long word stays whole
        {"a\r\nb\nc", 100, 0, {"a", "b", "c"}},
        {"one two three", 10, 0, {"one two three"}},                       // no breaking asked
        {"&File && more", 200, 0, {"File & more"}},
        {"&File", 200, pl::DT_NOPREFIX, {"&File"}},
        {"a\nb", 200, pl::DT_SINGLELINE | pl::DT_NOPREFIX, {"a\nb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pl::BreakTextLines(dc, c.text, c.width, c.format), c.lines) << c.text << " in " << c.width;
}

TEST(DrawText, CalcRectMeasuresAndAlignmentPlacesTheText) {
    pl::PixelImage image(200, 100);
    pl::HeadlessDC dc = Dc(image);
    pl::TRect r(10, 10, 50, 10);
    EXPECT_EQ(pl::DrawText(dc, "one two three", r, pl::DT_WORDBREAK | pl::DT_CALCRECT), 24);
    EXPECT_EQ(r, pl::TRect(10, 10, 45, 34));
    EXPECT_EQ(image.At(12, 15), pl::TColor::White);  // measuring draws nothing

    pl::TRect box(0, 0, 100, 30);
    dc.SetBkMode(pl::TRANSPARENT);
    pl::DrawText(dc, "ab", box, pl::DT_RIGHT | pl::DT_SINGLELINE | pl::DT_VCENTER);
    // "ab" is 10 px wide at the right edge, its line of 12 px centred in 30.
    EXPECT_EQ(image.At(91, 15), pl::TColor::Black);
    EXPECT_EQ(image.At(89, 15), pl::TColor::White);
    EXPECT_EQ(image.At(91, 8), pl::TColor::White);
}

TEST(DrawText, AnEllipsisEndsWhatDoesNotFit) {
    pl::PixelImage image(200, 100);
    pl::HeadlessDC dc = Dc(image);
    pl::TRect box(0, 0, 40, 12);
    dc.SetBkMode(pl::TRANSPARENT);
    pl::DrawText(dc, "abcdefghij", box, pl::DT_SINGLELINE | pl::DT_END_ELLIPSIS);
    // "abcde..." is 8 characters, 40 px: the last dot's box ends at 39.
    EXPECT_EQ(image.At(37, 8), pl::TColor::Black);
    EXPECT_EQ(image.At(40, 8), pl::TColor::White);
}

}  // namespace
