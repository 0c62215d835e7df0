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

// Every line the painter cuts off.
std::vector<std::string> Lines(const char* text, double characters) {
    pl::HeadlessDC dc;
    CellaBase painter;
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

}  // namespace
