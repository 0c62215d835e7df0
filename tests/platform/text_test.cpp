#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using pl::u8;

std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

TEST(AnsiPage, EveryByteRoundTripsThroughUtf16) {
    const std::string all = AllBytes();
    const std::u16string wide = pl::AnsiToWide(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(std::set<char16_t>(wide.begin(), wide.end()).size(), 256u);
    std::string back;
    EXPECT_EQ(pl::WideToAnsi(wide, back), 0u);
    EXPECT_EQ(back, all);
}

TEST(AnsiPage, MapsTheUpperHalfAsWindows1252) {
    struct Case { u8 byte; char16_t unit; };
    const Case cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x9D, 0x009D}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x41, 0x0041},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pl::AnsiCharToWide(c.byte), c.unit) << int(c.byte);
        u8 b = 0;
        EXPECT_TRUE(pl::WideCharToAnsi(c.unit, b));
        EXPECT_EQ(b, c.byte);
    }
    u8 b = 0;
    EXPECT_FALSE(pl::WideCharToAnsi(0x0100, b));
    EXPECT_FALSE(pl::WideCharToAnsi(0x0080, b));  // 0x80 is the euro sign, U+0080 has no byte
}

TEST(AnsiPage, UnmappableCharactersAreCountedAndMarked) {
    std::string out;
    EXPECT_EQ(pl::WideToAnsi(u"a\u4E2Db\U0001F600c", out), 2u);
    EXPECT_EQ(out, "a?b?c");
    const char16_t lone[] = {u'x', 0xD800, u'y'};
    EXPECT_EQ(pl::WideToAnsi(std::u16string_view(lone, 3), out), 1u);
    EXPECT_EQ(out, "x?y");

    char buf[3];
    std::size_t written = 0;
    EXPECT_EQ(pl::WideToAnsi(u"\u00E9\u4E2Dzzz", buf, sizeof buf, written), 1u);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(std::string(buf, 3), "\xE9?z");
}

TEST(Utf8, AnsiRoundTripsThroughUtf8) {
    const std::string all = AllBytes();
    const std::string utf8 = pl::AnsiToUtf8(all);
    EXPECT_EQ(pl::AnsiToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
    std::string back;
    EXPECT_EQ(pl::Utf8ToAnsi(utf8, back), 0u);
    EXPECT_EQ(back, all);
    EXPECT_EQ(pl::Utf8ToAnsi("\xE4\xB8\xAD!", back), 1u);
    EXPECT_EQ(back, "?!");
}

// A line is taken for UTF-8 only when all of it is well formed and something in it takes
// several bytes: text in the 8-bit page seldom reads so.
TEST(Utf8, OnlyWellFormedTextWithSeveralByteCharactersCountsAsUtf8) {
    struct Case {
        const char* bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"Z\xC3\xBCrich \xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"plain ASCII", false},   // nothing beyond ASCII: either form reads it the same
        {"Z\xFCrich", false},     // the page's own byte
        {"\xC3", false},          // cut short
        {"\xC0\xAF", false},      // overlong
        {"\xED\xA0\x80", false},  // a surrogate
        {"\xC3\xBC\xFC", false},  // well formed, then not
    };
    for (const Case& c : cases) EXPECT_EQ(pl::IsMultiByteUtf8(c.bytes), c.utf8) << c.bytes;
}

// Where each character the page lacks stood, counted in the converted text.
TEST(Utf8, ConversionTellsWhereACharacterHadNoByte) {
    std::string out;
    std::vector<u32> unmapped = {99};
    pl::Utf8ToAnsi(
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA \xE2\x82\xAC\xFF",
        out, unmapped);
    EXPECT_EQ(out,
              "?\xF3"
              "d? \x80?");
    EXPECT_EQ(unmapped, (std::vector<u32>{0, 3, 6}));
    pl::Utf8ToAnsi("abc", out, unmapped);
    EXPECT_EQ(out, "abc");
    EXPECT_TRUE(unmapped.empty());
}

TEST(Utf8, WideRoundTripsAndMalformedInputIsReported) {
    const std::u16string text = u"Za\u00EF\u20AC\U0001F600";
    bool exact = false;
    const std::string utf8 = pl::WideToUtf8(text, &exact);
    EXPECT_TRUE(exact);
    EXPECT_EQ(pl::Utf8ToWide(utf8, &exact), text);
    EXPECT_TRUE(exact);

    struct Case { const char* bytes; std::u16string wide; };
    const Case bad[] = {
        {"\xC3", u"\uFFFD"},               // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},     // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate in UTF-8
        {"a\xFF" "b", u"a\uFFFDb"},
    };
    for (const Case& c : bad) {
        EXPECT_EQ(pl::Utf8ToWide(c.bytes, &exact), c.wide) << c.bytes;
        EXPECT_FALSE(exact) << c.bytes;
    }
    const char16_t lone[] = {0xDC00};
    EXPECT_EQ(pl::WideToUtf8(std::u16string_view(lone, 1), &exact), "\xEF\xBF\xBD");
    EXPECT_FALSE(exact);
}

TEST(AnsiCase, AccentedLettersHaveBothCases) {
    struct Case { u8 lower, upper; };
    const Case pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xE9, 0xC9}, {0xFF, 0x9F}, {0x9A, 0x8A},
                          {0x9C, 0x8C}, {0x9E, 0x8E}, {0xE0, 0xC0}, {0xFE, 0xDE}, {0xF8, 0xD8}};
    for (const Case& c : pairs) {
        EXPECT_EQ(pl::CharUpper(c.lower), c.upper) << int(c.lower);
        EXPECT_EQ(pl::CharLower(c.upper), c.lower) << int(c.upper);
        EXPECT_TRUE(pl::IsCharLower(c.lower));
        EXPECT_TRUE(pl::IsCharUpper(c.upper));
    }
    // No case of their own in the page: unchanged either way.
    for (u8 b : {u8{0xDF}, u8{0xB5}, u8{0xAA}, u8{0xF7}, u8{0xD7}, u8{'1'}, u8{0x83}}) {
        EXPECT_EQ(pl::CharUpper(b), b) << int(b);
        EXPECT_EQ(pl::CharLower(b), b) << int(b);
    }
    for (u8 b : {u8{0xDF}, u8{0x83}, u8{0xB5}}) {
        EXPECT_TRUE(pl::IsCharLower(b)) << int(b);
        EXPECT_FALSE(pl::IsCharUpper(b)) << int(b);
    }
    for (int b = 0; b < 256; ++b) {
        const u8 up = pl::CharUpper(static_cast<u8>(b));
        EXPECT_EQ(pl::CharUpper(pl::CharLower(up)), up) << b;
    }
    std::string s = "\xE9t\xE9 \xFF";
    pl::CharUpperBuff(s.data(), s.size());
    EXPECT_EQ(s, "\xC9T\xC9 \x9F");
}

TEST(AnsiClasses, ClassifyEveryKindOfByte) {
    struct Case { u8 b; bool alpha, digit, space, punct, cntrl; };
    const Case cases[] = {
        {'a', 1, 0, 0, 0, 0},  {'Z', 1, 0, 0, 0, 0},  {0xE9, 1, 0, 0, 0, 0}, {0xDF, 1, 0, 0, 0, 0},
        {0x8A, 1, 0, 0, 0, 0}, {0xB5, 1, 0, 0, 0, 0}, {'5', 0, 1, 0, 0, 0},  {0xB2, 0, 0, 0, 1, 0},
        {' ', 0, 0, 1, 0, 0},  {'\t', 0, 0, 1, 0, 1}, {0xA0, 0, 0, 1, 0, 0}, {'.', 0, 0, 0, 1, 0},
        {0x80, 0, 0, 0, 1, 0}, {0xD7, 0, 0, 0, 1, 0}, {0x81, 0, 0, 0, 0, 1}, {0x01, 0, 0, 0, 0, 1},
        {0x7F, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pl::IsCharAlpha(c.b), c.alpha) << int(c.b);
        EXPECT_EQ(pl::IsCharDigit(c.b), c.digit) << int(c.b);
        EXPECT_EQ(pl::IsCharAlphaNumeric(c.b), c.alpha || c.digit) << int(c.b);
        EXPECT_EQ(pl::IsCharSpace(c.b), c.space) << int(c.b);
        EXPECT_EQ(pl::IsCharPunct(c.b), c.punct) << int(c.b);
        EXPECT_EQ(pl::IsCharCntrl(c.b), c.cntrl) << int(c.b);
    }
}

TEST(OemPage, LatinCharactersRoundTripAndOthersGetALookAlike) {
    for (int b = 0; b < 256; ++b) {
        if (b >= 0x80 && b < 0xA0) continue;  // the page's own extras; 850 lacks most
        EXPECT_EQ(pl::OemCharToAnsi(pl::AnsiCharToOem(static_cast<u8>(b))), b) << b;
    }
    struct Case { u8 ansi, oem; };
    const Case cases[] = {{0xE9, 0x82}, {0xC4, 0x8E}, {0xFF, 0x98}, {0xA0, 0xFF}, {0x83, 0x9F},
                          {'A', 'A'}, {0x8A, 'S'}, {0x93, '"'}, {0x96, '-'}};
    for (const Case& c : cases) EXPECT_EQ(pl::AnsiCharToOem(c.ansi), c.oem) << int(c.ansi);
    EXPECT_EQ(pl::OemCharToAnsi(0xB3), '|');  // box drawing
    EXPECT_EQ(pl::OemCharToAnsi(0xC5), '+');
    EXPECT_EQ(pl::OemCharToAnsi(0xDB), '#');
    std::string s = "\x82t\x82";
    pl::OemToAnsiBuff(s.data(), s.size());
    EXPECT_EQ(s, "\xE9t\xE9");
    pl::AnsiToOemBuff(s.data(), s.size());
    EXPECT_EQ(s, "\x82t\x82");
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(CompareText, LettersThenAccentThenCaseThenByte) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"abc", "ABD", -1},          // letters first, case ignored
        {"e", "\xE9", -1},           // then accent: e before é
        {"\xE9", "f", -1},           // é is an e, before f
        {"\xC9", "e", 1},            // accent outranks case
        {"a", "A", -1},              // then lower before upper
        {"a", "a", 0},               // 0 only for identical bytes
        {"", "", 0},
        {"", "a", -1},
        {"resume", "R\xE9sum\xE9", -1},
        {"Resume", "r\xE9sum\xE9", -1},
        {"peche", "p\xEA" "che", -1},
        {"p\xEA" "che", "p\xE9" "ch\xE9", 1},  // first accent difference decides
        {"ab", "abc", -1},           // a prefix first
        {"a b", "ab", -1},           // blanks before letters
        {"1", "a", -1},              // digits before letters
        {"-", "1", -1},              // punctuation before digits
        {"ss", "\xDF", -1},          // ß is two s with a mark
        {"\xDF", "st", -1},
        {"ae", "\xE6", -1},
        {"\xE6", "af", -1},
        {"z", "\xB5", -1},           // µ after z
        {"Zebra", "apple", 1},
        {"10", "9", -1},             // no natural order here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(pl::CompareText(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(pl::CompareText(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(CompareText, IsATotalOrderWithEqualityOnlyForIdenticalBytes) {
    std::vector<std::string> texts = {"", "a", "A", "\xE0", "\xC0", "\xE1", "ab", "Ab", "aB",
                                      "\xE6", "ae", "AE", "\xC6", "\xDF", "ss", "SS", "1", "\xB9",
                                      " ", "\xA0", "\x81", "\x8D", "-", "a-", "a\0b", "e\xE9",
                                      "\xE9" "e", "\x9F", "\xFF", "y", "Y"};
    texts[24] = std::string("a\0b", 3);
    for (int b = 0; b < 256; ++b) texts.push_back(std::string(1, static_cast<char>(b)));
    for (const auto& a : texts)
        for (const auto& b : texts) {
            const int ab = pl::CompareText(a, b);
            EXPECT_EQ(ab == 0, a == b);
            EXPECT_EQ(ab, -pl::CompareText(b, a));
        }
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& x, const std::string& y) { return pl::CompareText(x, y) < 0; });
    for (std::size_t i = 0; i + 2 < sorted.size(); ++i)  // transitive along the sorted order
        EXPECT_LE(pl::CompareText(sorted[i], sorted[i + 2]), 0);
}

TEST(CompareNatural, DigitRunsByValueLettersWithoutCase) {
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"file2", "file10", -1}, {"A10b", "a10B", 0}, {"abc", "abcd", -1}, {"", "a", -1},
        {"", "", 0}, {"x007", "x7", 0}, {"x", "x0", -1},
        {"n99999999999999999999999999", "n100000000000000000000000000", -1},  // no overflow
        {"ab\xE9", "ab", 1},   // a prefix sorts first, whatever follows it
        {"\xE9", "\xC9", 0},   // é and É differ only in case
        {"b", "a1", 1},
        // The text between numbers as the plain order has it: accented initials with their
        // letter, an accent after the plain letter.
        {"\xC9mile", "Zo\xEB", -1}, {"\xC9va", "F", -1}, {"\xD6laf", "Oscar", -1},
        {"\xC9mile", "Eva", -1}, {"zoe", "Zo\xEB", -1}, {"Zo\xEB", "zoe2", -1},
        {"a\xE9" "2", "ae10", -1}, {"a\xE9" "2", "ae2", 1}, {"ae02", "a\xE9" "2", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(pl::CompareNatural(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(pl::CompareNatural(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(NumberText, ReadsWithAPointWhateverTheLocale) {
    EXPECT_EQ(pl::TextToLongDouble("  -12.25abc"), -12.25L);
    EXPECT_EQ(pl::TextToLongDouble("0.1"), 0.1L);
    EXPECT_EQ(pl::TextToLongDouble(""), 0.0L);
    EXPECT_EQ(pl::TextToLongDouble(nullptr), 0.0L);
    EXPECT_EQ(pl::TextToInt(" +42x"), 42);
    EXPECT_EQ(pl::TextToInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(pl::TextToLong("123456789012"), 123456789012L);
    EXPECT_EQ(pl::TextToLong("x1"), 0);
}

// What strtold gives in the "C" locale, bit for bit (the sign of a zero included).
std::string StrtoldBits(const char* text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const long double v = strtold_l(text, nullptr, c);
    return std::string(reinterpret_cast<const char*>(&v), 10);
}

std::string Bits(long double v) { return std::string(reinterpret_cast<const char*>(&v), 10); }

// The plain-decimal road must give exactly strtold's value, and must take every plain text
// within its limits, so the comparison covers it; other texts it leaves to strtold.
TEST(NumberText, PlainDecimalsReadExactlyAsStrtoldReadsThem) {
    std::vector<std::string> plain = {"0", "-0", "+0.000", "0.1", "-0.1", "5.", ".5", "  12.25abc", "\t-7",
                                      "9999999999999999999", "18446744073709551615", "0.3333333333333333333",
                                      "1.2345678901234567890", "123456789012345678.9", "0.000000000000000000000000001",
                                      "1." + std::string(27, '0'), "-4611686018427387904.5", "2.675", "1.005"};
    std::mt19937_64 rng(11);
    for (int i = 0; i < 4000; ++i) {
        std::string t = (rng() % 3 == 0) ? "-" : "";
        const int intDigits = static_cast<int>(rng() % 12), decimals = static_cast<int>(rng() % 28);
        for (int k = 0; k < intDigits; ++k) t += static_cast<char>('0' + rng() % 10);
        if (decimals > 0 || intDigits == 0) t += '.';
        for (int k = 0; k < decimals; ++k) t += static_cast<char>('0' + rng() % 10);
        if (intDigits == 0 && decimals == 0) t += '0';
        plain.push_back(t);
    }
    for (const std::string& t : plain) {
        long double v = 12345;
        // Significant digits and decimals decide whether the exact road applies.
        std::size_t significant = 0, decimals = 0;
        bool started = false, point = false;
        for (char ch : t) {
            if (ch == '.') point = true;
            if (ch < '0' || ch > '9') continue;
            if (point) ++decimals;
            started = started || ch != '0';
            if (started) ++significant;
        }
        const bool fits = significant <= 19 && decimals <= 27;
        ASSERT_EQ(pl::ReadPlainDecimal(t.c_str(), v), fits) << t;
        if (fits) {
            ASSERT_EQ(Bits(v), StrtoldBits(t.c_str())) << t;
        }
        ASSERT_EQ(Bits(pl::TextToLongDouble(t.c_str())), StrtoldBits(t.c_str())) << t;
    }
    const char* notPlain[] = {"", "-", ".", "abc", "1e3", "2.5E-1", "inf", "nan", "0x10", "12345678901234567890",
                              "0.0000000000000000000000000001", "- 5"};
    for (const char* t : notPlain) {
        long double v = 12345;
        EXPECT_FALSE(pl::ReadPlainDecimal(t, v)) << t;
        EXPECT_EQ(v, 12345) << t;
    }
}

// Amounts are decimal: a word that the C library would take for infinity, "not a number" or
// a hexadecimal value reads as no number at all.
TEST(NumberText, OnlyDecimalTextIsANumber) {
    struct Case { const char* text; long double value; };
    const Case cases[] = {
        {"inf", 0},   {"Info", 0},  {"-INFINITY", 0}, {"nan", 0},     {" -NaN(1)", 0},
        {"0x1A", 0},  {"-0X10", 0}, {"+.5", 0.5L},    {"-.25x", -0.25L}, {"1e3", 1000},
        {"\t7", 7},   {".", 0},     {"-", 0},        {"1e5000", 0},  {"-1e5000", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pl::TextToLongDouble(c.text), c.value) << c.text;
}

}  // namespace
