/*
 * Exercises the editing, range, search and token calls of CStringA, together with the character
 * classes they lean on. The tests run literal texts through a call and compare the bytes that
 * result, many of them from tables. Where the result of an editing call is checked, true goes with
 * a changed text and false with one left as it was. Searches take a position that is both input
 * and output, and the range tests pin down that reading and deleting treat the last index
 * differently.
 */
#include "base/cstringa.h"

#include "base/charclass.h"
#include "base/textrange.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies by length, so a zero byte inside the text shows up in a comparison instead of ending it.
std::string Str(const CStringA& s) { return std::string(s.CStr(), s.Length()); }

// Passes the length along, as a plain C string would end at the first zero byte.
CStringA Bytes(const std::string& b) {
    CStringA s;
    s.AssignChars(b.data(), static_cast<u32>(b.size()));
    return s;
}

// The leading minus signs are dropped as a group, however many there are: "--3" toggles to "3",
// not to "-3". MakeNegative then leaves exactly one in front of the digits. A text of signs alone
// has no amount, so nothing is left of it.
TEST(AmountSigns, ToggleMakeNegativeMakePositive) {
    struct Case { const char* in; const char* toggled; const char* negative; const char* positive; };
    const Case cases[] = {
        {"--3", "3", "-3", "3"},
        {"3", "-3", "-3", "3"},
        {"-3", "3", "-3", "3"},
        {"", "", "", ""},
        {"---", "", "", ""},
    };
    for (const Case& c : cases) {
        // Three separate objects, because the calls change the text in place.
        CStringA t(c.in), n(c.in), p(c.in);
        t.ToggleSign();
        n.MakeNegative();
        p.MakePositive();
        EXPECT_EQ(Str(t), c.toggled) << c.in;
        EXPECT_EQ(Str(n), c.negative) << c.in;
        EXPECT_EQ(Str(p), c.positive) << c.in;
    }
}

TEST(TextEditing, ChangingACopyLeavesTheOriginal) {
    const CStringA original("a-b-c");
    CStringA copy(original);
    // An ASSERT on the precondition: if the two didn't share a buffer, the test would prove
    // nothing about separating them.
    ASSERT_EQ(copy.CStr(), original.CStr());
    EXPECT_TRUE(copy.RemoveChar('-'));
    EXPECT_EQ(Str(copy), "abc");
    EXPECT_EQ(Str(original), "a-b-c");
    // The copy has let go of the shared buffer, so the original is its single owner again.
    EXPECT_EQ(original.RefCount(), 1);
}

TEST(TextEditing, RemovingCharacters) {
    // The literal is split after \x01 because the hex escape would otherwise take the b as a
    // further digit. The count of 10 is needed for the zero byte to get in. Bytes below 0x20 go,
    // while 0x7F and those above it stay.
    CStringA s = Bytes(std::string("a\x01" "b\tc\x1F\0\x7F\x80\xE9", 10));
    EXPECT_TRUE(s.RemoveControlChars());
    EXPECT_EQ(Str(s), "abc\x7F\x80\xE9");  // a zero byte goes too
    EXPECT_FALSE(s.RemoveControlChars());

    CStringA k("12a3.4-b5");
    EXPECT_TRUE(k.KeepChars("0123456789.-"));
    EXPECT_EQ(Str(k), "123.4-5");
    EXPECT_FALSE(k.KeepChars("0123456789.-"));

    CStringA d("abcdef");
    EXPECT_TRUE(d.DeleteAt(2));
    // The text is now "abdef", five long, so index 5 is just past its end.
    EXPECT_FALSE(d.DeleteAt(5));
    EXPECT_EQ(Str(d), "abdef");
    EXPECT_TRUE(d.DeleteFirst());
    EXPECT_EQ(Str(d), "bdef");
    EXPECT_FALSE(d.DeleteLeft(0));
    EXPECT_TRUE(d.DeleteLeft(2));
    EXPECT_EQ(Str(d), "ef");
    // A count beyond the length takes what there is, here two characters.
    EXPECT_TRUE(d.DeleteLeft(10));
    EXPECT_EQ(Str(d), "");
    EXPECT_FALSE(d.DeleteLeft(1));
    EXPECT_FALSE(d.DeleteFirst());
}

// The same range gives two lengths: for 0 to 3, GetRange copies indexes 0, 1, 2 and 3, "2026", but
// DeleteRange removes 0, 1 and 2, "202". Code that reads a range and then deletes it must pass a
// last index one higher to the delete.
TEST(TextRanges, GetRangeIsInclusiveWhileDeleteRangeStopsBeforeLast) {
    const CStringA date("20261214");
    CStringA year;
    EXPECT_TRUE(date.GetRange(year, TextRange(0, 3)));
    EXPECT_EQ(Str(year), "2026");
    CStringA cut(date);
    EXPECT_TRUE(cut.DeleteRange(TextRange(0, 3)));
    EXPECT_EQ(Str(cut), "61214");
    // With an exclusive end, first equal to last covers nothing.
    EXPECT_FALSE(cut.DeleteRange(TextRange(2, 2)));
}

// An index that is negative or past the end becomes the length, 5, and a last below first is
// raised to first. So {-1, 2} becomes {5, 5} rather than starting at 0, and {3, 1} becomes {3, 3},
// which reads the one character "d" but deletes none.
TEST(TextRanges, ClampingPutsNegativeAndLargeIndexesAtTheEnd) {
    const CStringA s("abcde");
    struct Case { TextRange in; TextRange clamped; const char* got; const char* afterDelete; };
    const Case cases[] = {
        {{1, 3}, {1, 3}, "bcd", "ade"},
        {{-1, 2}, {5, 5}, "", "abcde"},
        {{2, -7}, {2, 5}, "cde", "ab"},
        {{3, 1}, {3, 3}, "d", "abcde"},
        {{0, 99}, {0, 5}, "abcde", ""},
        {{4, 4}, {4, 4}, "e", "abcde"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.ClampRange(c.in), c.clamped) << c.in.first << ".." << c.in.last;
        // Starts with other text to show that GetRange replaces it, even when the range yields
        // nothing. GetRange still returns true then; it fails for a source without text, as
        // checked after the loop.
        CStringA got("junk");
        EXPECT_TRUE(s.GetRange(got, c.in));
        EXPECT_EQ(Str(got), c.got) << c.in.first << ".." << c.in.last;
        CStringA d(s);
        d.DeleteRange(c.in);
        EXPECT_EQ(Str(d), c.afterDelete) << c.in.first << ".." << c.in.last;
    }
    CStringA out("junk");
    EXPECT_FALSE(CStringA().GetRange(out, TextRange(0, 3)));
    EXPECT_EQ(Str(out), "");
}

TEST(TextEditing, ReplaceTakesTheFirstOccurrenceOnly) {
    CStringA msg("File @1 not found (@1)");
    EXPECT_TRUE(msg.Replace("@1", "a.ac2"));
    EXPECT_EQ(Str(msg), "File a.ac2 not found (@1)");
    EXPECT_FALSE(CStringA("abc").Replace("x", "y"));
    EXPECT_FALSE(CStringA("").Replace("a", "y"));
    EXPECT_FALSE(CStringA("abc").Replace("", "y"));
    CStringA shrink("aXXb");
    EXPECT_TRUE(shrink.Replace("XX", ""));
    EXPECT_EQ(Str(shrink), "ab");
    CStringA self("ab");
    // The replacement is the string being changed, so its text must be taken before the buffer is
    // altered: "a" followed by the old "ab" gives "aab".
    EXPECT_TRUE(self.Replace("b", self));
    EXPECT_EQ(Str(self), "aab");

    CStringA r("abcdef");
    // The end is exclusive as in DeleteRange: 1 to 4 covers "bcd", and the "e" at index 4 stays.
    EXPECT_TRUE(r.ReplaceRange("XY", TextRange(1, 4)));
    EXPECT_EQ(Str(r), "aXYef");
    EXPECT_TRUE(r.ReplaceRange("!", TextRange(-1, 0)));  // at the end
    EXPECT_EQ(Str(r), "aXYef!");

    CStringA c("a.b.c");
    EXPECT_TRUE(c.ReplaceCharOnce('.', ','));
    EXPECT_EQ(Str(c), "a,b.c");
    EXPECT_TRUE(c.ReplaceChar('.', ','));
    EXPECT_EQ(Str(c), "a,b,c");
    EXPECT_FALSE(c.ReplaceChar('.', ','));
    EXPECT_TRUE(c.SetCharAt('X', 0));
    // The text is five long, so index 4 is the last that can be set; writing at the length doesn't
    // append.
    EXPECT_FALSE(c.SetCharAt('X', 5));
    EXPECT_EQ(Str(c), "X,b,c");
}

// The flag picks the side: false pads or strips at the front, true at the end. The width is that
// of the finished text, so "7" padded to 3 gains two zeros, and a second call finds nothing to
// add.
TEST(TextEditing, PaddingStrippingAndTrimming) {
    CStringA p("7");
    EXPECT_TRUE(p.PadWithChar('0', 3, false));
    EXPECT_EQ(Str(p), "007");
    EXPECT_FALSE(p.PadWithChar('0', 3, false));
    EXPECT_TRUE(p.PadToLength(5, true));
    EXPECT_EQ(Str(p), "007  ");
    EXPECT_TRUE(p.StripChar(true, ' '));
    EXPECT_EQ(Str(p), "007");
    EXPECT_TRUE(p.StripLeadingChar('0'));
    EXPECT_EQ(Str(p), "7");
    EXPECT_FALSE(p.StripLeadingChar('0'));
    // A zero character matches nothing.
    EXPECT_FALSE(p.StripLeadingChar(0));

    CStringA t("**a*b**");
    EXPECT_TRUE(t.Trim('*'));
    EXPECT_EQ(Str(t), "a*b");
    EXPECT_FALSE(t.Trim('*'));
    CStringA all("***");
    EXPECT_TRUE(all.StripChar(false, '*'));
    EXPECT_EQ(Str(all), "");
}

// A width computed as -1 wraps to the largest u32; it must not wrap the room asked for.
TEST(TextEditing, PaddingToAWidthThatCannotBeHadChangesNothing) {
    CStringA p("7");
    EXPECT_FALSE(p.PadWithChar('0', static_cast<u32>(-1), false));
    EXPECT_FALSE(p.PadToLength(static_cast<u32>(-1), true));
    // Room for one more character fits in a u32 here, but rounding that up to a multiple of 64
    // would still wrap.
    EXPECT_FALSE(p.PadToLength(static_cast<u32>(-2), true));
    EXPECT_EQ(Str(p), "7");
}

// The text before the position stays and the rest moves to the other string, replacing what it
// held. The position must lie inside the text: "ab" can't be split at 2, but can at 0, which moves
// the whole text.
TEST(TextEditing, SplitAt) {
    CStringA s("abcdef"), rest("old");
    EXPECT_TRUE(s.SplitAt(rest, 2));
    EXPECT_EQ(Str(s), "ab");
    EXPECT_EQ(Str(rest), "cdef");
    EXPECT_FALSE(s.SplitAt(rest, 2));
    EXPECT_TRUE(s.SplitAt(rest, 0));
    EXPECT_EQ(Str(s), "");
    EXPECT_EQ(Str(rest), "ab");
    EXPECT_FALSE(s.SplitAt(rest, 0));
}

TEST(TextSearch, ContainsAndFindChar) {
    const CStringA s("abcabc");
    EXPECT_TRUE(s.Contains("ca"));
    EXPECT_FALSE(s.Contains(""));
    EXPECT_FALSE(CStringA().Contains("a"));
    EXPECT_TRUE(s.ContainsText("bca"));
    EXPECT_FALSE(s.ContainsText("cb"));
    EXPECT_FALSE(CStringA().ContainsText(""));
    EXPECT_TRUE(s.ContainsChar('c'));
    EXPECT_FALSE(s.ContainsChar('d'));
    // The search starts at this index and counts from the start of the text, so the "b" at 1 is
    // passed over and the one at 4 found.
    u32 pos = 3;
    EXPECT_TRUE(s.FindChar('b', pos));
    EXPECT_EQ(pos, 4u);
    // Equal to the length, so there is nothing left to search.
    pos = 6;
    EXPECT_FALSE(s.FindChar('a', pos));
}

// Whole-word checking looks at the neighbours in the full text, not just in the part searched. In
// "xAB AB" from 1, the match at 1 is refused because of the "x" before the starting point.
// Ignoring case folds the text alone, so a lower-case search text finds nothing.
TEST(TextSearch, FindWholeWordIsDecidedByTheFirstOccurrence) {
    struct Case { const char* text; const char* what; u32 from; bool ignoreCase; bool wholeWord; bool found; u32 pos; };
    const Case cases[] = {
        {"xAB", "AB", 0, false, true, false, 0},
        {"x AB", "AB", 0, false, true, true, 2},
        {"xAB AB", "AB", 0, false, true, false, 0},  // the later whole word is not looked for
        {"xAB AB", "AB", 1, false, true, false, 1},
        {"xAB AB", "AB", 2, false, true, true, 4},   // from 2 on the first occurrence is the word
        {"ABx", "AB", 0, false, true, false, 0},
        {"AB", "AB", 0, false, true, true, 0},
        {"x7AB", "AB", 0, false, true, false, 0},    // a digit counts like a letter
        {"\xE9" "AB", "AB", 0, false, true, false, 0},  // so does an accented letter
        {"(AB)", "AB", 0, false, true, true, 1},
        {"xab", "AB", 0, true, false, true, 1},
        {"xab", "ab", 0, true, false, false, 0},     // the caller upper-cases what
        {"xab", "AB", 0, false, false, false, 0},
        {"abc", "c", 3, false, false, false, 0},
        {"", "a", 0, false, false, false, 0},
        {"abc", "", 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        u32 pos = c.from;
        EXPECT_EQ(CStringA(c.text).Find(c.what, pos, c.ignoreCase, c.wholeWord), c.found)
            << c.text << " / " << c.what << " from " << c.from;
        // On failure the position stays as the caller set it, so it can't be used to tell whether
        // something was found.
        if (c.found) EXPECT_EQ(pos, c.pos) << c.text << " / " << c.what;
        else EXPECT_EQ(pos, c.from) << c.text << " / " << c.what;
    }
}

// A separator stands between two tokens, so "a;;c" has three, the middle one without characters,
// and "a;" has two. An index past the last token returns false and clears the output, and so does
// a source without text; the return value is what tells such a failure from a token without
// characters.
TEST(TextSearch, GetTokenCountsSeparators) {
    struct Case { const char* text; u32 index; bool ok; const char* token; };
    const Case cases[] = {
        {"a;b;c", 0, true, "a"}, {"a;b;c", 1, true, "b"}, {"a;b;c", 2, true, "c"},
        {"a;b;c", 3, false, ""}, {"a;;c", 1, true, ""},   {"a;", 1, true, ""},
        {"", 0, false, ""},      {"abc", 0, true, "abc"},
    };
    for (const Case& c : cases) {
        CStringA out("junk");
        EXPECT_EQ(CStringA(c.text).GetToken(c.index, ';', out), c.ok) << c.text << " #" << c.index;
        EXPECT_EQ(Str(out), c.token) << c.text << " #" << c.index;
    }
}

TEST(CharacterClasses, LettersDigitsOfTheAnsiPage) {
    EXPECT_TRUE(IsLetter('a'));
    // 0xE9 is é in the Windows Latin page; a test for ASCII letters alone would miss it.
    EXPECT_TRUE(IsLetter(0xE9));
    EXPECT_FALSE(IsLetter('1'));
    EXPECT_TRUE(IsLetterOrDigit('1'));
    EXPECT_FALSE(IsLetterOrDigit('-'));
    EXPECT_TRUE(IsDigit('0'));
    EXPECT_TRUE(IsDigit('9'));
    EXPECT_FALSE(IsDigit(0xB2));  // superscript two is no decimal digit
}

}  // namespace
