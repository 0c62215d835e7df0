/*
 * Runs the UTF-16 string class through buffer sharing, storage requests, editing, number reading
 * and conversion from and to ANSI bytes. The tests run under fixtures that either set up the
 * string pool and shared empty buffers or leave them out, so the class is seen with and without
 * recycling. Most tests compare the text through one helper. Where ownership matters they also
 * compare buffer addresses, reference counts and capacities, since a wrong sharing decision can
 * still leave the right text in the string being changed.
 */
#include "base/cstringw.h"

#include "base/cstringa.h"
#include "string_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Copies by the view's length, not up to a terminator, so zero units inside a text take part in
// comparisons.
std::u16string Units(const CStringWBase& s) { return std::u16string(s.View()); }

using CStringWStarted = StringsStarted;
using CStringWNotStarted = StringsNotStarted;

TEST_F(CStringWStarted, CopiesShareUntilOneChanges) {
    CStringW a(u"400");
    CStringW b(a);
    EXPECT_EQ(a.Buffer(), b.Buffer());
    EXPECT_EQ(a.RefCount(), 2);
    // The buffer has two holders here, so b must move to one of its own before writing; that drops
    // the count seen by a from 2 to 1.
    b.Append(CStringW(u".5"));
    EXPECT_EQ(Units(b), u"400.5");
    EXPECT_EQ(b.Length(), 5u);
    EXPECT_EQ(Units(a), u"400");
    EXPECT_EQ(a.RefCount(), 1);
    EXPECT_EQ(b.RefCount(), 1);
}

TEST_F(CStringWNotStarted, WorksWithoutThePool) {
    CStringW a(u"400");
    CStringW b(a);
    b.Append(CStringW(u".5"));
    EXPECT_EQ(Units(b), u"400.5");
    EXPECT_EQ(Units(a), u"400");
    CStringW empty;
    EXPECT_EQ(empty.Capacity(), 0u);
    EXPECT_EQ(empty.CStr()[0], 0);
}

TEST_F(CStringWStarted, AssignIntoAPrivateTextCopiesTheUnits) {
    CStringW work(u"12345");
    const CStringRefW* own = work.Buffer();
    const CStringW value(u"67");
    work.Assign(value);
    // An unchanged address shows that the units were copied in, since sharing the buffer of value
    // would have replaced it.
    EXPECT_EQ(work.Buffer(), own);
    EXPECT_EQ(work.Length(), 2u);
    EXPECT_EQ(work.ToLong(), 67);
    // The old text had '3' at this index, so a terminator left unwritten would show up here.
    EXPECT_EQ(work.CStr()[2], 0);
}

TEST_F(CStringWStarted, AssignExactTakesJustTheRoomOfTheText) {
    CStringW a(u"shared");
    CStringW b(a);
    b.AssignExact(u"1234567890", 10);
    EXPECT_EQ(Units(b), u"1234567890");
    // Ten units plus the terminator, without the rounding to multiples of 64 that ordinary buffers
    // get.
    EXPECT_EQ(b.Capacity(), 11u);
    EXPECT_EQ(Units(a), u"shared");  // the buffer it shared is left alone
    EXPECT_EQ(b.RefCount(), 1);
    // The source lies inside the buffer being replaced, so its units must be copied before that
    // buffer is given up.
    b.AssignExact(b.CStr() + 2, 3);  // from its own buffer
    EXPECT_EQ(Units(b), u"345");
    EXPECT_EQ(b.Capacity(), 4u);
    EXPECT_TRUE(b.Append(CStringW(u"6789")));  // grows like any other text
    EXPECT_EQ(Units(b), u"3456789");
    b.AssignExact(nullptr, 0);
    EXPECT_FALSE(b.HasText());
}

TEST_F(CStringWStarted, ATextGivenRoomIsRewrittenInPlaceUntilItOutgrowsIt) {
    CStringW b;
    // The room of 9 leaves out the terminator, hence the capacity of 10.
    b.AssignWithRoom(u"12345", 5, 9);
    EXPECT_EQ(Units(b), u"12345");
    EXPECT_EQ(b.Capacity(), 10u);
    const CStringRefW* own = b.Buffer();
    b.AssignInPlace(u"123456789", 9);  // fills the room exactly
    EXPECT_EQ(b.Buffer(), own);
    EXPECT_EQ(Units(b), u"123456789");
    EXPECT_EQ(b.CStr()[9], 0);
    // Units 4 to 8 move to 0 to 4; index 4 belongs to both ranges, so the copy must allow overlap.
    b.AssignInPlace(b.CStr() + 4, 5);  // from its own buffer, overlapping
    EXPECT_EQ(b.Buffer(), own);
    EXPECT_EQ(Units(b), u"56789");

    // Shared: the other holder keeps its text, this one gets a buffer of its own.
    CStringW other(b);
    b.AssignInPlace(u"ab", 2);
    EXPECT_EQ(Units(other), u"56789");
    EXPECT_EQ(Units(b), u"ab");
    EXPECT_NE(b.Buffer(), other.Buffer());

    // Too long for the room: an exact buffer, as AssignExact gives.
    other.AssignInPlace(u"0123456789", 10);
    EXPECT_EQ(Units(other), u"0123456789");
    EXPECT_EQ(other.Capacity(), 11u);

    // Less room than the text is no room at all.
    b.AssignWithRoom(u"abc", 3, 1);
    EXPECT_EQ(Units(b), u"abc");
    EXPECT_EQ(b.Capacity(), 4u);
    b.AssignInPlace(nullptr, 0);
    EXPECT_FALSE(b.HasText());
}

// Storage handed out to be filled: the text has its length at once, the units are the caller's.
TEST_F(CStringWStarted, FillInGivesStorageForTheLengthAsked) {
    struct Case {
        const char* what;
        bool exact;
        bool shared;
        u32 n;
        u32 room = 0;  // beyond n, for an exact buffer
    };
    const Case cases[] = {
        {"own buffer reused", false, false, 3},     {"shared buffer left alone", false, true, 3},
        {"own buffer outgrown", false, false, 200}, {"exact", true, false, 5},
        {"exact from a shared one", true, true, 5}, {"exact with room", true, false, 5, 7},
    };
    for (const Case& c : cases) {
        CStringW b(u"0123456789");
        // Kept only to compare addresses; the buffer may be gone after the fill.
        const CStringRefW* own = b.Buffer();
        // In shared cases this second holder forces b onto another buffer; otherwise it is an
        // unrelated empty text and b stays sole owner.
        const CStringW other = c.shared ? b : CStringW();
        WChar* units = !c.exact      ? b.FillIn(c.n)
                       : c.room != 0 ? b.FillInWithRoom(c.n, c.n + c.room)
                                     : b.FillInExact(c.n);
        ASSERT_NE(units, nullptr) << c.what;
        for (u32 i = 0; i < c.n; ++i) units[i] = static_cast<WChar>(u'a' + i % 26);
        EXPECT_EQ(b.Length(), c.n) << c.what;
        // The loop writes only n units, so the terminator must come from the fill call. With n =
        // 3, the old text had '3' here.
        EXPECT_EQ(b.CStr()[c.n], 0) << c.what;
        EXPECT_EQ(b.RefCount(), 1) << c.what;
        EXPECT_EQ(b.CStr()[0], u'a') << c.what;
        // With n = 5 and room 7 this is 5 + 1 + 7 = 13.
        if (c.exact) { EXPECT_EQ(b.Capacity(), c.n + 1 + c.room) << c.what; }
        if (!c.exact && !c.shared && c.n < 10) {
            EXPECT_EQ(b.Buffer(), own) << c.what;
        }
        if (c.shared) {
            EXPECT_EQ(Units(other), u"0123456789") << c.what;
        }
    }
    CStringW b(u"abc");
    // A request for no units returns null and also empties the text, so callers must not write
    // through the result unchecked.
    EXPECT_EQ(b.FillIn(0), nullptr);
    EXPECT_FALSE(b.HasText());
    b = CStringW(u"abc");
    EXPECT_EQ(b.FillInExact(0), nullptr);
    EXPECT_FALSE(b.HasText());
}

TEST_F(CStringWStarted, ToggleSign) {
    struct Case { const char16_t* in; const char16_t* out; };
    // A whole run of leading minus signs goes at once, and an empty text gains none.
    const Case cases[] = {{u"--5", u"5"}, {u"5", u"-5"}, {u"-5", u"5"}, {u"", u""}, {u"-", u""}};
    for (const Case& c : cases) {
        CStringW s(c.in);
        s.ToggleSign();
        EXPECT_EQ(Units(s), c.out);
    }
}

TEST_F(CStringWStarted, SetIntWritesZeroOnlyWhenAsked) {
    CStringW s(u"old");
    s.SetInt(0, false);
    EXPECT_EQ(Units(s), u"");
    s.SetInt(0, true);
    EXPECT_EQ(Units(s), u"0");
    s.SetInt(-12, false);
    EXPECT_EQ(Units(s), u"-12");
    // The smallest int has no positive counterpart, so a conversion that simply negated the value
    // would overflow.
    s.SetInt(-2147483647 - 1, false);
    EXPECT_EQ(Units(s), u"-2147483648");
}

TEST_F(CStringWStarted, NumbersReadAsInTheCLocale) {
    EXPECT_EQ(CStringW(u"  -12.25x").ToLongDouble(), -12.25L);
    EXPECT_EQ(CStringW(u"1e3").ToLongDouble(), 1000.0L);
    EXPECT_EQ(CStringW(u"42abc").ToInt(), 42);
    EXPECT_EQ(CStringW(u"abc").ToInt(), 0);
    EXPECT_EQ(CStringW().ToLong(), 0);
    EXPECT_EQ(CStringW().ToLongDouble(), 0.0L);
    // Values beyond the int range stop at its maximum instead of wrapping.
    EXPECT_EQ(CStringW(u"99999999999").ToInt(), 2147483647);
    EXPECT_EQ(CStringW(u"7\u00E9").ToInt(), 7);
}

TEST_F(CStringWStarted, LongNumberTextIsReadWhole) {
    // 130 leading zeros before the value: a reader that cuts the text reads 0.
    std::u16string text(130, u'0');
    text += u"123.5";
    EXPECT_EQ(CStringW(text.c_str()).ToLongDouble(), 123.5L);
    EXPECT_EQ(CStringW(text.c_str()).ToInt(), 123);
}

TEST_F(CStringWStarted, ComplementTwiceRestoresZeroUnitsIncluded) {
    const WChar raw[] = {u'a', 0, 0xFFFF, u'z'};
    CStringW s;
    // The array holds a zero unit and has no terminator, so the length must be passed.
    s.AssignChars(raw, 4);
    s.Complement();
    EXPECT_EQ(s.Length(), 4u);
    EXPECT_EQ(s.CharAt(1), 0xFFFF);
    EXPECT_EQ(s.CharAt(2), 0);
    s.Complement();
    EXPECT_EQ(Units(s), std::u16string(raw, 4));
}

TEST_F(CStringWStarted, StripCharAndDeleteFirst) {
    CStringW s(u"00120300");
    // True strips the end and false the start; the zero between 2 and 3 survives both.
    s.StripChar(true, u'0');
    EXPECT_EQ(Units(s), u"001203");
    s.StripChar(false, u'0');
    EXPECT_EQ(Units(s), u"1203");
    s.DeleteFirst();
    EXPECT_EQ(Units(s), u"203");
    CStringW zeros(u"000");
    zeros.StripChar(true, u'0');
    EXPECT_FALSE(zeros.HasText());
    CStringW empty;
    empty.DeleteFirst();
    EXPECT_FALSE(empty.HasText());
}

TEST_F(CStringWStarted, EditingUnits) {
    CStringW s(u"ac");
    EXPECT_TRUE(s.InsertChar(u'b', 1));
    EXPECT_TRUE(s.AppendChar(u'\u20AC', 10));
    EXPECT_EQ(Units(s), u"abc\u20AC");
    // Growing from 4 to 6 pads with spaces, while a shorter length cuts the text.
    s.SetLength(6);
    EXPECT_EQ(Units(s), u"abc\u20AC  ");
    s.SetLength(2);
    EXPECT_EQ(Units(s), u"ab");
    // Source and target are the same object, so the append must not read its own freshly written
    // units as more source.
    s += s;
    EXPECT_EQ(Units(s), u"abab");
    EXPECT_EQ(Units(CStringW(u"x") + CStringW(u"y")), u"xy");
    s.Clear();
    EXPECT_FALSE(s.HasText());
    EXPECT_EQ(s.CharAt(0), 0);
}

TEST_F(CStringWStarted, AnsiConversionIsExactForEveryByte) {
    std::string all;
    // Starts at 1 because a zero byte would end the C string; byte b therefore sits at index b -
    // 1.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    CStringW w;
    w.AssignAnsi(CStringA(all.c_str()));
    ASSERT_EQ(w.Length(), 255u);
    EXPECT_EQ(w.CharAt(0xE9 - 1), u'\u00E9');
    // Windows-1252 maps 0x9F to U+0178, whereas plain widening of the byte would give U+009F.
    EXPECT_EQ(w.CharAt(0x9F - 1), u'\u0178');
    const CStringA back(w);
    EXPECT_EQ(std::string(back.View()), all);
    w.AssignAnsi(CStringA());
    EXPECT_FALSE(w.HasText());
}

}  // namespace
