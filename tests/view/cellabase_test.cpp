#include "view/cellabase.h"

#include "platform/headless/headlessdc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A cell that leaves room for that many characters of the DC's font (a cell is 2 pixels
// wider than the room its text has).
int CellWidth(const pl::TDC& dc, double characters) {
    return static_cast<int>(characters * dc.GetTextExtent("x").cx) + 2;
}

// Every line the painter cuts off, of a cell or of a heading.
std::vector<std::string> Lines(const char* text, double characters, bool heading = false) {
    pl::HeadlessDC dc;
    CellaBase painter;
    painter.heading = heading;
    painter.SetText(text);
    painter.SetBounds(0, 0, CellWidth(dc, characters), 20);
    std::vector<std::string> lines;
    CStringA line;
    while (painter.NextLine(line, dc)) lines.emplace_back(line.View());
    return lines;
}

TEST(CellaBase, NextLineBreaksAfterBlanksAndPunctuationAtLineFeedsOrMidWord) {
    using L = std::vector<std::string>;
    struct Caso {
        const char* text;
        double characters;
        L lines;
    };
    const Caso casi[] = {
        {"abc def", 5, {"abc ", "def"}},    // after the blank, which stays on the first line
        {"ab,cdef", 5, {"ab,", "cdef"}},    // after punctuation
        {"abcdefgh", 5, {"abcd", "efgh"}},  // a word wider than the cell is split
        {"a\nb", 5, {"a", "b"}},            // a line feed always breaks
        {"ab", 5, {"ab"}},
        {"abc", 1, {}},  // not one character fits: nothing
        {"abc", 0, {}},
        {"", 5, {}},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(Lines(k.text, k.characters), k.lines)
            << '"' << k.text << "\" in " << k.characters;
}

TEST(CellaBase, CountLinesIsZeroBelowTwoLines) {
    pl::HeadlessDC dc;
    struct Caso {
        const char* text;
        double characters;
        int lines;
    };
    const Caso casi[] = {
        {"ab", 5, 0}, {"abcdefgh", 5, 2}, {"a b c", 3, 2}, {"a b c d e", 3, 4}, {"abc", 0.5, 0}};
    for (const Caso& k : casi) {
        CellaBase painter;
        painter.SetText(k.text);
        painter.SetBounds(0, 0, CellWidth(dc, k.characters), 20);
        EXPECT_EQ(painter.CountLines(dc), k.lines) << k.text;
        EXPECT_FALSE(painter.GetText().HasText());  // counting uses the text up
    }
}

// What FitLine shows of a line in room for that many characters of the DC's font.
std::string Fitted(const char* text, int characters, int alignment, bool figure = false,
                   CellaBase::Resto rest = CellaBase::Resto::Nessuno) {
    pl::HeadlessDC dc;
    const int room = characters * dc.GetTextExtent("x").cx;
    return std::string(CellaBase::FitLine(dc, text, room, alignment, figure, rest).View());
}

TEST(CellaBase, ACutTextShowsAMarkAtEachEndThatLostCharacters) {
    using A = CellaBase;
    const std::string m(1, A::kCutMark);
    struct Caso {
        const char* text;
        int characters;
        int alignment;
        std::string shown;
    };
    const Caso casi[] = {
        // What fits stands whole, whatever its alignment.
        {"A12345678", 9, A::Centro, "A12345678"},
        {"Ref 7781234", 11, A::Destra, "Ref 7781234"},
        // A centred code keeps its start, the letter that tells it from a number, and is
        // marked at its end: never a shorter code that reads as whole.
        {"A12345678", 8, A::Centro, "A123456" + m},
        {"A12345678", 7, A::Centro, "A12345" + m},
        {"A12345678", 6, A::Centro, "A1234" + m},
        // Left-aligned text is cut at its end, right-aligned at its start.
        {"INV-2024-0001", 8, A::Sinistra, "INV-202" + m},
        {"Ref 7781234", 8, A::Destra, m + "7781234"},
        // A blank next to a mark goes with it: the mark stands against what is left.
        {"Invoice 123456 paid", 9, A::Sinistra, "Invoice" + m},
        {"Ref 7781234", 9, A::Destra, m + "7781234"},
        // Room for the mark alone, or not even for that.
        {"A12345678", 1, A::Centro, m},
        {"A12345678", 0, A::Sinistra, ""},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(Fitted(k.text, k.characters, k.alignment), k.shown)
            << '"' << k.text << "\" in " << k.characters << ", " << k.alignment;
}

TEST(CellaBase, AFigureThatDoesNotFitIsAFillMarkUnlessItsLinesRanOut) {
    using A = CellaBase;
    const std::string m(1, A::kCutMark);
    EXPECT_EQ(Fitted("999555", 6, A::Destra, true), "999555");
    EXPECT_EQ(Fitted("999555", 5, A::Destra, true), "#####");
    EXPECT_EQ(Fitted("1234 5678", 5, A::Centro, true), "#####");
    // A line after which the text goes on is cut at its end and marked there, fitting or not.
    EXPECT_EQ(Fitted("0041 22", 9, A::Destra, true, A::Resto::Continua), "0041 22" + m);
    EXPECT_EQ(Fitted("0041 22", 7, A::Destra, true, A::Resto::Continua), "0041 2" + m);
    EXPECT_EQ(Fitted("lines", 9, A::Centro, false, A::Resto::Continua), "lines" + m);
}

TEST(CellaBase, AHeadingBreaksAtBlanksAndBetweenTheDatesOfAPeriodOnly) {
    using L = std::vector<std::string>;
    struct Caso {
        const char* text;
        double characters;
        L lines;
    };
    const Caso casi[] = {
        {"Credit A/C", 8, {"Credit", "A/C"}},  // never after the slash of "A/C"
        {"Credit A/C ", 10, {"Credit A/C"}},   // the blank at its end takes no line
        {"SysCod", 4, {"SysCod"}},             // a word wider than the line stands alone
        {"1/5/2025\\12/31/2025", 12, {"1/5/2025\\", "12/31/2025"}},
        {"Recoverable\n1/5/2025\\12/31/2025", 20, {"Recoverable", "1/5/2025\\12/31/2025"}},
        {"Deb.  Mouvement", 10, {"Deb.", "Mouvement"}},
        {"a\n\nb", 5, {"a", "", "b"}},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(Lines(k.text, k.characters, true), k.lines)
            << '"' << k.text << "\" in " << k.characters;
}

}  // namespace
