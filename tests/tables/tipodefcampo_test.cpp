#include "tables/tipodefcampo.h"

#include "base/loadresstring.h"
#include "base/setupinternazionale.h"
#include "platform/locale.h"
#include "platform/res.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kEnglish = 9;

// German-style separators and the English string table, so that every conversion between typed, stored and shown text
// is visible; dates typed and shown day first.
class FieldRoad : public ::testing::Test {
protected:
    static pl::LocaleValues GermanStyle() {
        pl::LocaleValues values;
        values.thousands = ".";
        values.decimal = ",";
        values.shortDate = "dd.MM.yyyy";
        return values;
    }

    ScopedUserLocale locale{GermanStyle()};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;  // "Yes" and the month names
};

// One cell's road: typed -> NormaliseInput -> Validate (code, stored form) -> FormatForDisplay.
struct Road {
    const char* typed;
    const char* normalised;
    int code;
    const char* stored;  // unused when the code is not 0
    const char* shown;
};

std::string Str(const CStringA& s) { return s.CStr() != nullptr ? s.CStr() : ""; }

void Drive(const TipoDefCampo& def, const Road& r) {
    CStringA text(r.typed);
    EXPECT_TRUE(def.NormaliseInput(text, kEnglish)) << "typed " << r.typed;
    EXPECT_EQ(Str(text), r.normalised) << "typed " << r.typed;
    EXPECT_EQ(def.Validate(text), r.code) << "typed " << r.typed;
    if (r.code != 0) return;
    EXPECT_EQ(Str(text), r.stored) << "typed " << r.typed;
    EXPECT_TRUE(def.FormatForDisplay(text, kEnglish)) << "typed " << r.typed;
    EXPECT_EQ(Str(text), r.shown) << "typed " << r.typed;
}

TEST_F(FieldRoad, Text) {
    const Road roads[] = {
        {"", "", 0, "", ""},
        {"a\tb\r\nc", "abc", 0, "abc", "abc"},
        {"=A1", "=A1", 0, "=A1", "=A1"},  // formulas reach validation unchanged
        {"Caf\xE9 au lait", "Caf\xE9 au lait", 0, "Caf\xE9 au lait", "Caf\xE9 au lait"},
    };
    for (const Road& r : roads) Drive(TipoDefCampo(TipoDefCampo::Text), r);

    TipoDefCampo caps(TipoDefCampo::Text);
    caps.SetAllCaps(true);
    caps.SetMaxLength(4);
    caps.SetMinValue(CStringA("B"));
    caps.SetMaxValue(CStringA("M"));
    const Road limited[] = {
        {"caf\xE9", "caf\xE9", 0, "CAF\xC9", "CAF\xC9"},
        {"caf\xE9 au lait", "caf\xE9 au lait", FieldTooLong, "", ""},
        {"a", "a", 5, "", ""},
        {"zz", "zz", 6, "", ""},
        {"M", "M", 0, "M", "M"},
        {"MA", "MA", 6, "", ""},
    };
    for (const Road& r : limited) Drive(caps, r);
}

TEST_F(FieldRoad, TextInputLosesZeroBytesWithTheOtherControlBytes) {
    CStringA text;
    text.AssignChars("ab\0cd\x01z", 7);
    EXPECT_TRUE(TipoDefCampo(TipoDefCampo::Text).NormaliseInput(text, kEnglish));
    EXPECT_EQ(std::string(text.View()), "abcdz");
}

// Cut to the bound, a text would lose its end without a word: one character over is refused,
// whichever road brings it, and the message names the bound.
TEST_F(FieldRoad, ATextLongerThanTheBoundIsRefusedNeverCut) {
    const TipoDefCampo def(TipoDefCampo::Text);
    const Provenienza roads[] = {Provenienza(), Provenienza::TypedIn(kEnglish),
                                 Provenienza::CopiedFrom(def, kEnglish)};
    for (const Provenienza& from : roads) {
        CStringA whole(std::string(256, 'x').c_str());
        EXPECT_EQ(def.ReadIncoming(whole, from), FieldOk) << int{from.via};
        EXPECT_EQ(Str(whole), std::string(256, 'x'));
        CStringA over(std::string(257, 'x').c_str());
        EXPECT_EQ(def.ReadIncoming(over, from), FieldTooLong) << int{from.via};
    }
    EXPECT_EQ(Str(FieldErrorText(GetFieldErrorMessageId(FieldTooLong), def)),
              "The text is longer than the field keeps: at most 256 characters");
    EXPECT_EQ(Str(FieldErrorText(GetFieldErrorMessageId(FieldNotANumber), def)),
              "Must be a numeric value");
}

TEST_F(FieldRoad, Number) {
    TipoDefCampo def(TipoDefCampo::Number);
    def.SetDecimalFormat(2, true);
    const Road roads[] = {
        {"1.234,5", "1234.5", 0, "1234.50", "1234,50"},
        {"-0,125", "-0.125", 0, "-0.13", "-0,13"},
        {"2m", "2000", 0, "2000.00", "2000,00"},
        {"1mm", "1000000", 0, "1000000.00", "1000000,00"},
        {"abc", "abc", 8, "", ""},  // not a number: refused, never read as 0
        {"-0", "-0", 0, "", ""},
        {"0,00", "0.00", 0, "", ""},
        {"   ", "   ", 0, "", ""},
        {"12abc", "12abc", 8, "", ""},  // never read by its first digits
        {"1O0", "1O0", 8, "", ""},
        {"inf", "inf", 8, "", ""},
        {"nan", "nan", 8, "", ""},
        {"1.5", "1.5", 0, "1.50", "1,50"},  // no group of three: the stored form, not 15
        {"1.234", "1234", 0, "1234.00", "1234,00"},
        {"1.23,5", "1.23,5", 8, "", ""},
    };
    for (const Road& r : roads) Drive(def, r);

    TipoDefCampo even(TipoDefCampo::Number);
    even.SetDecimalFormat(2, false);
    Drive(even, {"0,125", "0.125", 0, "0.12", "0,12"});
}

TEST_F(FieldRoad, NumberLimits) {
    TipoDefCampo def(TipoDefCampo::Number);
    def.SetMinValue(CStringA("10"));
    def.SetMaxValue(CStringA("20"));
    const Road roads[] = {
        {"9,99", "9.99", 5, "", ""}, {"20,0001", "20.0001", 6, "", ""}, {"20", "20", 0, "20", "20"},
        {"10", "10", 0, "10", "10"}, {"15,6", "15.6", 0, "16", "16"},   {"", "", 0, "", ""},
        {"abc", "abc", 8, "", ""},
    };
    for (const Road& r : roads) Drive(def, r);
}

TEST_F(FieldRoad, Amount) {
    TipoDefCampo def(TipoDefCampo::Amount);
    def.SetDecimalFormat(2, false);
    const Road roads[] = {
        {"1.234.567,891", "1234567.891", 0, "1234567.89", "1234567,89"},
        {"3m", "3000", 0, "3000.00", "3000,00"},
        {"-2,5", "-2.5", 0, "-2.50", "-2,50"},
        {"x", "x", 8, "", ""},
        {"CHF 500", "CHF 500", 8, "", ""},
        // Past 18 digits at the column's places a long double gives another amount back.
        {"9.999.999.999.999.999,99", "9999999999999999.99", 0, "9999999999999999.99",
         "9999999999999999,99"},
        {"100.000.000.000.000.000", "100000000000000000", 0, "100000000000000000.00",
         "100000000000000000,00"},
        {"1.000.000.000.000.000.000", "1000000000000000000", 6, "", ""},
        {"99.999.999.999.999.999,5", "99999999999999999.5", 0, "99999999999999999.50",
         "99999999999999999,50"},
        {"99.999.999.999.999.999,25", "99999999999999999.25", 6, "", ""},
        {"1234567890123456789,12", "1234567890123456789.12", 6, "", ""},
        {"-123456789012345678901234", "-123456789012345678901234", 5, "", ""},
    };
    for (const Road& r : roads) Drive(def, r);
}

// Each m that ends a typed number multiplies it by 1000, up to eleven of them; a runaway entry
// of more is no number and stays as typed, for the refusal to quote.
TEST_F(FieldRoad, ThousandsShortcutTakesAtMostElevenMs) {
    const TipoDefCampo def(TipoDefCampo::Number);
    CStringA text("1.5mmmmmmmmmmm");  // eleven m
    EXPECT_TRUE(def.NormaliseInput(text, kEnglish));
    EXPECT_EQ(Str(text), "15" + std::string(32, '0'));
    text = "1mmmmmmmmmmmm";  // twelve m
    EXPECT_TRUE(def.NormaliseInput(text, kEnglish));
    EXPECT_EQ(Str(text), "1mmmmmmmmmmmm");
}

TEST_F(FieldRoad, FormulaIsLeftForTheCaller) {
    for (u32 type : {TipoDefCampo::Number, TipoDefCampo::Date, TipoDefCampo::Time}) {
        CStringA text("=2m,5");
        EXPECT_TRUE(TipoDefCampo(type).NormaliseInput(text, kEnglish));
        EXPECT_EQ(Str(text), "=2m,5") << type;
    }
}

TEST_F(FieldRoad, Date) {
    const Road roads[] = {
        {"31.12.2005", "20051231", 0, "20051231", "31.12.2005"},
        {"29.2.2004", "20040229", 0, "20040229", "29.02.2004"},
        // An impossible day stays as typed, for the refusal to name it.
        {"29.2.2005", "29.2.2005", 7, "", ""},
        {"29.2.1900", "29.2.1900", 7, "", ""},
        {"29.2.2000", "20000229", 0, "20000229", "29.02.2000"},
        {"31.11.2005", "31.11.2005", 7, "", ""},
        {"311205", "20051231", 0, "20051231", "31.12.2005"},
        // A text that is no date is refused, never read as today's or by its digits.
        {"Credit note", "Credit note", 7, "", ""},
        {".", ".", 7, "", ""},
        {"R2", "R2", 7, "", ""},
        {"Invoice 12", "Invoice 12", 7, "", ""},
        {"-5", "-5", 7, "", ""},
        {"202512311", "202512311", 7, "", ""},  // cut to eight digits it would be a date
        {"  ", "", 0, "", ""},                  // blanks are no date
    };
    for (const Road& r : roads) Drive(TipoDefCampo(TipoDefCampo::Date), r);

    const TipoDefCampo def(TipoDefCampo::Date);
    CStringA stored("2005-12-31");
    EXPECT_EQ(def.Validate(stored), 7);
}

TEST_F(FieldRoad, Time) {
    const Road roads[] = {
        {"24:00:00.000", "240000000", 0, "240000000", "24:00:00"},
        {"24:00:00.001", "240000001", 9, "", ""},
        {"24:01:00.000", "240100000", 9, "", ""},
        {"25:00:00.000", "250000000", 9, "", ""},
        {"23:59:59.999", "235959999", 0, "235959999", "23:59:59:999"},
        {"12:60", "126000000", 9, "", ""},
        {"12:30", "123000000", 0, "123000000", "12:30:00"},
        {"9:5", "090500000", 0, "090500000", "09:05:00"},
        {"0", "", 0, "", ""},
        {"00:00:00.000", "", 0, "", ""},
        {" 9.30 ", "093000000", 0, "093000000", "09:30:00"},
        // A word or a stray letter is no time, never read by its digits.
        {"noon", "noon", 9, "", ""},
        {"12abc", "12abc", 9, "", ""},
        {"1O:30", "1O:30", 9, "", ""},
        {"half past 9", "half past 9", 9, "", ""},
        {"-5", "-5", 9, "", ""},
        {"12 30", "12 30", 9, "", ""},
    };
    for (const Road& r : roads) Drive(TipoDefCampo(TipoDefCampo::Time), r);
}

// A rate column of twelve places takes a million, as it always did: the bound counts the
// digits the rate needs, not the places it is shown with.
TEST_F(FieldRoad, RatesOfAMillionAndMore) {
    TipoDefCampo rate(TipoDefCampo::Number);
    rate.SetDecimalFormat(12, true);
    rate.SetMinValue(CStringA("0"));
    const Road roads[] = {
        {"1000000", "1000000", 0, "1000000.000000000000", "1000000,000000000000"},
        {"1.200.000,5", "1200000.5", 0, "1200000.500000000000", "1200000,500000000000"},
        {"123456789,1", "123456789.1", 0, "123456789.100000000000", "123456789,100000000000"},
        {"1234567,123456789012", "1234567.123456789012", 6, "", ""},
    };
    for (const Road& r : roads) Drive(rate, r);
}

// A file's text: the stored form first, never one finer than the column; a date and a time
// as a typed cell reads them after their stored digits.
TEST_F(FieldRoad, AFilesTextIsReadAsTheImportsReadIt) {
    struct Case {
        u32 type;
        const char* written;
        int code;
        const char* normalised;
    };
    const Case cases[] = {
        {TipoDefCampo::Amount, "1.234", 0, "1234.00"},
        {TipoDefCampo::Amount, "12.345", 0, "12345.00"},
        {TipoDefCampo::Amount, "1.5", 0, "1.50"},
        {TipoDefCampo::Amount, "1.234,5", 0, "1234.50"},
        {TipoDefCampo::Amount, "1,234", 0, "1.23"},  // the regional form, rounded as typed
        {TipoDefCampo::Amount, "0.125", FieldNotANumber, "0.125"},
        {TipoDefCampo::Amount, "12abc", FieldNotANumber, "12abc"},
        {TipoDefCampo::Amount, "  ", 0, ""},
        {TipoDefCampo::Date, "20260305", 0, "20260305"},
        {TipoDefCampo::Date, "05.03.2026", 0, "20260305"},
        {TipoDefCampo::Date, "5.3.26", 0, "20260305"},
        {TipoDefCampo::Date, "31.02.2026", FieldInvalidDate, "31.02.2026"},
        {TipoDefCampo::Time, "235959", 0, "235959000"},
        {TipoDefCampo::Time, "12:30", 0, "123000000"},
        {TipoDefCampo::Time, "12abc", FieldInvalidTime, "12abc"},
    };
    for (const Case& c : cases) {
        TipoDefCampo def(c.type);
        def.SetDecimalFormat(2, true);
        CStringA text(c.written);
        EXPECT_EQ(def.ReadIncoming(text, Provenienza()), c.code) << c.written;
        EXPECT_EQ(Str(text), c.normalised) << c.written;
    }
}

// A time of six digits (no milliseconds) takes the nine every road stores, so the two compare
// alike; past nine a digit would be dropped.
TEST_F(FieldRoad, StoredTimesOfSixAndNineDigits) {
    const TipoDefCampo def(TipoDefCampo::Time);
    struct Case { const char* stored; int code; const char* after; };
    const Case cases[] = {
        {"240000", 0, "240000000"},       // six digits: no milliseconds
        {"083000", 0, "083000000"},       // the leading zero kept
        {"123456789", 0, "123456789"},    // nine digits as they are
        {"1234567891", 9, "1234567891"},  // a tenth digit would be dropped
        {"000000000", 0, ""},             // nine zeros are no time
        {"235960", 9, "235960"},          // no such second
        {"-10000", 9, "-10000"},          // no sign
    };
    for (const Case& c : cases) {
        CStringA text(c.stored);
        EXPECT_EQ(def.Validate(text), c.code) << c.stored;
        EXPECT_EQ(Str(text), c.after) << c.stored;
    }
}

TEST_F(FieldRoad, TrueFalse) {
    // The words the column shows, their digits and an empty cell, each read as typed; any
    // other text is refused, "No" never taken for yes.
    const Road roads[] = {
        {"0", "", 0, "", ""},
        {"0 ", "", 0, "", ""},
        {"1", "1", 0, "1", "Yes"},
        {" 1", "1", 0, "1", "Yes"},
        {"", "", 0, "", ""},
        {"Yes", "1", 0, "1", "Yes"},
        {"yes", "1", 0, "1", "Yes"},
        {"No", "", 0, "", ""},
        {"NO ", "", 0, "", ""},
        {"N", "N", FieldInvalidYesNo, "", ""},
        {"False", "False", FieldInvalidYesNo, "", ""},
        {"x", "x", FieldInvalidYesNo, "", ""},
        {"10", "10", FieldInvalidYesNo, "", ""},
        {"000", "000", FieldInvalidYesNo, "", ""},
    };
    for (const Road& r : roads) Drive(TipoDefCampo(TipoDefCampo::TrueFalse), r);
    EXPECT_EQ(TipoDefCampo(TipoDefCampo::TrueFalse).GetMaxLength(), 5);
    EXPECT_EQ(TipoDefCampo(TipoDefCampo::Text).GetMaxLength(), 256);
}

TEST_F(FieldRoad, UnknownTypeIsRefusedEverywhere) {
    const TipoDefCampo def(6);
    CStringA text("x");
    EXPECT_FALSE(def.NormaliseInput(text, kEnglish));
    EXPECT_EQ(def.Validate(text), 1);
    EXPECT_FALSE(def.FormatForDisplay(text, kEnglish));
    EXPECT_FALSE(def.ApplyFormat(text, CStringA(), kEnglish));
    EXPECT_EQ(Str(text), "x");
    CStringA empty;
    EXPECT_EQ(def.Validate(empty), 0);
}

TEST_F(FieldRoad, ApplyFormatUnderAColumnFormat) {
    struct Case { u32 type; const char* value; const char* format; bool applied; const char* shown; };
    const Case cases[] = {
        {TipoDefCampo::Text, "abc", "0.00", false, "abc"},
        {TipoDefCampo::Number, "1234.5", "0.00", true, "1234,50"},
        {TipoDefCampo::Number, "1234.5", "", true, "1234,5"},
        {TipoDefCampo::Amount, "1234.5", "#.00", true, "1.234,50"},
        {TipoDefCampo::Amount, "-1234567", "", true, "-1.234.567"},
        {TipoDefCampo::Date, "20050101", "dd mmmm yyyy", true, "01 January 2005"},
        {TipoDefCampo::Date, "20050101", "", true, "01.01.2005"},
        {TipoDefCampo::Time, "000500", "h:mm", true, "0:05"},
        {TipoDefCampo::Time, "123015", "", true, "12:30"},
        {TipoDefCampo::TrueFalse, "1", "", true, "Yes"},
        {TipoDefCampo::Number, "", "0.00", false, ""},
        {TipoDefCampo::TrueFalse, "", "", false, ""},
    };
    for (const Case& c : cases) {
        CStringA value(c.value);
        EXPECT_EQ(TipoDefCampo(c.type).ApplyFormat(value, CStringA(c.format), kEnglish), c.applied)
            << c.type << " " << c.value;
        EXPECT_EQ(Str(value), c.shown) << c.type << " " << c.value << " " << c.format;
    }
}

TEST_F(FieldRoad, ApplyFormatRoundsWithTheDefinitionsRule) {
    TipoDefCampo up(TipoDefCampo::Amount);
    up.SetDecimalFormat(0, true);
    TipoDefCampo even(TipoDefCampo::Amount);
    even.SetDecimalFormat(0, false);
    CStringA a("0.125"), b("0.125");
    up.ApplyFormat(a, CStringA("#.00"), kEnglish);
    even.ApplyFormat(b, CStringA("#.00"), kEnglish);
    EXPECT_EQ(Str(a), "0,13");
    EXPECT_EQ(Str(b), "0,12");
}

TEST(GetFieldErrorMessageId, EveryCode) {
    const int expected[][2] = {{1, 3027},  {2, 3028},  {3, 3029}, {4, 3010}, {5, 3023},
                               {6, 3022},  {7, 3024},  {8, 3026}, {9, 3025}, {10, 3030},
                               {11, 3360}, {12, 9804}, {13, 9882}, {14, 3010}, {-1, 3010}};
    for (const auto& e : expected) EXPECT_EQ(GetFieldErrorMessageId(e[0]), e[1]) << e[0];
}

TEST(TipoDefCampo, DefaultsAndIsNonText) {
    const TipoDefCampo def(TipoDefCampo::Amount);
    DecimalFormat f(7, false);
    def.GetDecimalFormat(f);
    EXPECT_EQ(f, DecimalFormat());
    EXPECT_EQ(def.GetMinLength(), 0);
    EXPECT_FALSE(def.IsAllCaps());
    EXPECT_FALSE(def.GetMinValue().HasText());
    EXPECT_TRUE(def.IsNonText());
    EXPECT_FALSE(TipoDefCampo(TipoDefCampo::Text).IsNonText());
}

}  // namespace
