// Measuring text on the Qt host: a DC adds the characters' advances where it can, and must
// give what Qt's own text layout gives for the font it draws with, or cells would wrap and
// align text apart from how it is drawn.
#include "platform/gdi.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qttext.h"
#include "support/qtenvironment.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <random>
#include <string>
#include <vector>

namespace {

struct Face {
    const char* name;
    int height, weight;
    bool italic;
};

// The program's faces: the grid's, the bars', the fixed one, at sizes the zoom gives.
const Face kFaces[] = {
    {"Arial", -13, pl::FW_NORMAL, false},  {"Arial", -16, pl::FW_BOLD, false},
    {"Arial", -11, pl::FW_NORMAL, true},   {"MS Sans Serif", -12, pl::FW_NORMAL, false},
    {"Courier New", -13, pl::FW_NORMAL, false}, {"Times New Roman", 19, pl::FW_BOLD, true},
};

std::vector<std::string> Texts() {
    std::vector<std::string> texts = {"", " ", "Insurance premium 7", "AVATAR Te To Wa fi ffl",
                                      "1,234,567.89", "-0.05", "12/31/2024", "\xC0\xE9\xF1\xFC\xDF",
                                      "a\tb", "soft\xADhyphen", "end  "};
    for (int b = 0x20; b <= 0xFF; ++b) texts.emplace_back(3, static_cast<char>(b));
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        std::string s(1 + rng() % 40, ' ');
        for (char& c : s) c = static_cast<char>(0x20 + rng() % 0xE0);
        texts.push_back(s);
    }
    return texts;
}

TEST(MeasureOnQt, ATextIsAsWideAsQtsLayoutMakesItInEveryFace) {
    std::unique_ptr<pl::TDC> dc = pl::CreateScreenDC();
    ASSERT_NE(dc, nullptr);
    const std::vector<std::string> texts = Texts();
    for (const Face& face : kFaces) {
        pl::TLogFont lf;
        lf.SetFaceName(face.name);
        lf.lfHeight = face.height;
        lf.lfWeight = face.weight;
        lf.lfItalic = face.italic ? 1 : 0;
        const QFontMetrics qt(pl::qt::FontFor(lf));
        dc->SelectObject(pl::TFont(lf));
        // Twice: the second time from what the first kept.
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& text : texts) {
                const pl::TSize size = dc->GetTextExtent(text);
                EXPECT_EQ(size.cx, qt.horizontalAdvance(pl::qt::ToQ(text)))
                    << face.name << " " << face.height << " '" << text << "'";
                EXPECT_EQ(size.cy, qt.height());
            }
        dc->RestoreFont();
    }
}

// A cell selects its row's font and lets it go again: what one font kept never measures
// with another.
TEST(MeasureOnQt, FontsTakenInTurnEachMeasureWithTheirOwn) {
    std::unique_ptr<pl::TDC> dc = pl::CreateScreenDC();
    ASSERT_NE(dc, nullptr);
    pl::TLogFont small, large;
    small.SetFaceName("Arial");
    small.lfHeight = -10;
    large = small;
    large.lfHeight = -24;
    const std::string text = "Payment 1234";
    const int narrow = QFontMetrics(pl::qt::FontFor(small)).horizontalAdvance(pl::qt::ToQ(text));
    const int wide = QFontMetrics(pl::qt::FontFor(large)).horizontalAdvance(pl::qt::ToQ(text));
    ASSERT_LT(narrow, wide);
    for (int i = 0; i < 3; ++i) {
        dc->SelectObject(pl::TFont(small));
        EXPECT_EQ(dc->GetTextExtent(text).cx, narrow);
        dc->SelectObject(pl::TFont(large));
        EXPECT_EQ(dc->GetTextExtent(text).cx, wide);
        dc->RestoreFont();
        EXPECT_EQ(dc->GetTextExtent(text).cx, narrow);
        dc->RestoreFont();
    }
}

}  // namespace
