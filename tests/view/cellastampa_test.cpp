#include "view/cellastampa.h"

#include "platform/displaylist.h"
#include "platform/headless/headlessdc.h"
#include "platform/printer.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

#include <algorithm>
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

struct Printed {
    std::string text;
    int x;
};

// The virtual printer's context, keeping what is drawn on it, with a printout on it.
struct PrinterPage {
    pl::PrinterSettings a4;
    pl::RecordingDC dc{a4.Caps(), std::make_unique<pl::HeadlessDC>(pl::HeadlessDC::PrinterPpi)};
    Printout printout{dc};

    // The margin a printed cell keeps on each side: a tenth of its line height, at least 2.
    int Margin() { return std::max(2, printout.GetStyle(0)->GetLineHeight() / 10); }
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

TEST(CellaNormStampa, ALineTooWideLosesCharactersOnTheSideAwayFromItsAlignment) {
    PrinterPage page;
    const int c = page.CharWidth(), m = page.Margin();
    ASSERT_GT(m, 2);  // at the printer's resolution the margin is more than the least
    // "ab cdefghi" where six characters fit inside the margins: left keeps "ab cde", right
    // "defghi", centre drops from the end first and keeps " cdefg"; each stands inside them.
    using A = CellaBase;
    struct Caso {
        int alignment;
        std::string printed;
    };
    const Caso casi[] = {{A::Sinistra, "ab cde"}, {A::Destra, "defghi"}, {A::Centro, " cdefg"}};
    for (const Caso& k : casi) {
        const std::vector<Printed> out =
            page.Cell(nullptr, "ab cdefghi", 6 * c + 2 * m, k.alignment);
        ASSERT_EQ(out.size(), 1u) << k.alignment;
        EXPECT_EQ(out[0].text, k.printed) << k.alignment;
        EXPECT_EQ(out[0].x, 100 + m) << k.alignment;
    }
    // One pixel less and each loses one more character.
    for (const Caso& k : casi) {
        const std::vector<Printed> out =
            page.Cell(nullptr, "ab cdefghi", 6 * c + 2 * m - 1, k.alignment);
        ASSERT_EQ(out.size(), 1u) << k.alignment;
        EXPECT_EQ(out[0].text.size(), 5u) << k.alignment;
    }
}

TEST(CellaNormStampa, BlanksAtTheEndTakeNoRoomOnPaper) {
    // A header such as "Debit A/C " where only its letters fit inside the margins: whole on
    // one line, and a right-aligned one ends at the margin.
    PrinterPage page;
    const int c = page.CharWidth(), m = page.Margin();
    for (int alignment : {CellaBase::Sinistra, CellaBase::Destra}) {
        const std::vector<Printed> out = page.Cell(nullptr, "ab cd ", 5 * c + 2 * m, alignment);
        ASSERT_EQ(out.size(), 1u) << alignment;
        EXPECT_EQ(out[0].text, "ab cd") << alignment;
        EXPECT_EQ(out[0].x, 100 + m) << alignment;
    }
}

TEST(CellaNormStampa, AFigureWiderThanItsCellPrintsAsAFillMarkWhereADescriptionLosesCharacters) {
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
        int characters;  // the room inside the margins: that many characters
        int lessPixels;  // less that many pixels
        int alignment;
        std::string printed;
    };
    const std::string marks(13, '#');
    const Caso casi[] = {
        // A line as wide as the room prints whole, whatever its alignment.
        {&amount, "122939655.65", 14, 0, A::Destra, figure},
        {&amount, "122939655.65", 14, 0, A::Sinistra, figure},
        {&amount, "122939655.65", 14, 0, A::Centro, figure},
        // One pixel less: 13 marks, never the figure short of its first digit.
        {&amount, "122939655.65", 14, 1, A::Destra, marks},
        {&amount, "122939655.65", 14, 1, A::Sinistra, marks},
        {&amount, "122939655.65", 14, 1, A::Centro, marks},
        // A six-digit number in room for five, as a number or as a document number's text;
        // a description loses its end.
        {&number, "999555", 5, 0, A::Centro, "#####"},
        {&text, "999555", 5, 0, A::Centro, "#####"},
        {&text, "999555", 5, 0, A::Destra, "#####"},
        {&text, "Rent 2024", 5, 0, A::Sinistra, "Rent "},
    };
    PrinterPage page;
    const int c = page.CharWidth(), m = page.Margin();
    ASSERT_GT(c, 1);
    for (const Caso& k : casi) {
        const int width = k.characters * c - k.lessPixels + 2 * m;
        const std::vector<Printed> out = page.Cell(k.def, k.value, width, k.alignment);
        ASSERT_EQ(out.size(), 1u) << k.value << " in " << width;
        EXPECT_EQ(out[0].text, k.printed) << k.value << " in " << width << ", " << k.alignment;
        // Inside the margins, at the side of its alignment or in the middle.
        const int w = static_cast<int>(k.printed.size()) * c;
        const int x = k.alignment == A::Sinistra ? 100 + m
                      : k.alignment == A::Destra ? 100 + width - m - w
                                                 : 100 + (width - w) / 2;
        EXPECT_EQ(out[0].x, x) << k.value << " in " << width << ", " << k.alignment;
    }
    // Narrower than one mark inside the margins: nothing at all.
    EXPECT_TRUE(page.Cell(&amount, "122939655.65", c - 1 + 2 * m, A::Destra).empty());
}

}  // namespace
