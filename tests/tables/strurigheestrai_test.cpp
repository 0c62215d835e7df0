#include "tables/strurigheestrai.h"

#include "tables/tipodefcampo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

StruRigheEstrai Cond(int op, const char* text, bool upper = false, bool wholeWord = false) {
    StruRigheEstrai c;
    c.field = 5;
    c.op = op;
    c.text = CStringA(text);
    c.upper = upper ? 1 : 0;
    c.wholeWord = wholeWord ? 1 : 0;
    return c;
}

TEST(StruRigheEstrai, OperatorTexts) {
    const char* expected[] = {" ", "=", "<>", ">", "<", ">=", "<=", "$", "null", "!null"};
    for (int code = 0; code <= 9; ++code)
        EXPECT_STREQ(StruRigheEstrai::GetOperatorText(code).CStr(), expected[code]) << code;
    EXPECT_STREQ(StruRigheEstrai::GetOperatorText(10).CStr(), " ");
    EXPECT_STREQ(StruRigheEstrai::GetOperatorText(-1).CStr(), " ");
}

TEST(StruRigheEstrai, EveryOperatorOnNumberDateAndTextColumns) {
    struct Caso { int op; const char* text; const char* value; bool upper, whole, matches; };
    const Caso casi[] = {
        // numbers compare as text: 100 comes before 99
        {1, "100", "100", false, false, true},
        {1, "100", "100.0", false, false, false},
        {2, "100", "99", false, false, true},
        {2, "100", "100", false, false, false},
        {3, "99", "100", false, false, false},
        {4, "99", "100", false, false, true},
        {5, "99", "99", false, false, true},
        {6, "99", "990", false, false, false},
        // dates in year-month-day form order correctly
        {3, "20050630", "20050701", false, false, true},
        {3, "20050630", "20050630", false, false, false},
        {4, "20050630", "20041231", false, false, true},
        {5, "20050630", "20050630", false, false, true},
        {6, "20050630", "20050701", false, false, false},
        // an empty value comes before every text
        {4, "a", "", false, false, true},
        {3, "a", "", false, false, false},
        // "=" with an empty text matches exactly the empty cells, as "null" does
        {1, "", "", false, false, true},
        {1, "", "x", false, false, false},
        {8, "", "", false, false, true},
        {8, "", "x", false, false, false},
        {9, "", "x", false, false, true},
        {9, "", "", false, false, false},
        // the upper flag upper-cases the value; the text is upper-cased as it is read
        {1, "ABC", "abc", true, false, true},
        {1, "abc", "abc", true, false, false},
        {1, "ABC", "abc", false, false, false},
        {2, "ABC", "abc", true, false, false},
        {1, "\xC9T\xC9", "\xE9t\xE9", true, false, true},
        // "$" searches the value as it is, without case with the upper flag (the text then
        // read in upper case, see ReadAsTyped)
        {7, "12", "A123", false, false, true},
        {7, "12", "A123", false, true, false},
        {7, "12", "12 B", false, true, true},
        {7, "ABC", "abc", true, false, true},
        {7, "BC", "abc", false, false, false},
        {7, "bc", "abc", false, false, true},
        {7, "", "abc", false, false, false},
        {7, "x", "", false, false, false},
        // the first occurrence decides a whole-word search
        {7, "AB", "xAB AB", false, true, false},
        // no condition, or an unknown code, matches nothing
        {0, "", "", false, false, false},
        {0, "a", "a", false, false, false},
        {10, "a", "a", false, false, false},
        {-3, "a", "a", false, false, false},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Cond(c.op, c.text, c.upper, c.whole).Matches(CStringA(c.value)), c.matches)
            << "op " << c.op << " text '" << c.text << "' value '" << c.value << "' upper " << c.upper
            << " whole " << c.whole;
}

// Read for a text column with the upper flag, the text is compared without case, "$" too.
TEST(StruRigheEstrai, ATextReadWithTheUpperFlagComparesWithoutCase) {
    for (int op : {StruRigheEstrai::Uguale, StruRigheEstrai::Contiene}) {
        StruRigheEstrai c = Cond(op, "smith", true);
        ASSERT_EQ(c.ReadAsTyped(TipoDefCampo(TipoDefCampo::Text), 0), 0);
        EXPECT_TRUE(c.Matches(CStringA("Smith"))) << op;
        EXPECT_TRUE(c.Matches(CStringA("SMITH"))) << op;
        EXPECT_FALSE(c.Matches(CStringA("Jones"))) << op;
    }
}

TEST(StruRigheEstrai, MatchingLeavesTheValueUnchanged) {
    const CStringA value("abc");
    Cond(1, "ABC", true).Matches(value);
    EXPECT_STREQ(value.CStr(), "abc");
}

TEST(StruRigheEstrai, NewConditionMatchesNothing) {
    const StruRigheEstrai c;
    EXPECT_EQ(c.field, 0);
    EXPECT_EQ(c.op, 0);
    EXPECT_FALSE(c.Matches(CStringA()));
    EXPECT_FALSE(c.Matches(CStringA("x")));
}

}  // namespace
