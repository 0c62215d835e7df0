#include "view/cellaschermo.h"

#include "platform/headless/headlessdc.h"
#include "support/gridwindow.h"
#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

namespace {

bool HasColour(const pl::PixelImage& image, const pl::TRect& r, pl::TColor c) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (image.At(x, y) == c) return true;
    return false;
}

class Painters : public ::testing::Test {
protected:
    grid::GridWindow gw;  // the program's drawing resources and row styles
    pl::PixelImage image{200, 60};
    pl::HeadlessDC dc{image};
};

TEST_F(Painters, AHeadersWorstNewsDecidesItsTextColour) {
    const pl::TColor red(255, 0, 0), yellow(255, 255, 0);
    const pl::TColor grey = pl::GetSysColor(pl::COLOR_GRAYTEXT),
                     plain = pl::GetSysColor(pl::COLOR_BTNTEXT);
    struct Caso {
        bool red, yellow, grey;
        pl::TColor colour;
    };
    const Caso casi[] = {
        {true, true, true, red},    {true, false, true, red},     {false, true, true, yellow},
        {false, false, true, grey}, {false, false, false, plain},
    };
    for (const Caso& k : casi) {
        image = pl::PixelImage(200, 60);
        CellaTitolo painter(nullptr);
        painter.SetText("123");
        painter.SetBounds(0, 0, 100, 40);
        painter.redText = k.red;
        painter.yellowText = k.yellow;
        painter.greyText = k.grey;
        painter.Draw(dc);
        EXPECT_TRUE(HasColour(image, {0, 0, 100, 40}, k.colour)) << k.red << k.yellow << k.grey;
        EXPECT_EQ(image.At(1, 38), pl::GetSysColor(pl::COLOR_BTNFACE));
    }
}

TEST_F(Painters, ANegativeAmountIsRedAndAPositiveOneInTheTextColour) {
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.SetDecimalFormat(2, true);
    struct Caso {
        const char* value;
        pl::TColor colour;
    };
    for (const Caso k :
         {Caso{"-5", pl::TColor(255, 0, 0)}, Caso{"5", pl::GetSysColor(pl::COLOR_WINDOWTEXT)}}) {
        image = pl::PixelImage(200, 60);
        CellaNormale painter(nullptr);
        painter.SetFieldDef(&amount);
        painter.SetText(k.value);
        painter.SetAlignment(CellaBase::Destra);
        painter.SetBounds(0, 0, 150, 30);
        painter.Draw(dc);
        EXPECT_TRUE(HasColour(image, {0, 0, 150, 29}, k.colour)) << k.value;
    }
}

TEST_F(Painters, AMultiLineCellShowsItsLinesOneBelowTheOther) {
    CellaNormale painter(nullptr);
    painter.SetText("a\nb");  // both would fit on one line
    painter.SetMultiLine(true);
    painter.SetLines(2);
    painter.SetBounds(0, 0, 150, 50);
    const int h = GetRowStyle(0)->GetLineHeight();
    painter.Draw(dc);
    const pl::TColor text = pl::GetSysColor(pl::COLOR_WINDOWTEXT);
    EXPECT_TRUE(HasColour(image, {0, 2, 150, 2 + h}, text));
    EXPECT_TRUE(HasColour(image, {0, 2 + h, 150, 2 + 2 * h}, text));
    EXPECT_FALSE(HasColour(image, {12, 2, 150, 2 + 2 * h}, text));  // a single character each
}

TEST_F(Painters, APageBreakIsADottedLineAlongTheTop) {
    CellaNormale painter(nullptr);
    painter.SetPageBreak(true);
    painter.SetBounds(10, 10, 110, 30);
    painter.Draw(dc);
    const pl::TColor line = pl::GetSysColor(pl::COLOR_BTNSHADOW);
    int marked = 0;
    for (int x = 10; x < 110; ++x) marked += image.At(x, 10) == line ? 1 : 0;
    EXPECT_GT(marked, 20);
    EXPECT_LT(marked, 90);              // dotted, not solid
    EXPECT_EQ(image.At(50, 29), line);  // the grid line along the bottom is solid
}

}  // namespace
