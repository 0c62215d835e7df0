#include "base/numeroletto.h"

#include "base/cstringa.h"
#include "base/setupinternazionale.h"
#include "platform/locale.h"
#include "support/scopedglobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        // A first group that begins with 0 groups nothing: another form's fraction.
        {"0,125", kRefused, kRefused},
        {"0,001", kRefused, kRefused},
        {"-0,125", kRefused, kRefused},
        {"00,125", kRefused, kRefused},
        {"0,125.5", kRefused, kRefused},
        {"10,125", "10125", "10125"},
        {"0.125", "0.125", "0.125"},
        // A no-break space beside the number, as spreadsheets write it, is a blank.
        {"12.50\xA0", "12.50", "12.50"},
        {"\xA0-12.50\xA0\xA0", "-12.50", "-12.50"},
        {"\xA0", kRefused, kRefused},
        {"12\xA0.50", kRefused, kRefused},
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
        {"0.125", "0.125", "0.125"},      // no group after a leading 0: the stored point
        {"-0.125", "-0.125", "-0.125"},
        {"0.125,5", kRefused, kRefused},
        {"1.234,50\xA0", "1234.50", "1234.50"},
    };
    ExpectReads("de_DE", cases);
}

// A dialog's field shows its numbers in the regional form, which reads one way: a text that reads
// as two numbers is no number it showed, and both readings are given to say so.
TEST(ReadTypedNumber, ATextThatReadsAsTwoNumbersIsNeitherOfThem) {
    const struct {
        const char* settings;
        const char* text;
        Digitato read;
        const char *stored, *other;
    } cases[] = {
        {"de_DE", "1.250", Digitato::TwoWays, "1250", "1.250"},
        {"de_DE", "-1.000", Digitato::TwoWays, "-1000", "-1.000"},
        {"de_DE", "1,250", Digitato::Number, "1.250", ""},
        {"de_DE", "1.5", Digitato::Number, "1.5", ""},
        {"de_DE", "1.234,5", Digitato::Number, "1234.5", ""},
        {"de_DE", "1250", Digitato::Number, "1250", ""},
        {"de_DE", " ", Digitato::Blank, "", ""},
        {"de_DE", "1.2x", Digitato::NotANumber, "", ""},
        {"en_US", "1.250", Digitato::Number, "1.250", ""},  // the same number either way
        {"en_US", "1,250", Digitato::Number, "1250", ""},
    };
    for (const auto& c : cases) {
        ScopedUserLocale locale{Settings(c.settings)};
        ScopedSetupInternazionale regional;
        NumeroLetto read, other;
        const std::string at = std::string(c.settings) + " \"" + c.text + "\"";
        ASSERT_EQ(ReadTypedNumber(c.text, read, &other), c.read) << at;
        if (c.read == Digitato::Number || c.read == Digitato::TwoWays) {
            EXPECT_EQ(std::string(read.Stored()), c.stored) << at;
        }
        if (c.read == Digitato::TwoWays) {
            EXPECT_EQ(std::string(other.Stored()), c.other) << at;
        }
    }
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

// Held exactly while the digits the number needs at the field's places, from its first
// significant one to the last decimal it keeps, are at most 18: a rate of a million at twelve
// places is taken, as the value a long double gives back digit for digit.
TEST(IsHeldExactly, CountsTheDigitsTheNumberNeedsAtTheFieldsPlaces) {
    struct Limit {
        const char* text;
        int decimals;
        bool held;
    };
    const Limit limits[] = {
        {"9999999999999999.99", 2, true},
        {"-9999999999999999.99", 2, true},
        {"1234567890123456789.12", 2, false},  // came back as ...789.13
        {"123456789012345678.9", 2, false},
        {"999999999999999999", 0, true},
        {"1000000000000000000", 0, false},
        {"1000000000000000000", 2, false},
        {"1000000", 12, true},  // a rate of a currency of large figures
        {"1200000.5", 12, true},
        {"-1000000", 12, true},
        {"1234567.123456789012", 12, false},  // nineteen digits
        {"123456.123456789012", 12, true},
        {"1000000.0000000000000001", 12, false},  // rounded: each of the twelve places counts
        {"100000.0000000000000001", 12, true},
        {"0.000001", 12, true},
        {"0.5", 18, true},
        {"1", 18, true},
        {"1.5", 18, true},
        {"12.000000000000000001", 18, false},
        {"0.123456789012345678", 18, true},
        {"1", 30, true},
        {"100000000000000000", -1, true},
    };
    for (const Limit& l : limits) {
        NumeroLetto read;
        ASSERT_TRUE(ReadStoredNumber(l.text, read)) << l.text;
        EXPECT_EQ(IsHeldExactly(read, l.decimals), l.held) << l.text << " " << l.decimals;
    }
}

// The stored form at the field's places is written from the digits the number needs: a large
// rate keeps its twelve places without noise in the last of them.
TEST(StoreNumber, WritesTheNeededDigitsAndFillsThePlacesWithZeros) {
    struct Case {
        const char* text;
        int decimals;
        const char* stored;
    };
    const Case cases[] = {
        {"1000000", 12, "1000000.000000000000"},
        {"123456789.1", 12, "123456789.100000000000"},
        {"98765432.123456789", 12, "98765432.123456789000"},
        {"-0.5", 2, "-0.50"},
        {"1.234", 2, "1.23"},
        {"1.235", 2, "1.24"},
        {"12", 0, "12"},
        {"007.10", 3, "7.100"},
        {"0.001", 2, ""},
    };
    for (const Case& c : cases) {
        NumeroLetto read;
        ASSERT_TRUE(ReadStoredNumber(c.text, read)) << c.text;
        CStringA out;
        StoreNumber(read, DecimalFormat(c.decimals, true), out);
        EXPECT_EQ(std::string(out.View()), c.stored) << c.text;
    }
}

// A file's number: the stored form first, but not one that needs more places than the field
// holds, nor one written with more places where the settings' form reads it, neither of which
// the program writes; then the settings' form, as typing reads it.
TEST(ReadFileNumber, AStoredReadingFinerThanTheFieldIsReadInTheRegionalFormOrRefused) {
    struct Case {
        const char* settings;
        const char* text;
        int decimals;
        const char* stored;
    };
    const Case cases[] = {
        {"de_DE", "1.234", 2, "1234"},
        {"de_DE", "12.345", 2, "12345"},
        {"de_DE", "1.5", 2, "1.5"},
        // Written with more places than the field holds: grouped, as "1.234" is.
        {"de_DE", "1.500", 2, "1500"},
        {"de_DE", "2.000", 2, "2000"},
        {"de_DE", "1.500", 3, "1.500"},
        {"de_DE", "1.234", 3, "1.234"},
        {"de_DE", "1.2340", 3, "1.2340"},  // no grouping reads it
        {"de_DE", "0.500", 2, "0.500"},    // nor a first group of 0
        {"en_US", "1.500", 2, "1.500"},
        {"de_DE", "1.234,5", 2, "1234.5"},
        {"de_DE", "1,234", 2, "1.234"},  // the regional form, rounded as typed
        {"de_DE", "0.125", 2, kRefused},
        {"en_US", "1.234", 2, "1.234"},  // both forms read it alike
        {"en_US", "1.234", 12, "1.234"},
        {"en_US", "1,234", 2, "1234"},
        {"en_US", "0,125", 2, kRefused},
        {"en_US", "-7.25", 2, "-7.25"},
        {"en_US", "12.50\xA0", 2, "12.50"},
    };
    for (const Case& c : cases) {
        ScopedUserLocale locale{Settings(c.settings)};
        ScopedSetupInternazionale regional;
        NumeroLetto read;
        const std::string got =
            ReadFileNumber(c.text, c.decimals, read) ? std::string(read.Stored()) : kRefused;
        EXPECT_EQ(got, c.stored) << c.settings << " \"" << c.text << "\" " << c.decimals;
    }
}

// A column's texts that read one way only say how the column writes its point; those that read
// two ways, or hold no mark, say nothing. Settings that do not group by a point have nothing to
// decide.
TEST(LetturaPunto, TheTextsThatReadOneWayDecideTheColumn) {
    struct Case {
        const char* settings;
        std::vector<const char*> texts;
        FormaPunto form;
    };
    const Case cases[] = {
        {"de_DE", {"1.500", "2.5"}, FormaPunto::Decimal},
        {"de_DE", {"2.5", "1.500"}, FormaPunto::Decimal},  // in any order
        {"de_DE", {"0.125"}, FormaPunto::Decimal},          // a first group of 0 groups nothing
        {"de_DE", {"1234.5", "-7.25"}, FormaPunto::Decimal},
        {"de_DE", {"1.500", "1,5"}, FormaPunto::Grouping},
        {"de_DE", {"1.234,50"}, FormaPunto::Grouping},
        {"de_DE", {"1.234.567"}, FormaPunto::Grouping},
        {"de_DE", {"1.500", "1.234", "-12.345", "12", "", "abc"}, FormaPunto::Undecided},
        {"de_DE", {"1,234.50", "1.2345,6"}, FormaPunto::Undecided},  // no number at all
        {"de_DE", {"2.5", "1.500", "1,5"}, FormaPunto::Both},
        {"en_US", {"2.5", "1,500", "1.500"}, FormaPunto::Undecided},
    };
    for (const Case& c : cases) {
        ScopedUserLocale locale{Settings(c.settings)};
        ScopedSetupInternazionale regional;
        LetturaPunto column, once;
        const char decimal = RegionalDecimalSeparator(), thousands = RegionalThousandsSeparator();
        for (const char* text : c.texts) {
            column.See(text, decimal, thousands);
            // The import's one look at a text says what See and ReadsTwoWays say of it.
            EXPECT_EQ(once.SeeReadsTwoWays(text, decimal, thousands),
                      LetturaPunto::Matters(thousands) && ReadsTwoWays(text, decimal, thousands))
                << c.settings << " \"" << text << "\"";
        }
        EXPECT_EQ(column.Form(), c.form) << c.settings << " " << c.texts.front();
        EXPECT_EQ(once.Form(), c.form) << c.settings << " " << c.texts.front();
    }
    // What blocks of a column saw adds up as one look at all of it.
    ScopedUserLocale locale{Settings("de_DE")};
    ScopedSetupInternazionale regional;
    LetturaPunto decimal, grouping;
    decimal.See("2.5", ',', '.');
    grouping.See("1,5", ',', '.');
    LetturaPunto all;
    all.Add(decimal);
    EXPECT_EQ(all.Form(), FormaPunto::Decimal);
    all.Add(grouping);
    EXPECT_EQ(all.Form(), FormaPunto::Both);
}

// A column decided reads every text of it in its form first: the stored one, whatever its
// places, where the point is the decimal mark; the regional one where it groups. A column that
// writes the point both ways reads no text that reads two ways.
TEST(ReadFileNumber, AColumnDecidedReadsItsPointOneWay) {
    struct Case {
        FormaPunto point;
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {FormaPunto::Decimal, "1.500", "1.500"},  {FormaPunto::Decimal, "1.234", "1.234"},
        {FormaPunto::Decimal, "0.125", "0.125"},  {FormaPunto::Decimal, "1.234,5", "1234.5"},
        {FormaPunto::Grouping, "1.500", "1500"},  {FormaPunto::Grouping, "1,5", "1.5"},
        {FormaPunto::Grouping, "2.5", "2.5"},     {FormaPunto::Both, "1.500", kRefused},
        {FormaPunto::Both, "2.5", "2.5"},         {FormaPunto::Both, "1.234,5", "1234.5"},
        {FormaPunto::Both, "0.125", "0.125"},     {FormaPunto::Undecided, "1.500", "1500"},
        {FormaPunto::Undecided, "0.125", kRefused},
    };
    for (const Case& c : cases) {
        NumeroLetto read;
        const std::string got = ReadFileNumber(c.text, 2, ',', '.', read, c.point)
                                    ? std::string(read.Stored())
                                    : kRefused;
        EXPECT_EQ(got, c.stored) << static_cast<int>(c.point) << " \"" << c.text << "\"";
    }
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
