#include "view/cellastampa.h"

#include "platform/headless/headlessdc.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A printout as far as its cells need one: the printing form and one row style.
class Printout : public TabDatiStampaBase {
public:
    explicit Printout(pl::TDC& dc) : m_drawing(dc, true, 100), m_style(dc, 0, "Arial", 100) {}
    const StileBase& GetDrawing() const override { return m_drawing; }
    StileRiga* GetStyle(int) override { return &m_style; }
    int GetLanguage() const override { return 0; }

private:
    StileBase m_drawing;
    StileRiga m_style;
};

bool HasColour(const pl::PixelImage& image, pl::TColor c) {
    for (pl::u32 p : image.pixels)
        if (p == c.Value()) return true;
    return false;
}

TEST(CellaNormStampa, ANegativeAmountPrintsRedUnlessInBlackAndWhite) {
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.SetDecimalFormat(2, true);
    const pl::TColor red(255, 0, 0);
    for (bool blackAndWhite : {false, true}) {
        pl::PixelImage image(300, 80);
        pl::HeadlessDC dc(image, pl::HeadlessDC::PrinterPpi);
        Printout printout(dc);
        CellaNormStampa painter(&printout);
        painter.blackAndWhite = blackAndWhite;
        painter.SetFieldDef(&amount);
        painter.SetText("-12.5");
        painter.SetBounds(0, 0, 300, 80);
        painter.Draw(dc);
        EXPECT_EQ(HasColour(image, red), !blackAndWhite);
        EXPECT_EQ(HasColour(image, pl::TColor::Black), blackAndWhite);
    }
}

TEST(CellaNormStampa, ALineTooWideLosesCharactersOnTheSideAwayFromItsAlignment) {
    pl::PixelImage image(400, 80);
    pl::HeadlessDC dc(image);
    Printout printout(dc);
    const int w = dc.GetTextExtent("x").cx;
    // "ab cdefghi" in a cell six characters wide: left keeps "ab cde" (written from 2),
    // right keeps "defghi" (from -1), centre drops from the end first and keeps " cdefg"
    // (from -1, so its ink begins after the blank).
    struct Caso {
        int alignment;
        int firstInk;
        int blankAt;
    };
    const Caso casi[] = {
        {CellaBase::Sinistra, 2, 2 + 2 * w},
        {CellaBase::Destra, 0, -1},
        {CellaBase::Centro, w - 1, -1 + 0 * w},
    };
    for (const Caso& k : casi) {
        image = pl::PixelImage(400, 80);
        CellaNormStampa painter(&printout);
        painter.SetAlignment(k.alignment);
        painter.SetBounds(0, 0, 6 * w, 40);
        painter.DrawLine(dc, "ab cdefghi", 10);
        auto inkIn = [&](int x) {
            for (int y = 0; y < 80; ++y)
                if (image.At(x, y) == pl::TColor::Black) return true;
            return false;
        };
        int first = -1, last = -1;
        for (int x = 0; x < 400; ++x)
            if (inkIn(x)) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_EQ(first, k.firstInk) << k.alignment;
        EXPECT_LT(last, 6 * w + 2) << k.alignment;  // it fits now
        if (k.blankAt >= 0) { EXPECT_FALSE(inkIn(k.blankAt + 3)) << k.alignment; }
    }
}

}  // namespace
