#include "view/cellaschermo.h"

#include "platform/displaylist.h"
#include "platform/headless/headlessdc.h"
#include "support/gridwindow.h"
#include "tables/stilebase.h"
#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// --- figures that do not fit ------------------------------------------------------------------

struct Written {
    std::string text;
    int x, y;
};

// The texts a painter wrote, with where each begins.
std::vector<Written> TextsOf(const pl::DisplayList& page) {
    std::vector<Written> out;
    for (const pl::DisplayOp& op : page.Ops())
        if (op.kind == pl::DisplayOp::Kind::Text) out.push_back({op.text, op.p.x, op.p.y});
    return out;
}

class Figures : public ::testing::Test {
protected:
    Figures() {
        amount.SetDecimalFormat(2, true);
        pl::HeadlessDC measure;
        measure.SelectObject(GetRowStyle(0)->GetFont());
        c = measure.GetTextExtent("#").cx;
    }
    // One data cell from x 10 to 10 + width, drawn on a context that keeps what it writes.
    std::vector<Written> Draw(const TipoDefCampo* def, const char* value, int width,
                              int alignment = CellaBase::Destra, int lines = 0) {
        pl::RecordingDC dc(pl::PrinterCaps{}, std::make_unique<pl::HeadlessDC>());
        CellaNormale painter(nullptr);
        painter.SetFieldDef(def);
        painter.SetText(value);
        painter.SetAlignment(alignment);
        painter.SetMultiLine(lines > 1);
        painter.SetLines(lines);
        painter.SetBounds(10, 0, 10 + width, 40);
        painter.Draw(dc);
        return TextsOf(dc.CurrentPage());
    }

    grid::GridWindow gw;  // the program's row styles
    TipoDefCampo amount{TipoDefCampo::Amount};
    int c = 0;  // every character of the row style's font is this wide on the test host
};

TEST_F(Figures, AFigureThatFitsIsDrawnAsBeforeAndOneTooWideIsAFillMarkInItsPlace) {
    // "1,234.50" is 8 characters. A left or right one needs the 2 pixels on its side as well,
    // a centred one may touch both edges; one pixel less and 7 marks are what fit.
    CStringA shown("1234.50");
    amount.ApplyFormat(shown, CStringA(), 0);  // the separators are the regional ones
    const std::string figure(shown.View());
    ASSERT_EQ(figure.size(), 8u);
    using A = CellaBase;
    struct Caso {
        int alignment;
        int widthLessFigure;  // the cell's width less the figure's, in pixels
        std::string drawn;
    };
    const std::string marks(7, '#');
    const Caso casi[] = {
        {A::Sinistra, 2, figure}, {A::Sinistra, 1, marks}, {A::Destra, 2, figure},
        {A::Destra, 1, marks},    {A::Centro, 0, figure},  {A::Centro, -1, marks},
    };
    for (const Caso& k : casi) {
        const int width = 8 * c + k.widthLessFigure;
        const std::vector<Written> texts = Draw(&amount, "1234.50", width, k.alignment);
        ASSERT_EQ(texts.size(), 1u) << k.alignment << " " << width;
        EXPECT_EQ(texts[0].text, k.drawn) << k.alignment << " " << width;
        // Placed as any text of that alignment: 2 pixels in from its side, or centred.
        const int w = static_cast<int>(k.drawn.size()) * c;
        const int x = k.alignment == A::Sinistra ? 10 + 2
                      : k.alignment == A::Destra ? 10 + width - w - 2
                                                 : 10 + width / 2 - w / 2;
        EXPECT_EQ(texts[0].x, x) << k.alignment << " " << width;
        EXPECT_EQ(texts[0].y, 2);
    }
}

TEST_F(Figures, FiguresAreFillMarkedWhileEveryTypedTextAndYesNoAreMarkedCut) {
    struct Caso {
        u32 type;
        const char* value;
        bool figure;
    };
    const Caso casi[] = {
        {TipoDefCampo::Number, "999555", true},
        {TipoDefCampo::Amount, "122939655.65", true},
        {TipoDefCampo::Date, "20241231", true},
        {TipoDefCampo::Time, "1230", true},
        // Document, account and phone numbers typed as text, whatever their characters: the
        // part that fits tells the reader more than a fill mark.
        {TipoDefCampo::Text, "999555", false},
        {TipoDefCampo::Text, "1000000", false},
        {TipoDefCampo::Text, "2024-12/0017", false},
        {TipoDefCampo::Text, "1'000.50", false},
        {TipoDefCampo::Text, "12 34:56,7+8", false},
        {TipoDefCampo::Text, "1\240000", false},  // with the regional no-break space
        {TipoDefCampo::Text, "0041 22 123 45 67", false},
        {TipoDefCampo::Text, "Rent 2024", false},
        {TipoDefCampo::Text, "A100", false},
        {TipoDefCampo::Text, "12\n34", false},
        {TipoDefCampo::Text, "--- ...", false},
        {TipoDefCampo::TrueFalse, "1", false},
    };
    for (const Caso& k : casi) {
        TipoDefCampo def(k.type);
        def.SetDecimalFormat(2, true);
        CStringA shown(k.value);
        def.ApplyFormat(shown, CStringA(), 0);
        ASSERT_GT(shown.Length(), 2u) << k.value;
        const std::vector<Written> texts = Draw(&def, k.value, 2 * c + 2, CellaBase::Sinistra);
        ASSERT_EQ(texts.size(), 1u) << k.value;
        // A text keeps its first character and shows where it was cut.
        const std::string cut = std::string(1, shown.View()[0]) + CellaBase::kCutMark;
        EXPECT_EQ(texts[0].text, k.figure ? std::string("##") : cut) << k.value;
    }
    // A text that fits is drawn as it is.
    TipoDefCampo text(TipoDefCampo::Text);
    const std::vector<Written> whole = Draw(&text, "999555", 6 * c + 2, CellaBase::Destra);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].text, "999555");
}

TEST_F(Figures, AFigureInAWrappingColumnIsNeverSplitOverLines) {
    // Six characters of room: the amount would break after its comma and its point.
    const int width = 6 * c + 2;
    const std::vector<Written> texts = Draw(&amount, "1234.50", width, CellaBase::Sinistra, 2);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "######");
    EXPECT_EQ(texts[0].y, 2);  // on the first line
    // The same characters typed into a text field wrap, as a description does.
    TipoDefCampo text(TipoDefCampo::Text);
    EXPECT_EQ(Draw(nullptr, "1,234.50", width, CellaBase::Sinistra, 2).size(), 2u);
    EXPECT_EQ(Draw(&text, "1,234.50", width, CellaBase::Sinistra, 2).size(), 2u);
    EXPECT_EQ(Draw(&text, "Rent 2024", width, CellaBase::Sinistra, 2).size(), 2u);
    // A figure that fits is drawn whole on the first line.
    const std::vector<Written> whole = Draw(&amount, "12.50", width, CellaBase::Sinistra, 2);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].text, "12.50");

    // Measuring the row: a figure asks for no more than one line.
    pl::HeadlessDC dc;
    struct Misura {
        const TipoDefCampo* def;
        const char* value;
        int lines;
    };
    for (const Misura& m : {Misura{nullptr, "1,234.50", 2}, Misura{&amount, "1234.50", 0},
                            Misura{&text, "1,234.50", 2}, Misura{&text, "Rent 2024", 2}}) {
        CellaNormale painter(nullptr);
        painter.SetFieldDef(m.def);
        painter.SetText(m.value);
        painter.SetBounds(0, 0, width, 0);
        EXPECT_EQ(painter.CountLines(dc), m.lines) << m.value;
    }
}

TEST_F(Figures, ACellNarrowerThanOneMarkShowsNothing) {
    EXPECT_TRUE(Draw(&amount, "1234.50", c + 1, CellaBase::Destra).empty());
    const std::vector<Written> one = Draw(&amount, "1234.50", c + 2, CellaBase::Destra);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, "#");
}

// --- texts that do not fit ---------------------------------------------------------------------

TEST_F(Figures, ATextTooWideForItsCellShowsWhereItIsCutAndOneThatFitsIsDrawnAsBefore) {
    TipoDefCampo text(TipoDefCampo::Text);
    using A = CellaBase;
    const std::string m(1, A::kCutMark);
    struct Caso {
        const char* value;
        int characters;  // the room the alignment gives: that many characters
        int alignment;
        std::string drawn;
    };
    const Caso casi[] = {
        // A document code with a letter in the centred Doc column keeps the letter that
        // tells it from a number, and is marked at its end.
        {"A12345678", 9, A::Centro, "A12345678"},
        {"A12345678", 7, A::Centro, "A12345" + m},
        {"0041 22 123 45 67", 11, A::Sinistra, "0041 22 12" + m},
        {"Ref 7781234", 8, A::Destra, m + "7781234"},
        {"INV-2024-0001", 8, A::Sinistra, "INV-202" + m},
        {"Invoice 123456 paid", 9, A::Sinistra, "Invoice" + m},
        {"Invoice 123456 paid", 19, A::Sinistra, "Invoice 123456 paid"},
    };
    for (const Caso& k : casi) {
        // A centred line may touch both edges, the others keep 2 pixels on their side.
        const int width = k.characters * c + (k.alignment == A::Centro ? 0 : 2);
        const std::vector<Written> texts = Draw(&text, k.value, width, k.alignment);
        ASSERT_EQ(texts.size(), 1u) << k.value;
        EXPECT_EQ(texts[0].text, k.drawn) << k.value << " in " << k.characters;
        const int w = static_cast<int>(k.drawn.size()) * c;
        const int x = k.alignment == A::Sinistra ? 10 + 2
                      : k.alignment == A::Destra ? 10 + width - w - 2
                                                 : 10 + width / 2 - w / 2;
        EXPECT_EQ(texts[0].x, x) << k.value << " in " << k.characters;
    }
}

TEST_F(Figures, ATypedNumberInAWrappingCellWrapsAsTextAndItsLastLineKeepsWhatFits) {
    TipoDefCampo text(TipoDefCampo::Text);
    using L = std::vector<std::string>;
    const std::string m(1, CellaBase::kCutMark);
    struct Caso {
        const char* value;
        int characters, lines;
        L drawn;
    };
    const Caso casi[] = {
        {"0041 22 123 45 67", 9, 3, {"0041 22 ", "123 45 67"}},
        // The lines run out: the last one keeps what fits and is marked where the text goes
        // on, a group of digits as any word.
        {"0041 22 123 45 67", 7, 2, {"0041 ", "22 123" + m}},
        {"12345678 9", 5, 2, {"1234", "5678" + m}},
        {"Rent 2024 office", 8, 2, {"Rent ", "2024 of" + m}},
    };
    for (const Caso& k : casi) {
        const std::vector<Written> texts =
            Draw(&text, k.value, k.characters * c + 2, CellaBase::Sinistra, k.lines);
        L drawn;
        for (const Written& w : texts) drawn.push_back(w.text);
        EXPECT_EQ(drawn, k.drawn) << k.value;
    }
}

TEST_F(Painters, AColumnTitleBreaksBetweenWordsAndTheDatesOfAPeriodAndAWordTooWideGoesOnBelow) {
    // Room for 12 characters of the header font inside the edges, four lines high.
    pl::HeadlessDC measure;
    measure.SelectObject(GetStileBase()->GetFont(StileBase::Font9));
    pl::TTextMetric tm;
    measure.GetTextMetrics(tm);
    const int c = measure.GetTextExtent("x").cx;
    const std::string m(1, CellaBase::kCutMark);
    struct Caso {
        const char* text;
        std::vector<std::string> lines;
    };
    const Caso casi[] = {
        {"Credit A/C", {"Credit A/C"}},
        {"Recoverable 1/5/2025\\12/31/2025", {"Recoverable", "1/5/2025\\", "12/31/2025"}},
        {"Deb. Mouvement SysCodeOfTheRow", {"Deb.", "Mouvement", "SysCodeOfThe", "Row"}},
        // On the last line there is no line below: the word is cut there, and marked.
        {"Deb. Mouvement Mouvement SysCodeOfTheRow",
         {"Deb.", "Mouvement", "Mouvement", "SysCodeOfTh" + m}},
        {"a b c d e f g h i j k l m n o p q r s t u v w x y z 1 2 3",
         {"a b c d e f", "g h i j k l", "m n o p q r", "s t u v w x" + m}},
    };
    for (const Caso& k : casi) {
        pl::RecordingDC record(pl::PrinterCaps{}, std::make_unique<pl::HeadlessDC>());
        CellaTitolo painter(nullptr);
        painter.verticalAlign = CellaBase::AlCentro;
        painter.SetText(k.text);
        painter.SetBounds(0, 0, 12 * c + 4, 4 * tm.tmHeight + 2);
        painter.Draw(record);
        std::vector<std::string> lines;
        for (const pl::DisplayOp& op : record.CurrentPage().Ops())
            if (op.kind == pl::DisplayOp::Kind::Text) lines.push_back(op.text);
        EXPECT_EQ(lines, k.lines) << k.text;
    }
}

}  // namespace
