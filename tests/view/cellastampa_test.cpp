#include "view/cellastampa.h"

#include "platform/displaylist.h"
#include "platform/headless/headlessdc.h"
#include "platform/printer.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

struct Printed {
    std::string text;
    int x;
};

// The virtual printer's context, keeping what is drawn on it, with a printout on it.
struct PrinterPage {
    pl::PrinterSettings a4;
    pl::RecordingDC dc{a4.Caps(), std::make_unique<pl::HeadlessDC>(pl::HeadlessDC::PrinterPpi)};
    Printout printout{dc};

    // Every character of the row style's font is this wide on the test host.
    int CharWidth() {
        dc.SelectObject(printout.GetStyle(0)->GetFont());
        const int c = dc.GetTextExtent("#").cx;
        dc.RestoreFont();
        return c;
    }
    // One printed cell from x 100 to 100 + width, and what it wrote.
    std::vector<Printed> Cell(const TipoDefCampo* def, const char* value, int width,
                              int alignment) {
        dc.TakePage();
        CellaNormStampa painter(&printout);
        painter.SetFieldDef(def);
        painter.SetText(value);
        painter.SetAlignment(alignment);
        painter.SetBounds(100, 0, 100 + width, 200);
        painter.Draw(dc);
        std::vector<Printed> out;
        for (const pl::DisplayOp& op : dc.CurrentPage().Ops())
            if (op.kind == pl::DisplayOp::Kind::Text) out.push_back({op.text, op.p.x});
        return out;
    }
};

TEST(CellaNormStampa, AFigureWiderThanItsCellPrintsAsAFillMarkWhereTextLosesCharacters) {
    TipoDefCampo amount(TipoDefCampo::Amount), number(TipoDefCampo::Number),
        text(TipoDefCampo::Text);
    amount.SetDecimalFormat(2, true);
    CStringA total("122939655.65");
    amount.ApplyFormat(total, CStringA(), 0);  // the separators are the regional ones
    const std::string figure(total.View());
    ASSERT_EQ(figure.size(), 14u);
    using A = CellaBase;
    struct Caso {
        const TipoDefCampo* def;
        const char* value;
        int characters;  // the cell's width: that many characters
        int lessPixels;  // less that many pixels
        int alignment;
        std::string printed;
    };
    const std::string marks(13, '#');
    const Caso casi[] = {
        // A line as wide as the cell prints whole, whatever its alignment.
        {&amount, "122939655.65", 14, 0, A::Destra, figure},
        {&amount, "122939655.65", 14, 0, A::Sinistra, figure},
        {&amount, "122939655.65", 14, 0, A::Centro, figure},
        // One pixel less: 13 marks, never the figure short of its first digit.
        {&amount, "122939655.65", 14, 1, A::Destra, marks},
        {&amount, "122939655.65", 14, 1, A::Sinistra, marks},
        {&amount, "122939655.65", 14, 1, A::Centro, marks},
        // A six-digit number in room for five; as text it still loses its last digit.
        {&number, "999555", 5, 0, A::Centro, "#####"},
        {&text, "999555", 5, 0, A::Centro, "99955"},
    };
    PrinterPage page;
    const int c = page.CharWidth();
    ASSERT_GT(c, 1);
    for (const Caso& k : casi) {
        const int width = k.characters * c - k.lessPixels;
        const std::vector<Printed> out = page.Cell(k.def, k.value, width, k.alignment);
        ASSERT_EQ(out.size(), 1u) << k.value << " in " << width;
        EXPECT_EQ(out[0].text, k.printed) << k.value << " in " << width << ", " << k.alignment;
        // Placed as any printed line of that alignment.
        const int w = static_cast<int>(k.printed.size()) * c;
        const int x = k.alignment == A::Sinistra ? 100 + 2
                      : k.alignment == A::Destra ? 100 + width - w - 1
                                                 : width / 2 + 100 - w / 2 - 1;
        EXPECT_EQ(out[0].x, x) << k.value << " in " << width << ", " << k.alignment;
    }
    // Narrower than one mark: nothing at all.
    EXPECT_TRUE(page.Cell(&amount, "122939655.65", c - 1, A::Destra).empty());
}

}  // namespace
