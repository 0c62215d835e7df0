/*
 * Pins down the sharing, growth, comparison and conversion rules of CStringA. Copies share a
 * counted buffer until one is changed, so many checks compare buffer addresses and reference
 * counts besides the text. The sharing and buffer tests are typed and run twice, with the library
 * started and without it; the comparison, case, charset and wide tests are plain and run once. One
 * test lowers the capacity limit to show what a string keeps when its buffer can't grow.
 */
#include "base/cstringa.h"

#include "base/cstringw.h"
#include "string_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Comparisons promise a sign, not a size, so results are reduced to -1, 0 or 1 before they are
// checked.
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Goes through View, so zero bytes inside the text take part in the comparison.
std::string Bytes(const CStringA& s) { return std::string(s.View()); }

// Every behaviour below must hold with the library started and without it.
template <class Setting>
class CStringATest : public Setting {};
using Settings = ::testing::Types<StringsStarted, StringsNotStarted>;
// Gives the two runs readable suffixes in the test names in place of bare numbers. A third setting
// added to Settings would be shown as NotStarted unless this is extended.
class SettingNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, StringsStarted> ? "Started" : "NotStarted";
    }
};
TYPED_TEST_SUITE(CStringATest, Settings, SettingNames);

// MakeUpper and += must each move to a new buffer first, as writing into the shared one would
// change a as well. The counts show that the old buffer is let go: 2 while shared, back to 1 after
// the change.
TYPED_TEST(CStringATest, CopiesShareUntilOneChanges) {
    CStringA a("shared text");
    CStringA b(a);
    EXPECT_EQ(a.Buffer(), b.Buffer());
    EXPECT_EQ(a.RefCount(), 2);

    b.MakeUpper();
    EXPECT_NE(a.Buffer(), b.Buffer());
    EXPECT_EQ(a, "shared text");
    EXPECT_EQ(b, "SHARED TEXT");
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(b.RefCount(), 1);

    CStringA c = a;
    c += "!";
    EXPECT_EQ(a, "shared text");
    EXPECT_EQ(c, "shared text!");
    EXPECT_EQ(a.RefCount(), 1);
}

TYPED_TEST(CStringATest, EveryChangeOfASharedTextCopiesIt) {
    using Change = void (*)(CStringA&);
    // The lambdas capture nothing, so they convert to plain function pointers. A new method that
    // changes the text belongs in this list. SetLength appears twice because cutting and padding
    // the 13 characters may take different paths.
    const Change changes[] = {
        [](CStringA& s) { s.MakeLower(); },
        [](CStringA& s) { s.SetLength(3); },
        [](CStringA& s) { s.SetLength(20); },
        [](CStringA& s) { s.AppendChar('x'); },
        [](CStringA& s) { s.InsertChar('x', 2); },
        [](CStringA& s) { s.Insert(CStringA("yy"), 1); },
        [](CStringA& s) { s.Append(CStringA("zz")); },
        [](CStringA& s) { s.AppendCrLf(); },
        [](CStringA& s) { s.Complement(); },
        [](CStringA& s) { s.Complement(2); },
        [](CStringA& s) { s.MakeIdentifier(); },
        [](CStringA& s) { s.AnsiToOem(); },
        [](CStringA& s) { s.OemToAnsi(); },
        [](CStringA& s) { s.FromCharset(kCharsetOem); },
        [](CStringA& s) { s.AssignChars("abc", 2); },
        [](CStringA& s) { s.Clear(); },
    };
    // The strings are made anew for each change, so one change can't hide the effect of another.
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        CStringA original("Mixed \xE9 Text.");
        CStringA copy(original);
        changes[i](copy);
        EXPECT_EQ(Bytes(original), "Mixed \xE9 Text.") << "change " << i;
        EXPECT_EQ(original.RefCount(), 1) << "change " << i;
    }
}

// Assignment takes one of two ways. If the target is the single owner of a buffer with enough
// room, the characters are copied in and the source's count stays at 1; otherwise the target lets
// go of its buffer and shares the source's. Ten characters fit the 64 here, seventy don't.
TYPED_TEST(CStringATest, AssignmentCopiesIntoARoomyPrivateBufferElseShares) {
    CStringA work("private");
    const CStringRefA* own = work.Buffer();
    // The later steps rest on this size, so the test stops if it is different.
    ASSERT_EQ(work.Capacity(), 64u);

    const CStringA ten("0123456789");
    work = ten;
    EXPECT_EQ(work.Buffer(), own);  // copied into its own storage
    EXPECT_EQ(ten.RefCount(), 1);
    EXPECT_EQ(work, "0123456789");

    const CStringA seventy(std::string(70, 'x').c_str());
    work = seventy;
    EXPECT_EQ(work.Buffer(), seventy.Buffer());  // too long: shared
    EXPECT_EQ(seventy.RefCount(), 2);

    // Letting go of the long text must bring its count back to 1.
    work = CStringA();
    EXPECT_FALSE(work.HasText());
    EXPECT_EQ(seventy.RefCount(), 1);
    const CStringA& same = work;
    work = same;  // self-assignment keeps the text
    EXPECT_FALSE(work.HasText());
}

// A copy for another thread shares no buffer, however long the text and whatever this
// text held, so neither side's count is ever touched by the other.
TYPED_TEST(CStringATest, AssignCopyNeverShares) {
    // A short text, one longer than a 64 buffer holds, and one without characters, each over three
    // earlier contents.
    for (const std::string& text : {std::string("short"), std::string(70, 'x'), std::string()}) {
        const CStringA original(text.c_str());
        for (const char* before : {"", "held before", "a text of its own that is rather longer"}) {
            CStringA copy(before);
            // Must keep its old text, so AssignCopy can't write into copy's buffer even where the
            // new text would fit.
            const CStringA sharer(copy);  // so copy's own buffer is shared, too
            copy.AssignCopy(original);
            EXPECT_EQ(copy.View(), text);
            EXPECT_EQ(sharer.View(), before);
            // Left out for the empty text, as empty strings may have the fixed shared buffer in
            // common, whose count isn't 1.
            if (!text.empty()) {
                EXPECT_NE(copy.Buffer(), original.Buffer());
                EXPECT_EQ(original.RefCount(), 1);
                EXPECT_EQ(copy.RefCount(), 1);
            }
        }
    }
}

// Capacity is the length plus one for the closing zero, rounded up to a multiple of 64. 63
// characters need 64 and just fit, 64 need 65 and get 128, and 128 need 129 and get 192.
TYPED_TEST(CStringATest, CapacityFollowsTheRounding) {
    struct Case { std::size_t chars; u32 capacity; };
    const Case cases[] = {{1, 64}, {63, 64}, {64, 128}, {127, 128}, {128, 192}};
    for (const Case& c : cases) {
        const CStringA s(std::string(c.chars, 'a').c_str());
        EXPECT_EQ(s.Capacity(), c.capacity) << c.chars;
        EXPECT_EQ(s.Length(), c.chars);
    }
}

// An index at or past the end reads as 0, never as a byte beyond the text, so callers may scan
// until they meet a zero.
TYPED_TEST(CStringATest, AccessorsReadWithinTheTextOnly) {
    const CStringA s("abc");
    EXPECT_EQ(s.Length(), 3u);
    EXPECT_TRUE(s.HasText());
    EXPECT_EQ(s.CharAt(0), 'a');
    EXPECT_EQ(s.CharAt(2), 'c');
    EXPECT_EQ(s.CharAt(3), 0);
    EXPECT_EQ(s.CharAt(1000), 0);
    // The cast selects the const char* constructor. A null pointer gives a string without text,
    // and CStr still returns something that can be read.
    const CStringA none(static_cast<const char*>(nullptr));
    EXPECT_FALSE(none.HasText());
    EXPECT_STREQ(none.CStr(), "");
    EXPECT_EQ(none.CharAt(0), 0);
}

TYPED_TEST(CStringATest, SetLengthCutsOrPadsWithBlanks) {
    CStringA s("ab");
    s.SetLength(5);
    EXPECT_EQ(Bytes(s), "ab   ");
    s.SetLength(1);
    EXPECT_EQ(Bytes(s), "a");
    // 70 and the closing zero make 71, which rounds up to 128. Growing must keep the "a" and fill
    // the other 69 places with blanks.
    s.SetLength(70);
    EXPECT_EQ(s.Length(), 70u);
    EXPECT_EQ(s.Capacity(), 128u);
    std::string padded(70, ' ');
    padded[0] = 'a';
    EXPECT_EQ(Bytes(s), padded);

    CStringA t("xyz");
    CStringA shared(t);
    // Cutting to nothing must not cut the text of the other owner.
    shared.SetLength(0);
    EXPECT_FALSE(shared.HasText());
    EXPECT_EQ(t, "xyz");
    EXPECT_EQ(t.RefCount(), 1);
}

// With nothing to add, the result can share the buffer of the side that has text, so no characters
// are copied. The operands stay as they were.
TYPED_TEST(CStringATest, ConcatenationSharesWhenOneSideIsEmpty) {
    const CStringA a("ab"), b("cd"), empty;
    EXPECT_EQ(a + b, "abcd");
    EXPECT_EQ(a + "x" + b, "abxcd");
    EXPECT_EQ("x" + a, "xab");
    const CStringA onlyB = empty + b;
    EXPECT_EQ(onlyB.Buffer(), b.Buffer());
    const CStringA onlyA = a + empty;
    EXPECT_EQ(onlyA.Buffer(), a.Buffer());
    EXPECT_EQ(Concat(a, b), "abcd");
    EXPECT_EQ(a, "ab");
}

TYPED_TEST(CStringATest, AppendAndInsert) {
    CStringA s("abc");
    // Source and target are one object; the length to copy must be fixed before the append changes
    // it.
    s.Append(s);
    EXPECT_EQ(s, "abcabc");
    s.AppendCrLf();
    EXPECT_EQ(Bytes(s), "abcabc\r\n");

    CStringA t("held");
    EXPECT_TRUE(t.InsertChar('X', 0));
    EXPECT_TRUE(t.InsertChar('Y', 99));  // beyond the end appends
    // Index 3 of "XheldY" is the "l", and the new character goes in front of it.
    EXPECT_TRUE(t.InsertChar('Z', 3));
    EXPECT_EQ(t, "XheZldY");
    EXPECT_TRUE(t.Insert(CStringA("--"), 1));
    EXPECT_EQ(t, "X--heZldY");
    // Inserting a string into itself needs its old text whole: "X", then "X--heZldY", then the
    // remaining "--heZldY".
    EXPECT_TRUE(t.Insert(t, 1));
    EXPECT_EQ(t, "XX--heZldY--heZldY");
    EXPECT_TRUE(t.Insert(CStringA(), 2));
    EXPECT_EQ(t, "XX--heZldY--heZldY");

    CStringA built;
    // Passes several multiples of 64 on the way to 300, so the buffer must grow repeatedly without
    // losing characters.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(built.AppendChar(static_cast<char>('a' + i % 26), 10));
    EXPECT_EQ(built.Length(), 300u);
    EXPECT_EQ(built.CharAt(299), 'a' + 299 % 26);
    // The closing zero must follow the text after the last growth, too.
    EXPECT_EQ(built.CStr()[300], 0);
}

// The source pointer points into the string's own buffer, so the characters must be moved before
// that buffer is overwritten or released. Four characters from index 3 of the digits are "3456".
TYPED_TEST(CStringATest, AssignFromItsOwnCharacters) {
    CStringA s("0123456789");
    s.AssignChars(s.CStr() + 3, 4);
    EXPECT_EQ(s, "3456");
    CStringA shared("abcdef");
    const CStringA other(shared);
    // Here the buffer is shared as well: the string has to leave it, yet still read from it, and
    // the other owner must keep "abcdef".
    shared.AssignChars(shared.CStr() + 2, 3);
    EXPECT_EQ(shared, "cde");
    EXPECT_EQ(other, "abcdef");
    CStringA grown("xyz");
    grown.SetLength(200);
    grown.AssignChars(grown.CStr(), 100);
    EXPECT_EQ(grown.Length(), 100u);
    EXPECT_EQ(grown.CharAt(0), 'x');
    EXPECT_EQ(grown.CharAt(99), ' ');
}

// With the limit at 128, a buffer holds at most 127 characters and the closing zero. What happens
// beyond that depends on the call: assigning, appending and inserting keep what fits, SetLength
// leaves the text alone, and a new string stays without text. Append, AppendChar, InsertChar and
// Insert return false when characters were lost.
TYPED_TEST(CStringATest, ABufferThatCannotGrowKeepsWhatFits) {
    CapacityLimit limit(128);
    const std::string long200(200, 'q');

    CStringA assigned("private");
    assigned = long200.c_str();
    EXPECT_EQ(Bytes(assigned), std::string(63, 'q'));  // the 64 it has, less the zero

    const CStringA fresh(long200.c_str());  // a buffer of 201 cannot be had at all
    EXPECT_FALSE(fresh.HasText());

    CStringA appended(std::string(120, 'a').c_str());
    EXPECT_FALSE(appended.Append(CStringA("0123456789")));
    // 120 characters leave room for seven of the ten.
    EXPECT_EQ(Bytes(appended), std::string(120, 'a') + "0123456");

    CStringA padded("ab");
    padded.SetLength(500);
    EXPECT_EQ(padded, "ab");

    CStringA full(std::string(127, 'f').c_str());
    EXPECT_FALSE(full.AppendChar('g'));
    EXPECT_EQ(full.Length(), 127u);
    // False means that something was lost, not that nothing was done: the new character is in, and
    // one "f" has dropped off the end.
    EXPECT_FALSE(full.InsertChar('i', 0));  // the last character makes room
    EXPECT_EQ(full.Length(), 127u);
    EXPECT_EQ(full.CharAt(0), 'i');
    EXPECT_EQ(full.CharAt(126), 'f');

    CStringA inserted(std::string(125, 'n').c_str());
    EXPECT_FALSE(inserted.Insert(CStringA("ABCD"), 1));
    // 125 and 4 make 129, two too many, so the last two of the old characters fall away and 122
    // remain behind the insert.
    EXPECT_EQ(Bytes(inserted), "nABCD" + std::string(122, 'n'));

    CStringA wide;
    CStringW units(CStringA(std::string(100, 'w').c_str()));
    units.Append(units);  // 127 units: the wide side has the same limit
    EXPECT_EQ(units.Length(), 127u);
    // True although the text is cut short, because the cut came earlier, in the wide Append; these
    // 127 units fit and each has a byte.
    EXPECT_TRUE(wide.AssignWide(units));
    EXPECT_EQ(wide.Length(), 127u);
}

// Letters decide before case and accents do: "abc" comes before "ABD" because c precedes d. Case
// and accents break a tie, with "a" before "A" and "e" before "\xE9". So zero means the same text,
// not one that differs in case.
TEST(CStringACompare, FollowsTheOneRuleAndPutsEmptyFirst) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"", "", 0},       {"", "a", -1},       {"a", "", 1},
        {"abc", "ABD", -1}, {"e", "\xE9", -1},   {"a", "A", -1},
        {"abc", "abc", 0},  {"ab", "abc", -1},   {"\xC9t\xE9", "ete", 1},
    };
    for (const Case& c : cases) {
        const CStringA a(c.a), b(c.b);
        // The operators must agree with the sign of Compare, or sorting and equality would
        // contradict each other.
        EXPECT_EQ(Sign(a.Compare(b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(a == b, c.sign == 0) << c.a << " vs " << c.b;
        EXPECT_EQ(a.NotEquals(b), c.sign != 0);
        EXPECT_EQ(a < b, c.sign < 0) << c.a << " vs " << c.b;
        EXPECT_EQ(a > b, c.sign > 0);
        EXPECT_EQ(a <= b, c.sign <= 0);
        EXPECT_EQ(a >= b, c.sign >= 0);
    }
}

// A null pointer counts as a text without characters: it equals an empty string and differs from
// "abc".
TEST(CStringACompare, EqualsTextAndStartsWith) {
    const CStringA empty, abc("abc");
    EXPECT_TRUE(empty.EqualsText(nullptr));
    EXPECT_TRUE(empty.EqualsText(""));
    EXPECT_FALSE(empty.EqualsText("a"));
    EXPECT_FALSE(abc.EqualsText(nullptr));
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc == "ABC");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc != "abd");

    // The prefix test is case-sensitive. A prefix without characters matches, and one longer than
    // the text doesn't.
    EXPECT_TRUE(abc.StartsWith(CStringA("ab")));
    EXPECT_TRUE(abc.StartsWith(CStringA()));
    EXPECT_FALSE(abc.StartsWith(CStringA("AB")));
    EXPECT_FALSE(abc.StartsWith(CStringA("abcd")));
}

// Runs of digits compare by value, so file2 comes before file10 and leading zeros make no
// difference. Case is ignored as well, so a result of 0 doesn't mean that the texts are equal;
// "A10b" and "a10B" are such a pair.
TEST(CStringACompare, NaturalOrder) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"file2", "file10", -1}, {"A10b", "a10B", 0}, {"abc", "abcd", -1}, {"", "a", -1},
        {"", "", 0},             {"x007", "x7", 0},   {"b", "A", 1},       {"a9", "a10", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CStringA(c.a).CompareNatural(CStringA(c.b))), c.sign) << c.a << " vs " << c.b;
        // Swapping the sides must flip the sign, which a sort depends on.
        EXPECT_EQ(Sign(CStringA(c.b).CompareNatural(CStringA(c.a))), -c.sign) << c.b << " vs " << c.a;
    }
}

// No single offset fits the pairs: E9 to C9 is 0x20, 9A to 8A is 0x10 and FF to 9F is 0x60. The ß
// has no capital in this page and stays as it is.
TEST(CStringACase, UpperAndLowerIncludeAccentedLetters) {
    CStringA s("\xE9t\xE9 \xFF \x9A\x9C\x9E \xDF");  // été ÿ šœž ß
    s.MakeUpper();
    EXPECT_EQ(Bytes(s), "\xC9T\xC9 \x9F \x8A\x8C\x8E \xDF");
    s.MakeLower();
    EXPECT_EQ(Bytes(s), "\xE9t\xE9 \xFF \x9A\x9C\x9E \xDF");
}

// A run of blanks, dots or underscores becomes one underscore, and letters are raised, accented
// ones included. Blanks and dots at either end vanish, but a leading underscore stays, so "__lead"
// gives "_LEAD".
TEST(CStringAIdentifier, MakesIdentifiersFromCaptions) {
    struct Case { const char* caption; const char* identifier; };
    const Case cases[] = {
        {" Net  amount. ", "NET_AMOUNT"}, {"a.b", "A_B"},   {"x..  y", "X_Y"},
        {"__lead", "_LEAD"},              {"...", ""},      {"", ""},
        {"d\xE9j\xE0 vu", "D\xC9J\xC0_VU"},
    };
    for (const Case& c : cases) {
        CStringA s(c.caption);
        s.MakeIdentifier();
        EXPECT_EQ(Bytes(s), c.identifier) << "'" << c.caption << "'";
    }
}

TEST(CStringAComplement, TwiceRestoresAndStopsAtTheFirstZero) {
    CStringA s("Plain text \xE9");
    s.Complement();
    // Flipping the bits of 'P', 0x50, gives 0xAF.
    EXPECT_EQ(static_cast<u8>(s.CharAt(0)), static_cast<u8>(~'P'));
    EXPECT_EQ(s.Length(), 12u);
    s.Complement();
    EXPECT_EQ(Bytes(s), "Plain text \xE9");

    // A stored "a\xFFz" complemented has a zero where the 255 was; the zero-stopping form
    // leaves what follows it undecoded, the length form decodes all of it.
    const char stored[] = {static_cast<char>(~'a'), 0, static_cast<char>(~'z')};
    CStringA partial, exact;
    // The explicit length is needed because the stored bytes have a zero in the middle.
    partial.AssignChars(stored, 3);
    exact.AssignChars(stored, 3);
    // Decodes the first byte to "a", meets the zero and stops, so the third byte stays in its
    // stored form.
    partial.Complement();
    EXPECT_EQ(Bytes(partial), std::string("a") + '\0' + stored[2]);
    // With a length given, the zero is flipped to 0xFF like the rest, and the same call undoes
    // itself.
    exact.Complement(3);
    EXPECT_EQ(Bytes(exact), "a\xFFz");
    exact.Complement(exact.Length());
    EXPECT_EQ(Bytes(exact), std::string(stored, 3));

    CStringA shortRange("abc");
    shortRange.Complement(99);  // clamped to the length
    // Restores "abc" only if the call before flipped exactly three bytes.
    shortRange.Complement(3);
    EXPECT_EQ(shortRange, "abc");
}

// The default and ANSI sets leave the bytes alone and succeed. An unknown set returns false and
// leaves the text as it was, so a caller must check the result before treating the text as ANSI.
TEST(CStringACharset, ConvertsOemAndRefusesUnknownSets) {
    CStringA s("\x82t\x82");  // "été" in the OEM page
    const CStringA before(s);
    EXPECT_TRUE(s.FromCharset(kCharsetDefault));
    EXPECT_TRUE(s.FromCharset(kCharsetAnsi));
    EXPECT_EQ(s, before);
    EXPECT_FALSE(s.FromCharset(3));
    EXPECT_EQ(s, before);
    EXPECT_TRUE(CStringA().FromCharset(3));  // nothing to convert
    EXPECT_TRUE(s.FromCharset(kCharsetOem));
    EXPECT_EQ(Bytes(s), "\xE9t\xE9");
    s.AnsiToOem();
    EXPECT_EQ(s, before);
    EXPECT_EQ(ProgramCharset(), kCharsetAnsi);
}

TEST(CStringAWide, ConvertsEveryByteBothWays) {
    std::string all;
    // Starts at 1, as the text is built from a C string and a zero would end it. Byte b therefore
    // lies at index b - 1.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const CStringA ansi(all.c_str());
    const CStringW wide(ansi);
    ASSERT_EQ(wide.Length(), 255u);
    EXPECT_EQ(wide.CharAt(0x80 - 1), u'\u20AC');
    // The Windows page assigns no character to 0x81; mapping it to the code point of the same
    // number lets it survive the way back.
    EXPECT_EQ(wide.CharAt(0x81 - 1), u'\u0081');
    CStringA back;
    EXPECT_TRUE(back.AssignWide(wide));
    EXPECT_EQ(Bytes(back), all);
    const CStringA viaCtor(wide);
    EXPECT_EQ(viaCtor, ansi);
}

// A character without a byte in the page becomes "?". The last one takes two wide units but gives
// a single mark, so six units turn into five bytes.
TEST(CStringAWide, ACharacterWithoutAByteIsReportedNotDropped) {
    const CStringW wide(u"a\u4E2Db\U0001F600c");
    CStringA s("old");
    EXPECT_FALSE(s.AssignWide(wide));
    EXPECT_EQ(s, "a?b?c");
    // Plain assignment converts in the same way but has no means of reporting the loss; AssignWide
    // is the call to use where that matters.
    s = wide;
    EXPECT_EQ(s, "a?b?c");
    EXPECT_TRUE(s.AssignWide(CStringW()));
    EXPECT_FALSE(s.HasText());
}

}  // namespace
