/*
 * Checks numbers written as text and text read back as numbers, through CStringA, the number
 * reader and the two formatting roads in numbertext. Number and Typed reduce a case to one string,
 * so most tests are tables of input and expected text. The SetNumber tests expect a plain decimal
 * point and install no settings. Tests about separators first build a Regional, which replaces the
 * process-wide locale and settings record. It has to stay in scope while strings are converted,
 * because its destructor removes both.
 */
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "base/numconv.h"
#include "base/numeroletto.h"
#include "base/setupinternazionale.h"
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Built from pointer and length, so the comparison covers everything the string counts as its
// content and not just the part before a first NUL.
std::string Str(const CStringA& s) { return std::string(s.CStr(), s.Length()); }

// What the number reader makes of a typed text: its stored form, or "refused".
std::string Typed(const CStringA& s) {
    NumeroLetto read;
    // RegionalFirst makes the result depend on the settings in force: under German ones a text
    // that reads both ways is taken as grouped, not as a stored decimal.
    if (!ReadNumber(s.View(), read, FormaNumero::RegionalFirst)) return "refused";
    return std::string(read.Stored());
}

std::string Number(long double v, int decimals, bool halfUp, bool keepZero = false) {
    // Starts with other text, so an expected "" proves that SetNumber cleared the string and did
    // not just leave it alone.
    CStringA s("old");
    s.SetNumber(v, DecimalFormat(decimals, halfUp), keepZero);
    return Str(s);
}

// Regional settings for one test, loaded through the platform's locale information.
class Regional {
public:
    Regional(const char* thousands, const char* decimal) {
        // en_US fills the fields the test does not care about; only the two separators differ from
        // it.
        pl::LocaleValues v = pl::LocaleForPosixName("en_US");
        v.thousands = thousands;
        v.decimal = decimal;
        // The locale must be set before the record is created, since the record takes its values
        // from it.
        pl::SetUserLocale(v);
        CreateSetupInternazionale();
    }
    explicit Regional(const pl::LocaleValues& v) {
        pl::SetUserLocale(v);
        CreateSetupInternazionale();
    }
    // Undoes both steps in reverse, so the next test, or the next turn of a loop that builds a
    // Regional, starts without these settings.
    ~Regional() {
        DestroySetupInternazionale();
        pl::ResetUserLocale();
    }
};

TEST(SetNumber, AmountsAreComputedInTheX87ExtendedFormat) {
    // Cases below rely on this: 2^62 + 1/2 needs bits from 2^62 down to 2^-1, exactly 64. With a
    // 53-bit mantissa the half would vanish from the literal itself.
    EXPECT_EQ(LDBL_MANT_DIG, 64);
}

TEST(SetNumber, RoundsHalvesAsAskedAndEverythingElseToNearest) {
    struct Case { long double v; int dec; bool up; const char* text; };
    // With up, a half goes away from zero (-2.5 gives -3); without it, to the even neighbour (2.5
    // gives 2, 3.5 gives 4). At two places 0.135 is 13.5 hundredths, so the even rule gives 0.14,
    // while 12.345 goes down to 12.34. 0.5 comes out empty because it rounds to zero and keepZero
    // is off.
    const Case cases[] = {
        {0.125L, 2, false, "0.12"}, {0.125L, 2, true, "0.13"},   {0.135L, 2, false, "0.14"},
        {-2.5L, 0, true, "-3"},     {2.5L, 0, false, "2"},       {3.5L, 0, false, "4"},
        {-2.5L, 0, false, "-2"},    {-3.5L, 0, false, "-4"},     {2.5L, 0, true, "3"},
        {1234.5L, 2, true, "1234.50"}, {0.5L, 0, false, ""},     {1.5L, 0, false, "2"},
        {9.995L, 2, true, "10.00"}, {12.345L, 2, false, "12.34"}, {12.355L, 2, false, "12.36"},
        {0.1251L, 2, false, "0.13"},  // not a half: ordinary rounding
        {0.126L, 2, true, "0.13"},  {0.124L, 2, true, "0.12"},   {7.0L, 3, true, "7.000"},
        {-0.75L, 1, true, "-0.8"},  {-0.65L, 1, false, "-0.6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.v, c.dec, c.up), c.text)
            << static_cast<double>(c.v) << " dec " << c.dec << (c.up ? " up" : " even");
}

TEST(SetNumber, AHalfIsRecognisedWithinTheTwoExtraPlaces) {
    // 1.005 as a double lies a little below 1.005, yet prints as 1.0050: treated as a half.
    EXPECT_EQ(Number(1.005, 2, true), "1.01");
    // Printed with four places the value is 1.0050; the two extra digits are 50, so the even rule
    // keeps 1.00 where the up rule gives 1.01.
    EXPECT_EQ(Number(1.005, 2, false), "1.00");
    // 0.12504 prints as 0.1250 with four places, so it too is taken for a half.
    EXPECT_EQ(Number(0.12504L, 2, false), "0.12");
    // Four places print 0.1251, which is past the half, so even the half-to-even rule rounds up.
    EXPECT_EQ(Number(0.12506L, 2, false), "0.13");
}

TEST(SetNumber, ZeroIsEmptyUnlessKept) {
    EXPECT_EQ(Number(0, 2, true), "");
    EXPECT_EQ(Number(0, 2, false), "");
    EXPECT_EQ(Number(0, 2, true, true), "0.00");
    EXPECT_EQ(Number(0, 0, true, true), "0");
}

TEST(SetNumber, AValueThatRoundsToZeroIsWrittenAsTheZero) {
    struct Case { long double v; int dec; bool up; bool keepZero; const char* text; };
    // Zero is judged after rounding, and so is the sign: -0.001 becomes "0.00", not "-0.00", while
    // -0.005 rounded up has a digit left and keeps its minus.
    const Case cases[] = {
        {0.001L, 2, true, true, "0.00"},   {0.001L, 2, true, false, ""},
        {-0.001L, 2, true, true, "0.00"},  {-0.001L, 2, true, false, ""},
        {-0.004L, 2, false, true, "0.00"}, {-0.4L, 0, true, true, "0"},
        {-0.5L, 0, false, true, "0"},      // a half to the even zero
        {0.5L, 0, false, true, "0"},       {0.5L, 0, false, false, ""},
        {-0.005L, 2, true, true, "-0.01"}, {-0.5L, 0, true, false, "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.v, c.dec, c.up, c.keepZero), c.text)
            << static_cast<double>(c.v) << " dec " << c.dec << (c.keepZero ? " kept" : "");
}

TEST(SetNumber, HalvesAreRoundedOnThePrintedDigitsAtAnyMagnitude) {
    struct Case { long double v; int dec; bool up; const char* text; };
    // At these sizes adding a half and cutting would lose bits, so the digits decide. The carry
    // may run through the whole number: 999.995 becomes 1000.00 and gains an integer digit.
    const Case cases[] = {
        {144115188075855872.125L, 2, true, "144115188075855872.13"},   // 2^57 + 1/8
        {144115188075855872.125L, 2, false, "144115188075855872.12"},
        {4611686018427387904.5L, 0, true, "4611686018427387905"},      // 2^62 + 1/2
        {4611686018427387904.5L, 0, false, "4611686018427387904"},
        {4611686018427387905.5L, 0, false, "4611686018427387906"},
        {-4611686018427387904.5L, 0, true, "-4611686018427387905"},
        {1.005, 2, true, "1.01"},          {2.675, 2, true, "2.68"},
        {999.995L, 2, true, "1000.00"},    {-999.5L, 0, true, "-1000"},
        {9.5L, 0, true, "10"},             {0.5L, 0, true, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.v, c.dec, c.up), c.text)
            << static_cast<double>(c.v) << " dec " << c.dec << (c.up ? " up" : " even");
}

TEST(SetNumber, DecimalsAreClampedAtBothEnds) {
    // A negative count acts as 0 places, so 2.5 rounds to a whole 3.
    EXPECT_EQ(Number(2.5L, -3, true), "3");
    const std::string many = Number(0.5L, 100000, true);
    // The expected text is a point followed by kMaxNumberDecimals digits, the first 5 and the
    // others 0.
    EXPECT_EQ(many, "0." + std::string(kMaxNumberDecimals, '0').replace(0, 1, "5"));
    // One integer digit and the point make the 2; one place too many is cut back to the limit.
    EXPECT_EQ(Number(1, kMaxNumberDecimals + 1, true).size(), 2u + kMaxNumberDecimals);
}

TEST(SetNumber, HugeMagnitudesArePrintedWhole) {
    const std::string max = Number(LDBL_MAX, kMaxNumberDecimals, true);
    // 4933 integer digits, the point and the decimals.
    EXPECT_EQ(max.size(), 4933u + 1 + kMaxNumberDecimals);
    EXPECT_EQ(max.substr(0, 12), "118973149535");
    const std::string min = Number(-LDBL_MAX, 2, false);
    // Sign, 4933 integer digits, then the point and two decimals.
    EXPECT_EQ(min.size(), 1u + 4933 + 3);
    EXPECT_EQ(min[0], '-');
    // 10^25 is 2^25 times 5^25, and 5^25 fits in 64 bits, so the literal is exact and must print
    // without stray digits.
    EXPECT_EQ(Number(1e25L, 0, true), "10000000000000000000000000");
}

// Values that sit on, next to and between the places where rounding turns: decimal halves
// (never exact in binary), binary halves (exact), cents, random bit patterns over every
// magnitude, the edges of the exact road (2^63) and the extremes.
std::vector<long double> NumberSamples() {
    std::vector<long double> v = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, 2.5L, 0.125L, 0.375L, 1.005L, 2.675L,
                                  0.12504L, 0.12506L, 999.995L, 9.995L, 0.045L, 1e-5L, 1e-30L,
                                  LDBL_MIN, -LDBL_MIN, LDBL_TRUE_MIN, LDBL_MAX, -LDBL_MAX, 1e25L,
                                  9223372036854775807.0L, 9223372036854775808.0L, 4611686018427387904.5L,
                                  144115188075855872.125L, 0.1L + 0.2L, 1.0L / 3, -2.0L / 3,
                                  std::numeric_limits<long double>::infinity(),
                                  -std::numeric_limits<long double>::infinity(),
                                  std::numeric_limits<long double>::quiet_NaN()};
    // The fixed seed lets a failing sample turn up again on the next run.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 600; ++i) {
        // The cast to signed comes before the subtraction; in unsigned arithmetic the lower half
        // of the range would wrap to huge values. The result runs from -10^9 to 10^9.
        const long double cents = static_cast<long double>(static_cast<i64>(rng() % 2000000001) - 1000000000);
        v.push_back(cents / 100);
        v.push_back(cents / 1000);                       // a third place: halves of cents
        v.push_back((cents + 0.5L) / 100);               // just about a half of a cent
        // The shift leaves 53 random bits, the precision of a double, which are then scaled down
        // by up to 2^69.
        v.push_back(std::ldexp(static_cast<long double>(rng() >> 11), -static_cast<int>(rng() % 70)));
        // An odd number over 2^n has exactly n decimals and ends in 5, so it is a true tie at n-1
        // places: 1/8 is 0.125, a tie at two.
        const long double half = std::ldexp(static_cast<long double>(2 * (rng() % 100000) + 1), -static_cast<int>(1 + rng() % 12));
        v.push_back(half);                               // binary halves: exact ties
        // The nearest representable neighbours on either side of the tie, the outer one negated,
        // must not be mistaken for it unless the printed digits say so.
        v.push_back(std::nextafter(half, 0.0L));
        v.push_back(-std::nextafter(half, 1e30L));
        // Any finite pattern: 64 random mantissa bits, an exponent from tiny to beyond 2^64.
        v.push_back(std::ldexp(static_cast<long double>(rng() | (1ull << 63)), static_cast<int>(rng() % 260) - 200));
    }
    return v;
}

// The integer road must write exactly what the printf road writes, for every value, every
// decimal count, both rules for halves and both treatments of zero; and it must take every
// finite value below 2^63 with up to 17 decimals, so the comparison really covers it.
TEST(SetNumber, TheExactRoadWritesWhatPrintfWrites) {
    const std::vector<long double> samples = NumberSamples();
    // 17 is the last count the exact road accepts; 18 and 30 check that it declines.
    const int decimalCounts[] = {0, 1, 2, 3, 4, 5, 6, 9, 12, 17, 18, 30};
    for (long double value : samples) {
        for (int decimals : decimalCounts) {
            // Bit 0 selects the rule for halves and bit 1 the treatment of zero, so 0 to 3 covers
            // the four combinations.
            for (int rule = 0; rule < 4; ++rule) {
                const bool up = (rule & 1) != 0, keepZero = (rule & 2) != 0;
                CStringA expected("x");
                numbertext::FormatByPrintf(value, decimals, up, keepZero, expected);
                char text[numbertext::kExactRoom];
                u32 n = 0;
                const bool exact = numbertext::FormatExact(value, decimals, up, keepZero, text, n);
                // The bound is strict: 9223372036854775807 is taken and 9223372036854775808 is
                // not. Infinities and NaN drop out through isfinite.
                const bool inRange = std::isfinite(value) && std::fabs(value) < 0x1p63L && decimals <= 17;
                ASSERT_EQ(exact, inRange) << static_cast<double>(value) << " dec " << decimals;
                if (exact) {
                    // The text is taken by its returned length n, not by a terminator.
                    ASSERT_EQ(std::string(text, n), Str(expected))
                        << std::setprecision(21) << value << " dec " << decimals << " up " << up << " keep " << keepZero;
                }
                // SetNumber must agree with printf whichever road it takes, so values the exact
                // road declines, infinities and NaN included, are compared here as well.
                ASSERT_EQ(Number(value, decimals, up, keepZero), Str(expected))
                    << std::setprecision(21) << value << " dec " << decimals;
            }
        }
    }
}

TEST(NumberText, SetIntSetBoolAndCentimetres) {
    CStringA s("x");
    s.SetInt(0, false);
    EXPECT_EQ(Str(s), "");
    s.SetInt(0, true);
    EXPECT_EQ(Str(s), "0");
    s.SetInt(-12, false);
    EXPECT_EQ(Str(s), "-12");
    // Written as a subtraction because 2147483648 does not fit an int, so a plain minus in front
    // of it would negate a wider type.
    s.SetInt(-2147483647 - 1, false);
    EXPECT_EQ(Str(s), "-2147483648");
    s.SetBool(true);
    EXPECT_EQ(Str(s), "1");
    s.SetBool(false);
    EXPECT_EQ(Str(s), "");
    // The argument counts hundredths of a centimetre: 250 gives 2.50. Unlike SetNumber without
    // keepZero, zero is written out.
    s.SetCentimetres(250);
    EXPECT_EQ(Str(s), "2.50 cm");
    s.SetCentimetres(0);
    EXPECT_EQ(Str(s), "0.00 cm");
    s.SetCentimetres(-5);
    EXPECT_EQ(Str(s), "-0.05 cm");
}

TEST(NumberText, ReadingTheInternalForm) {
    struct Case { const char* text; long double value; long whole; };
    // Reading skips leading blanks, stops at the first character that cannot continue the number,
    // and gives 0 if there is none. The integer readings cut toward zero, so -3.5 becomes -3.
    const Case cases[] = {
        {"", 0, 0},           {"12.75", 12.75L, 12}, {"-3.5", -3.5L, -3},
        {"7abc", 7, 7},       {"abc", 0, 0},         {"  42", 42, 42},
    };
    for (const Case& c : cases) {
        const CStringA s(c.text);
        EXPECT_EQ(s.ToLongDouble(), c.value) << c.text;
        EXPECT_EQ(s.ToLong(), c.whole) << c.text;
        EXPECT_EQ(s.ToInt(), static_cast<int>(c.whole)) << c.text;
    }
    EXPECT_EQ(CStringA("-3.5").AbsValue(), 3.5L);
    EXPECT_EQ(CStringA("12.349").ToHundredths(), 1234);
    // The cut is toward zero for negatives too: -1234, not -1235.
    EXPECT_EQ(CStringA("-12.349").ToHundredths(), -1234);
    EXPECT_EQ(CStringA("1e300").ToHundredths(), INT64_MAX);  // no undefined conversion
}

TEST(NumberText, HundredthsCutTheDecimalValueAsWritten) {
    struct Case { const char* text; i64 hundredths; };
    // The decimal digits count, not a binary product: 0.29 * 100 in double falls just below 29 and
    // would be cut to 28. 92233720368547758.07 is exactly INT64_MAX hundredths; anything larger
    // stays at that limit, and likewise at INT64_MIN below.
    const Case cases[] = {
        {"0.53", 53},      {"-299.86", -29986},  {"1.5", 150},      {"12.349", 1234},
        {"0.29", 29},      {"1.15", 115},        {"-0.07", -7},     {"  4.1", 410},
        {".5", 50},        {"7.", 700},          {"7abc", 700},     {"", 0},
        {"abc", 0},        {"-0.009", 0},        {"+2.01", 201},    {"0x10", 0},
        {"92233720368547758.07", INT64_MAX},     {"92233720368547758.08", INT64_MAX},
        {"-92233720368547758.08", INT64_MIN},    {"-92233720368547758.07", -INT64_MAX},
        {"-99999999999999999999999", INT64_MIN},
        {"1e300", INT64_MAX},                    {"-1e300", INT64_MIN},
        {"2.5e1", 2500},
    };
    for (const Case& c : cases) EXPECT_EQ(CStringA(c.text).ToHundredths(), c.hundredths) << c.text;
}

TEST(Calculate, SumsAmountsAndEmptiesAZeroResult) {
    struct Case { const char* text; const char* operand; int dec; bool up; int op; const char* result; };
    // Op 1 adds and 2 subtracts, both rounding to the given places; 0 takes over the operand's
    // text unrounded, 3 gives an empty text and 5 leaves the old one. Empty text, "Info" and "nan"
    // count as 0. For example 0.1 + 0.025 is 0.125, a half, so the rule decides between 0.12 and
    // 0.13.
    const Case cases[] = {
        {"10.5", "10.50", 2, true, 2, ""},     {"10.5", "10.50", 2, true, 1, "21.00"},
        {"", "5", 2, true, 1, "5.00"},         {"", "5", 2, true, 2, "-5.00"},
        {"1", "0.125", 2, false, 2, "0.88"},   {"1", "0.125", 2, true, 2, "0.88"},
        {"0.1", "0.025", 2, false, 1, "0.12"}, {"0.1", "0.025", 2, true, 1, "0.13"},
        {"7", "1.5000", 2, true, 0, "1.5000"}, {"7", "1", 2, true, 3, ""},
        {"7", "1", 2, true, 5, "7"},
        {"Info", "5", 2, true, 1, "5.00"},     {"12", "nan", 2, true, 2, "12.00"},
    };
    for (const Case& c : cases) {
        CStringA s(c.text);
        EXPECT_TRUE(s.Calculate(c.operand, c.dec, c.up, c.op));
        EXPECT_EQ(Str(s), c.result) << c.text << " op " << c.op << " " << c.operand;
    }
}

TEST(RegionalSettings, LoadedFromTheUsersLocale) {
    Regional swiss(pl::LocaleForPosixName("de_CH"));
    const SetupInternazionale* s = GetSetupInternazionale();
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->listSeparator, ";");
    EXPECT_STREQ(s->shortDate, "dd.MM.yyyy");
    EXPECT_STREQ(s->thousands, "'");
    EXPECT_STREQ(s->decimal, ".");
    EXPECT_EQ(s->currencyDigits, 2);
}

TEST(RegionalSettings, AValueThatDoesNotFitLeavesItsFieldEmpty) {
    pl::LocaleValues v = pl::LocaleForPosixName("de_DE");
    v.shortDate = "dddd, d. MMMM yyyy (long)";  // 25 characters for a 20-byte field
    // A separator too long for its field is dropped whole; cutting it to "a" would yield a wrong
    // separator. The decimal mark and digit count checked below show that the other fields still
    // load.
    v.thousands = "ab";
    v.currencyDigits = 3;
    Regional regional(v);
    const SetupInternazionale* s = GetSetupInternazionale();
    EXPECT_STREQ(s->shortDate, "");
    EXPECT_STREQ(s->thousands, "");
    EXPECT_STREQ(s->decimal, ",");
    EXPECT_EQ(s->currencyDigits, 3);
}

TEST(RegionalSettings, WithoutTheRecordTheDefaultsApply) {
    // Removes the record whatever ran before, so the conversions have to use their built-in
    // apostrophe and point.
    DestroySetupInternazionale();
    CStringA s("-1234567.5");
    s.InsertThousands();
    EXPECT_EQ(Str(s), "-1'234'567.5");
    EXPECT_EQ(Typed(s), "-1234567.5");
    s = "-1234567.5";
    s.DecimalToRegional();
    EXPECT_EQ(Str(s), "-1234567.5");
}

TEST(RegionalSettings, EmptySeparatorsFallBackToTheDefaults) {
    // Here the record exists but its separators are empty, a different path from having no record
    // at all.
    Regional empty("", "");
    CStringA s("1234.5");
    s.InsertThousands();
    EXPECT_EQ(Str(s), "1'234.5");  // the decimal point is never lost
    EXPECT_EQ(Typed(s), "1234.5");
    s = "1234.5";
    s.ApplyMaskThousands("#.00", true);
    EXPECT_EQ(Str(s), "1'234.50");
}

TEST(InsertThousands, SwissStyle) {
    Regional swiss("'", ".");
    struct Case { const char* in; const char* out; };
    // Groups are counted leftwards from the decimal point. The sign is not a digit, so -123456
    // gives -123'456 with no mark after the minus, and decimals stay ungrouped.
    const Case cases[] = {
        {"-123456.7", "-123'456.7"}, {"-123456", "-123'456"}, {"-123", "-123"},
        {"1234", "1'234"},           {"123", "123"},          {"-1234", "-1'234"},
        {"1234567.891", "1'234'567.891"}, {"", ""},           {"0.5", "0.5"},
        {"123456", "123'456"},
    };
    for (const Case& c : cases) {
        CStringA s(c.in);
        s.InsertThousands();
        EXPECT_EQ(Str(s), c.out) << c.in;
    }
}

TEST(InsertThousands, GermanStyle) {
    Regional german(".", ",");
    CStringA s("-1234567.5");
    s.InsertThousands();
    // The point changes its role: the stored one becomes a comma, while the points in the result
    // are grouping marks.
    EXPECT_EQ(Str(s), "-1.234.567,5");
}

TEST(RegionalConversions, BothWaysForSwissAndGermanSettings) {
    struct Case { const char* thousands; const char* decimal; const char* typed; const char* internal; const char* shown; };
    // Typed must reach the internal form, and DecimalToRegional must turn that into shown, which
    // swaps the decimal mark but adds no grouping. The literal with \xA0 is split because a hex
    // escape would swallow the digits after it.
    const Case cases[] = {
        {"'", ".", "1'234.5", "1234.5", "1234.5"},
        {"'", ".", "-12'345'678.25", "-12345678.25", "-12345678.25"},
        {".", ",", "1.234,5", "1234.5", "1234,5"},
        {".", ",", "-1.000.000,75", "-1000000.75", "-1000000,75"},
        {",", ",", "12,5", "12.5", "12,5"},  // equal separators: nothing is removed
        // A no-break space groups the digits: a plain blank typed between digits does too.
        {"\xA0", ",", "1 234,5", "1234.5", "1234,5"},
        {"\xA0", ",", "-1 234 567,25", "-1234567.25", "-1234567,25"},
        {"\xA0", ",",
         "1\xA0"
         "234,5",
         "1234.5", "1234,5"},
    };
    for (const Case& c : cases) {
        Regional regional(c.thousands, c.decimal);
        CStringA s(c.typed);
        EXPECT_EQ(Typed(s), c.internal) << c.typed;
        s = c.internal;
        s.DecimalToRegional();
        EXPECT_EQ(Str(s), c.shown) << c.typed;
        // Works on the shown text from the step above, so the pair must be a round trip.
        s.DecimalFromRegional();
        EXPECT_EQ(Str(s), c.internal) << c.typed;
    }
}

TEST(DisplayMasks, PutTheNumberIntoThePattern) {
    Regional swiss("'", ".");
    struct Case { const char* text; const char* mask; bool thousands; bool up; const char* out; };
    // The pattern's decimals set the places and the text around it is kept: "#." means none, so
    // 2.5 becomes 3 or 2 by the rule, and its point disappears. A mask without a pattern returns
    // the number ungrouped even when thousands are asked for, whereas an empty mask still groups.
    const Case cases[] = {
        {"1234.5", "CHF #.00", true, true, "CHF 1'234.50"},
        {"1234.5", "CHF #.00", false, true, "CHF 1234.50"},
        {"1234.5", "CHF", true, true, "1234.5"},          // no pattern: unchanged
        {"1234.5", "", true, true, "1'234.5"},            // empty mask: separators only
        {"1234.5", "", false, true, "1234.5"},
        {"", "CHF #.00", true, true, "CHF "},              // 0: the mask without the pattern
        {"2.0005", "0.000 kg", true, true, "2.001 kg"},
        {"2.0005", "0.000 kg", true, false, "2.000 kg"},
        {"2.5", "Total #. pcs", true, true, "Total 3 pcs"},
        {"2.5", "Total #. pcs", true, false, "Total 2 pcs"},
        {"-9876543.215", "#.00-#.00", true, false, "-9'876'543.22-#.00"},  // the first pattern only
    };
    for (const Case& c : cases) {
        CStringA s(c.text);
        if (c.thousands) s.ApplyMaskThousands(c.mask, c.up);
        else s.ApplyMask(c.mask, c.up);
        EXPECT_EQ(Str(s), c.out) << c.text << " in " << c.mask;
    }
}

TEST(DisplayMasks, GermanSeparators) {
    Regional german(".", ",");
    CStringA a("1234.5");
    // The mask is written with a point whatever the settings; the regional comma appears only in
    // the result.
    a.ApplyMaskThousands("#.00 EUR", true);
    EXPECT_EQ(Str(a), "1.234,50 EUR");
    CStringA b("1234.5");
    b.ApplyMask("#.00 EUR", true);
    EXPECT_EQ(Str(b), "1234,50 EUR");
}

}  // namespace
