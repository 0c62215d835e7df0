#include "base/numeroletto.h"

#include "platform/locale.h"
#include "support/scopedglobals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kRefused = "refused";

std::string Read(const char* text, FormaNumero order) {
    NumeroLetto read;
    if (!ReadNumber(text, read, order)) return kRefused;
    return std::string(read.Stored());
}

pl::LocaleValues Settings(const char* posixName) { return pl::LocaleForPosixName(posixName); }

// A text, and what the file's road (stored form first) and the keyboard's road (regional form
// first) make of it: its stored form, or refused.
struct Case {
    const char* text;
    const char* fromFile;
    const char* typed;
};

template <std::size_t N>
void ExpectReads(const char* posixName, const Case (&cases)[N]) {
    ScopedUserLocale locale{Settings(posixName)};
    ScopedSetupInternazionale regional;
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.text, FormaNumero::StoredFirst), c.fromFile)
            << posixName << " \"" << c.text << "\"";
        EXPECT_EQ(Read(c.text, FormaNumero::RegionalFirst), c.typed)
            << posixName << " \"" << c.text << "\"";
    }
}

}  // namespace

TEST(ReadNumber, EnglishSettingsTakeTheStoredAndTheShownFormAndNothingElse) {
    static const Case cases[] = {
        {"-123.45", "-123.45", "-123.45"},
        {"1,234.50", "1234.50", "1234.50"},  // as the grid shows it
        {"-1,234,567.891", "-1234567.891", "-1234567.891"},
        {"  7  ", "7", "7"},
        {"\t+7", "7", "7"},
        {".5", ".5", ".5"},
        {"5.", "5.", "5."},
        {"0", "0", "0"},
        {"1234567", "1234567", "1234567"},
        {"1O0", kRefused, kRefused},  // a letter O
        {"12abc", kRefused, kRefused},
        {"abc", kRefused, kRefused},
        {"CHF 500", kRefused, kRefused},
        {"500 CHF", kRefused, kRefused},
        {"1.234,50", kRefused, kRefused},
        {"1,5", kRefused, kRefused},  // a separator that groups no three digits
        {"12,34", kRefused, kRefused},
        {"1,2345", kRefused, kRefused},
        {",123", kRefused, kRefused},
        {"1234,567", kRefused, kRefused},  // four digits before a separator
        {"1,234.5.6", kRefused, kRefused},
        {"1.2.3", kRefused, kRefused},
        {"1e5", kRefused, kRefused},
        {"0x10", kRefused, kRefused},
        {"inf", kRefused, kRefused},
        {"nan", kRefused, kRefused},
        {"-", kRefused, kRefused},
        {".", kRefused, kRefused},
        {"", kRefused, kRefused},
        {"--5", kRefused, kRefused},
        {"- 5", kRefused, kRefused},
        {"5-", kRefused, kRefused},
        {"(5)", kRefused, kRefused},
        {"1 234", kRefused, kRefused},
    };
    ExpectReads("en_US", cases);
}

// Under German settings "." groups thousands: what a person types reads so, while a file's or a
// program's text in the stored form keeps its decimal point.
TEST(ReadNumber, GermanSettingsTellTheGroupingFromTheStoredPoint) {
    static const Case cases[] = {
        {"1.234,50", "1234.50", "1234.50"},
        {"-1.234.567,891", "-1234567.891", "-1234567.891"},
        {"1234,5", "1234.5", "1234.5"},
        {"-0,125", "-0.125", "-0.125"},
        {",5", ".5", ".5"},
        {"1.234", "1.234", "1234"},  // the one text that reads both ways
        {"1.5", "1.5", "1.5"},       // no group of three: the stored form only
        {"-123.45", "-123.45", "-123.45"},
        {"1234.5", "1234.5", "1234.5"},
        {"1,234.50", kRefused, kRefused},
        {"1.234.5", kRefused, kRefused},
        {"1.23,5", kRefused, kRefused},
        {"1,2,3", kRefused, kRefused},
        {"12abc", kRefused, kRefused},
        {"1O0", kRefused, kRefused},
        {"EUR 5", kRefused, kRefused},
        {"1 234,5", kRefused, kRefused},  // a blank groups only where a blank is the separator
    };
    ExpectReads("de_DE", cases);
}

TEST(ReadNumber, ABlankTypedForANoBreakSpaceGroupsOnlyBetweenGroups) {
    pl::LocaleValues french = Settings("en_US");
    french.thousands = "\xA0";
    french.decimal = ",";
    ScopedUserLocale locale{french};
    ScopedSetupInternazionale regional;
    EXPECT_EQ(Read("1 234 567,25", FormaNumero::RegionalFirst), "1234567.25");
    EXPECT_EQ(Read("1\xA0"
                   "234,5",
                   FormaNumero::StoredFirst),
              "1234.5");
    EXPECT_EQ(Read("12 ,5", FormaNumero::RegionalFirst), kRefused);
    EXPECT_EQ(Read("12 34", FormaNumero::RegionalFirst), kRefused);
}

TEST(ReadNumber, TheValueIsTheStoredFormsValueEvenPastNineteenDigits) {
    NumeroLetto read;
    ASSERT_TRUE(ReadStoredNumber("-1234.50", read));
    EXPECT_EQ(read.value, -1234.5L);
    ASSERT_TRUE(ReadStoredNumber("0.1", read));
    EXPECT_EQ(read.value, 0.1L);
    ASSERT_TRUE(ReadStoredNumber("123456789012345678901234.5", read));
    EXPECT_EQ(read.value, 123456789012345678901234.5L);
    ASSERT_TRUE(ReadStoredNumber("0.0000000000000000000000000001", read));  // 28 decimals
    EXPECT_EQ(read.value, 1e-28L);
    ASSERT_TRUE(ReadRegionalNumber("1.234.567,5", ',', '.', read));
    EXPECT_EQ(read.value, 1234567.5L);
    // A text longer than any cell holds is no number either.
    EXPECT_FALSE(ReadStoredNumber(std::string(NumeroLetto::kRoom, '1'), read));
}

TEST(IsHeldExactly, BelowTenToTheEighteenUnitsOfTheLastPlace) {
    struct Limit {
        long double value;
        int decimals;
        bool held;
    };
    const Limit limits[] = {
        {9999999999999999.99L, 2, true},
        {1e16L, 2, false},
        {-9999999999999999.99L, 2, true},
        {-1e16L, 2, false},
        {1234567890123456789.12L, 2, false},  // came back as ...789.13
        {999999999999999999.0L, 0, true},
        {1e18L, 0, false},
        {0.5L, 18, true},
        {1.0L, 18, false},
        {1.0L, 30, false},
        {1e17L, -1, true},
    };
    for (const Limit& l : limits)
        EXPECT_EQ(IsHeldExactly(l.value, l.decimals), l.held)
            << static_cast<double>(l.value) << " " << l.decimals;
}

TEST(ReadWholeNumber, RefusesFractionsWordsAndValuesOutsideBeforeAnyCut) {
    long long n = -1;
    EXPECT_TRUE(ReadWholeNumber("250", 10, 400, n));
    EXPECT_EQ(n, 250);
    EXPECT_FALSE(ReadWholeNumber("4294967396", 10, 400, n));  // 100 once cut to 32 bits
    EXPECT_FALSE(ReadWholeNumber("4294967297", 1, 1000, n));  // 1 once cut to 32 bits
    EXPECT_FALSE(ReadWholeNumber("2.5", 1, 10, n));
    EXPECT_FALSE(ReadWholeNumber("2abc", 1, 10, n));
    EXPECT_FALSE(ReadWholeNumber("abc", 0, 10, n));
    EXPECT_FALSE(ReadWholeNumber("", 0, 10, n));
    EXPECT_FALSE(ReadWholeNumber("9", 10, 400, n));
    EXPECT_TRUE(ReadWholeNumber("2.0", 1, 10, n));
    EXPECT_EQ(n, 2);
}
