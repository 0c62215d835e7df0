#include "view/cellastampa.h"

#include "platform/displaylist.h"
#include "platform/headless/headlessdc.h"
#include "platform/printer.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A printout as far as its cells need one: the printing form and one row style.
class Printout : public TabDatiStampaBase {
public:
    explicit Printout(pl::TDC& dc, int zoom = 100)
        : m_drawing(dc, true, zoom), m_style(dc, 0, "Arial", zoom) {}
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

// The virtual printer's context, keeping what is drawn on it, with a printout on it at a zoom.
struct PrinterPage {
    explicit PrinterPage(int percent = 100) : printout(dc, percent), zoom(percent) {}

    pl::PrinterSettings a4;
    pl::RecordingDC dc{a4.Caps(), std::make_unique<pl::HeadlessDC>(pl::HeadlessDC::PrinterPpi)};
    Printout printout;
    int zoom;

    // The room a printed cell keeps free on each side: half a blank of the print's font,
    // rounded up; every character is as wide as a blank on the test host.
    int Margin() { return (CharWidth() + 1) / 2; }
    // Every character of the row style's font is this wide on the test host.
    int CharWidth() {
        dc.SelectObject(printout.GetStyle(0)->GetFont());
        const int c = dc.GetTextExtent("#").cx;
        dc.RestoreFont();
        return c;
    }
    // One printed cell from x 100 to 100 + width, and what it wrote; lines above 1 make it a
    // wrapping cell, or a column header's.
    std::vector<Printed> Cell(const TipoDefCampo* def, const char* value, int width, int alignment,
                              int lines = 0, bool heading = false) {
        dc.TakePage();
        CellaNormStampa painter(&printout);
        painter.heading = heading;
        painter.SetFieldDef(def);
        painter.SetText(value);
        painter.SetAlignment(alignment);
        painter.SetMultiLine(lines > 1);
        painter.SetLines(lines);
        painter.SetBounds(100, 0, 100 + width, 600);
        painter.Draw(dc);
        std::vector<Printed> out;
        for (const pl::DisplayOp& op : dc.CurrentPage().Ops())
            if (op.kind == pl::DisplayOp::Kind::Text) out.push_back({op.text, op.p.x});
        return out;
    }
};

TEST(CellaNormStampa, ALineTooWideLosesCharactersOnTheSideAwayFromItsAlignmentAndShowsWhere) {
    PrinterPage page;
    const int c = page.CharWidth(), m = page.Margin();
    // "ab cdefghi" where six characters fit inside the margins: left and centre keep "ab cd"
    // and mark its end, right keeps "efghi" and marks its start; each stands inside the
    // margins.
    using A = CellaBase;
    const std::string mark(1, A::kCutMark);
    struct Caso {
        int alignment;
        std::string printed;
    };
    const Caso casi[] = {
        {A::Sinistra, "ab cd" + mark}, {A::Destra, mark + "efghi"}, {A::Centro, "ab cd" + mark}};
    for (const Caso& k : casi) {
        const std::vector<Printed> out =
            page.Cell(nullptr, "ab cdefghi", 6 * c + 2 * m, k.alignment);
        ASSERT_EQ(out.size(), 1u) << k.alignment;
        EXPECT_EQ(out[0].text, k.printed) << k.alignment;
        EXPECT_EQ(out[0].x, 100 + m) << k.alignment;
    }
    // As wide as the room, the line prints whole.
    for (const Caso& k : casi) {
        const std::vector<Printed> out =
            page.Cell(nullptr, "ab cdefghi", 10 * c + 2 * m, k.alignment);
        ASSERT_EQ(out.size(), 1u) << k.alignment;
        EXPECT_EQ(out[0].text, "ab cdefghi") << k.alignment;
    }
}

TEST(CellaNormStampa, ACentredDocumentCodeKeepsTheLetterItStartsWithAndIsMarkedAtItsEnd) {
    // "A12345678" in the centred Doc column, room for seven characters.
    TipoDefCampo text(TipoDefCampo::Text);
    PrinterPage page;
    const int c = page.CharWidth(), m = page.Margin();
    const std::vector<Printed> out =
        page.Cell(&text, "A12345678", 7 * c + 2 * m, CellaBase::Centro);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, "A12345" + std::string(1, CellaBase::kCutMark));
}

TEST(CellaNormStampa, NeighboursArePartedByAWordSpaceOfThePrintsFontAndAValueThatFitsPrintsWhole) {
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.SetDecimalFormat(2, true);
    CStringA shown("-999999999.99");
    amount.ApplyFormat(shown, CStringA(), 0);
    const std::string figure(shown.View());
    for (int zoom : {100, 60, 130}) {
        PrinterPage page(zoom);
        const int c = page.CharWidth();
        page.dc.SelectObject(page.printout.GetStyle(0)->GetFont());
        const int space = page.dc.GetTextExtent(" ").cx;
        page.dc.RestoreFont();
        ASSERT_GT(space, 1) << zoom;
        // A right-aligned figure and a left-aligned text in the next cell, each as wide as
        // its cell allows: they stand a word space apart, at most a pixel more.
        const int width = static_cast<int>(figure.size()) * c + space + 1;
        const std::vector<Printed> left =
            page.Cell(&amount, "-999999999.99", width, CellaBase::Destra);
        ASSERT_EQ(left.size(), 1u) << zoom;
        EXPECT_EQ(left[0].text, figure) << zoom;
        const int leftEnd = left[0].x + static_cast<int>(figure.size()) * c;
        std::vector<Printed> right = page.Cell(nullptr, "Office", width, CellaBase::Sinistra);
        ASSERT_EQ(right.size(), 1u) << zoom;
        const int rightStart = right[0].x + width;  // the cell drawn one cell further on
        EXPECT_GE(rightStart - leftEnd, space) << zoom;
        EXPECT_LE(rightStart - leftEnd, space + 1) << zoom;
        // One pixel less and the figure no longer fits beside the gap.
        const std::vector<Printed> narrower =
            page.Cell(&amount, "-999999999.99", width - 2, CellaBase::Destra);
        ASSERT_EQ(narrower.size(), 1u) << zoom;
        EXPECT_EQ(narrower[0].text.find_first_not_of('#'), std::string::npos) << zoom;
    }
}

TEST(CellaNormStampa, AColumnHeaderBreaksBetweenWordsOrDatesAndAWordWiderThanItsLineGoesOnBelow) {
    PrinterPage page;
    const int c = page.CharWidth(), m = page.Margin();
    const std::string mark(1, CellaBase::kCutMark);
    using L = std::vector<std::string>;
    struct Caso {
        const char* text;
        int characters;
        L printed;
    };
    const Caso casi[] = {
        {"Credit A/C ", 8, {"Credit", "A/C"}},
        {"SysCod", 6, {"SysCod"}},
        // A word wider than its line goes on over the next; on the last it is cut.
        {"SysCod", 5, {"SysCo", "d"}},
        {"Credit Amount", 4, {"Cred", "it", "Amo" + mark}},
        // A date never breaks: it stands on a line of its own, marked where cut.
        {"Total 12/31/2025", 6, {"Total", "12/31" + mark}},
        {"Recoverable\n1/5/2025\\12/31/2025", 11, {"Recoverable", "1/5/2025\\", "12/31/2025"}},
        // Three lines are all a header has: the last shows that more was left.
        {"a b c d", 2, {"a", "b", "c" + mark}},
    };
    for (const Caso& k : casi) {
        const int width = k.characters * c + 2 * m;
        L printed;
        for (const Printed& p : page.Cell(nullptr, k.text, width, CellaBase::Destra, 3, true))
            printed.push_back(p.text);
        EXPECT_EQ(printed, k.printed) << k.text;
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
        // A six-digit number in room for five is a fill mark; typed as a document number's
        // text it keeps what fits and shows where it was cut, as a description does.
        {&number, "999555", 5, 0, A::Centro, "#####"},
        {&text, "999555", 5, 0, A::Centro, "9995" + std::string(1, A::kCutMark)},
        {&text, "999555", 5, 0, A::Destra, A::kCutMark + std::string("9555")},
        {&text, "Rent 2024", 5, 0, A::Sinistra, std::string("Rent") + A::kCutMark},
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
