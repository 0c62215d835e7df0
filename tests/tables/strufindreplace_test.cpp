/*
 * Tests a find and replace record on single cells. The texts and flags are set first, PrepareKey
 * then readies the search, and MatchCell leaves the cell's text in the record and, for a replace,
 * the changed text too.
 */
#include "tables/strufindreplace.h"

#include <gtest/gtest.h>

TEST(StruFindReplace, ANewRecordIgnoresCaseAndOneForAReplaceDoesNot) {
    EXPECT_TRUE(StruFindReplace().ignoreCase);
    EXPECT_TRUE(StruFindReplace(103, false).ignoreCase);
    EXPECT_FALSE(StruFindReplace(103, true).ignoreCase);
}

TEST(StruFindReplace, TheFirstOccurrenceDecidesAnywhereInTheCell) {
    struct Caso {
        const char* find;
        bool wholeWords;
        const char* cell;
        bool matches;
    };
    const Caso casi[] = {
        {"CAT", false, "Concat", true},
        {"CAT", true, "Concat", false},
        {"cat", true, "concat cat", false},  // only the first occurrence is considered
        {"cat", true, "the cat sat", true},
        {"cat", false, "", false},
        {"", false, "cat", false},
    };
    for (const Caso& c : casi) {
        // A new record ignores case, so "CAT" is found in "Concat". With whole words, the hit
        // inside "concat" settles the answer and the separate "cat" after it is not tried.
        StruFindReplace search;
        search.findText = c.find;
        search.wholeWords = c.wholeWords;
        search.PrepareKey();
        EXPECT_EQ(search.MatchCell(c.cell), c.matches) << c.find << " in " << c.cell;
        EXPECT_EQ(search.cellText, c.cell);
    }
}

TEST(StruFindReplace, AReplaceChangesTheFirstOccurrenceOnly) {
    StruFindReplace replace(103, true);
    replace.findText = "b";
    replace.replaceText = "XY";
    replace.PrepareKey();
    ASSERT_TRUE(replace.MatchCell("abcabc"));
    EXPECT_EQ(replace.replacedText, "aXYcabc");
    EXPECT_FALSE(replace.MatchCell("ABC"));  // case counts in a replace
}
