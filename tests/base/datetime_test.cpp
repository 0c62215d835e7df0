#include "base/datetime.h"

#include "base/loadresstring.h"
#include "base/setupinternazionale.h"
#include "platform/clock.h"
#include "platform/res.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// A fixed clock (2005-06-15 10:20:30.456), a regional record whose short-date pattern
// each test chooses, and the program's own English names of months and weekdays.
class DateText : public ::testing::Test {
protected:
    static pl::LocalTime ClockAt(int year) {
        pl::LocalTime t;
        t.year = year; t.month = 6; t.day = 15;
        t.hour = 10; t.minute = 20; t.second = 30; t.millisecond = 456;
        return t;
    }
    static void FixClock(int year) { pl::FixLocalTime(ClockAt(year)); }
    static void UseRegionalPattern(const char* pattern) {
        SetupInternazionale* s = GetSetupInternazionale();
        std::memset(s->shortDate, 0, sizeof s->shortDate);
        std::strncpy(s->shortDate, pattern, sizeof s->shortDate - 1);
    }
    static CStringA Typed(const char* input, const char* pattern) {
        CStringA s(input);
        EXPECT_TRUE(s.DateFromInput(CStringA(pattern)));
        return s;
    }

    ScopedFixedClock clock{ClockAt(2005)};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
};

TEST_F(DateText, InputIsReadInThePatternsOrderWithMissingPartsFromTheClock) {
    struct Case { const char* pattern; const char* input; const char* stored; };
    const Case cases[] = {
        {"dd.mm.yyyy", "31.12.05", "20051231"},
        {"dd.mm.yyyy", "1.2.3", "20030201"},
        {"dd.mm.yyyy", "311205", "20051231"},   // no separator: split by widths 2, 2, 4
        {"dd.mm.yyyy", "3112", "20051231"},     // the current year
        {"dd.mm.yyyy", "5", "20050605"},        // the current month and year
        {"dd.mm.yyyy", "31.12.2005", "20051231"},
        {"dd.mm.yyyy", "31122005", "20051231"},
        {"dd.mm.yyyy", "1..2", "20050201"},     // an empty part does not advance
        {"m/d/yyyy", "12/31/2005", "20051231"},
        {"m/d/yyyy", "123105", "20051231"},     // widths 2, 2, 4 after the minimum of 2
        {"yyyy-mm-dd", "2005-12-31", "20051231"},
        {"yyyy-mm-dd", "20051231", "20051231"},
        {"ddmmyy", "311205", "20051231"},
        {"dd.mm.yyyy", "1.1.29", "20290101"},   // below 30: this century
        {"dd.mm.yyyy", "1.1.30", "19300101"},   // from 30 on: the last one
        {"dd.mm.yyyy", "1.1.2100", "21000101"},
        {"dd.mm.yyyy", "1.1.123456", "12340101"},  // cut to four digits
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Typed(c.input, c.pattern).CStr(), c.stored) << c.pattern << " " << c.input;
}

TEST_F(DateText, TwoDigitYearsOutsideTheCenturyRuleTakeTheCurrentCentury) {
    FixClock(2150);
    EXPECT_STREQ(Typed("1.1.29", "dd.mm.yyyy").CStr(), "21290101");
    EXPECT_STREQ(Typed("1.1.30", "dd.mm.yyyy").CStr(), "21300101");
    FixClock(1850);
    EXPECT_STREQ(Typed("1.1.5", "dd.mm.yyyy").CStr(), "18050101");
}

TEST_F(DateText, DefaultsFillWhatTheInputLeavesOut) {
    CStringA s("");
    s.DateFromInputDefaults(CStringA("dd.mm.yyyy"), 1999, 7, 0);
    EXPECT_STREQ(s.CStr(), "19990715");  // day 0: from the clock
    s = "3";
    s.DateFromInputDefaults(CStringA("dd.mm.yyyy"), 99, 0, 0);
    EXPECT_STREQ(s.CStr(), "19990603");  // a two-digit default year is completed too
}

TEST_F(DateText, RegionalPatternDecidesTheOrderOfTypedDates) {
    UseRegionalPattern("M/d/yyyy");
    CStringA out("unchanged");
    EXPECT_TRUE(ParseDateInput(CStringA("123105"), out));
    EXPECT_STREQ(out.CStr(), "20051231");
    UseRegionalPattern("d.M.yyyy");
    EXPECT_TRUE(ParseDateInput(CStringA("31.12.05"), out));
    EXPECT_STREQ(out.CStr(), "20051231");
    out = "20010101";
    EXPECT_FALSE(ParseDateInput(CStringA("31.2.05"), out));
    EXPECT_STREQ(out.CStr(), "20010101");  // left unchanged
    EXPECT_TRUE(ParseDateInput(CStringA(""), out));
    EXPECT_FALSE(out.HasText());
}

TEST_F(DateText, ShortDatePatternIsLowerCaseAndNumericOnRequest) {
    UseRegionalPattern("dddd, MMMM d, yyyy");
    EXPECT_STREQ(GetShortDatePattern(false).CStr(), "dddd, mmmm d, yyyy");
    EXPECT_STREQ(GetShortDatePattern(true).CStr(), "dd, mm d, yyyy");
    UseRegionalPattern("");
    EXPECT_STREQ(GetShortDatePattern(true).CStr(), "ddmmyy");
    DestroySetupInternazionale();
    EXPECT_STREQ(GetShortDatePattern(false).CStr(), "ddmmyy");
    EXPECT_STREQ(Typed("311205", "").CStr(), "20051231");
}

TEST_F(DateText, WithoutARegionalPatternADateShownIsReadBackAsTheSameDate) {
    for (bool withRecord : {true, false}) {
        if (withRecord)
            UseRegionalPattern("");
        else
            DestroySetupInternazionale();
        for (const char* stored : {"19991231", "20240131", "20000229", "19000101", "21000301",
                                   "20001231", "20291231", "20300101", "00010101", "99991231"}) {
            CStringA shown(stored);
            ASSERT_TRUE(shown.FormatDateLong());
            CStringA back;
            EXPECT_TRUE(ParseDateInput(shown, back)) << shown.CStr();
            EXPECT_STREQ(back.CStr(), stored) << "shown as " << shown.CStr();
        }
        // Six digits still read with a two-digit year.
        EXPECT_STREQ(Typed("311299", "").CStr(), "19991231");
        EXPECT_STREQ(Typed("310124", "").CStr(), "20240131");
    }
}

TEST(IsValidDate, AcceptsOnlyRealGregorianDays) {
    struct Case { const char* text; bool valid; const char* after; };
    const Case cases[] = {
        {"20040229", true, "20040229"},
        {"20050229", false, "20050229"},
        {"19000229", false, "19000229"},  // divisible by 100, not by 400
        {"20000229", true, "20000229"},   // divisible by 400
        {"20051131", false, "20051131"},
        {"20051231", true, "20051231"},
        {"0", true, ""},
        {"", true, ""},
        {"00000000", true, ""},
        {"2005-12-31", false, "2005-12-31"},
        {"200512319", true, "20051231"},  // cut to eight digits
        {"3450201", false, "3450201"},    // a typed three-digit year is no date
        {"00001231", false, "00001231"},  // year 0
        {"20051301", false, "20051301"},
    };
    for (const Case& c : cases) {
        CStringA s(c.text);
        EXPECT_EQ(s.IsValidDate(), c.valid) << c.text;
        EXPECT_STREQ(s.CStr(), c.after) << c.text;
    }
}

TEST(SetDate, AssignsOnlyValidDates) {
    CStringA s("x");
    EXPECT_TRUE(s.SetDate(2004, 2, 29));
    EXPECT_STREQ(s.CStr(), "20040229");
    EXPECT_FALSE(s.SetDate(2005, 2, 29));
    EXPECT_STREQ(s.CStr(), "20040229");
    EXPECT_EQ(s.DateYear(), 2004);
    EXPECT_EQ(s.DateMonth(), 2);
    EXPECT_EQ(s.DateDay(), 29);
    CStringA shortText("2005123");
    EXPECT_EQ(shortText.DateYear(), 0);
    EXPECT_EQ(shortText.DateMonth(), 0);
    CStringA badMonth("20051331");
    EXPECT_EQ(badMonth.DateMonth(), 0);
    EXPECT_EQ(badMonth.DateDay(), 31);
}

TEST(SetDate, RefusesPartsThatDoNotFitTheirDigits) {
    struct Case { int year, month, day; const char* after; };
    const Case cases[] = {
        {2005, 12, 310, "x"},    // not the 31st
        {10000, 12, 31, "x"},    // not the year 1000
        {0, 12, 31, "x"},
        {-1, 12, 31, "x"},
        {2005, 123, 1, "x"},
        {2005, -1, 10, "x"},
        {2005, 12, -3, "x"},
        {INT_MAX, INT_MAX, INT_MAX, "x"},
        {9999, 12, 31, "99991231"},
        {1, 1, 1, "00010101"},
    };
    for (const Case& c : cases) {
        CStringA s("x");
        EXPECT_EQ(s.SetDate(c.year, c.month, c.day), std::string(c.after) != "x")
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_STREQ(s.CStr(), c.after) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(ToPeriodEnd, MovesToTheLastDayOfThePeriod) {
    struct Case { const char* text; int months; bool ok; const char* after; };
    const Case cases[] = {
        {"20050215", 3, true, "20050331"},
        {"20040205", 1, true, "20040229"},
        {"20050205", 1, true, "20050228"},
        {"20050701", 12, true, "20051231"},
        {"20050601", 6, true, "20050630"},   // already a multiple: stays
        {"20051101", 5, true, "20051531"},   // beyond 12: the number and day 31
        {"20050215", 0, false, "20050215"},
        {"2005", 3, false, ""},
        {"20051301", 3, false, ""},
        {"20051201", 99, true, "20059931"},
        // A month past two digits: refused, the text stays.
        {"20051101", 100, false, "20051101"},
        {"20051101", INT_MAX, false, "20051101"},
        {"20051101", INT_MIN, false, "20051101"},
    };
    for (const Case& c : cases) {
        CStringA s(c.text);
        EXPECT_EQ(s.ToPeriodEnd(c.months), c.ok) << c.text << " " << c.months;
        EXPECT_STREQ(s.CStr(), c.after) << c.text << " " << c.months;
    }
}

TEST(WeekdayOf, CountsFromMondayAndCarriesOutOfRangeParts) {
    EXPECT_EQ(WeekdayOf(2005, 1, 1), 6);    // a Saturday
    EXPECT_EQ(WeekdayOf(2026, 12, 14), 1);  // a Monday
    EXPECT_EQ(WeekdayOf(2005, 13, 1), 7);   // 2006-01-01, a Sunday
    EXPECT_EQ(WeekdayOf(2005, 3, 0), 1);    // 2005-02-28
    EXPECT_EQ(WeekdayOf(1900, 1, 1), 1);
    EXPECT_EQ(WeekdayOf(1, 1, 1), 1);
    EXPECT_EQ(WeekdayOf(9999, 12, 31), 5);
    EXPECT_EQ(WeekdayOf(0, 12, 31), -1);
    EXPECT_EQ(WeekdayOf(9999, 12, 32), -1);
}

TEST(WeekdayOf, ExtremePartsLieOutsideTheCalendar) {
    struct Case { int year, month, day; };
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN}, {2005, INT_MIN, 1},
        {2005, INT_MAX, 1},          {2005, 1, INT_MIN},          {2005, 1, INT_MAX},
        {INT_MAX, 1, 1},             {INT_MIN, 12, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeekdayOf(c.year, c.month, c.day), -1) << c.year << "-" << c.month << "-" << c.day;
}

TEST(TimeFromInput, FillsHoursMinutesSecondsAndMilliseconds) {
    struct Case { const char* input; const char* stored; };
    const Case cases[] = {
        {"9:5", "090500000"},
        {"1230", "123000000"},
        {"12:30:15", "123015000"},
        {"0", ""},
        {"", ""},
        {"123015", "123015000"},
        {"12301599", "123015099"},
        {"12:30:15:123", "123015123"},
        {"8.30", "083000000"},
        {"1::5", "010005000"},   // two separators skip a part
        {"25:75", "257500000"},  // not checked against a clock face
    };
    for (const Case& c : cases) {
        CStringA s(c.input);
        EXPECT_TRUE(s.TimeFromInput());
        EXPECT_STREQ(s.CStr(), c.stored) << c.input;
    }
}

// A text whose digits do not fit the parts of a time is no time, never one read by its first
// digits: a date, a figure with its decimals, a group that runs on into the next part, a digit
// past the milliseconds. The text stays as it was, for the cell to refuse.
TEST(TimeFromInput, DigitsThatDoNotFitThePartsAreNoTime) {
    for (const char* input : {"01.03.2025", "1.250", "1234.50", "1.082500000000", "12:30:150",
                              "12:30:15:1234", "1:2:3:4:5", "1230151234"}) {
        CStringA s(input);
        EXPECT_FALSE(s.TimeFromInput()) << input;
        EXPECT_STREQ(s.CStr(), input);
    }
}

TEST(FormatTimePattern, ReplacesEachWordOnce) {
    struct Case { const char* text; const char* pattern; const char* shown; };
    const Case cases[] = {
        {"000500", "h:mm", "0:05"},
        {"123015", "", "12:30"},
        {"123015123", "hh:mm:ss.iii", "12:30:15.123"},
        {"090500000", "h.m.s i", "9.5.0 0"},
        {"1230", "hh:mm:ss", "12:30:"},  // a missing group removes its word
        {"", "hh:mm", ""},
    };
    for (const Case& c : cases) {
        CStringA s(c.text);
        EXPECT_TRUE(s.FormatTimePattern(CStringA(c.pattern)));
        EXPECT_STREQ(s.CStr(), c.shown) << c.text << " " << c.pattern;
    }
    CStringA t("123015");
    EXPECT_TRUE(t.FormatTime());
    EXPECT_STREQ(t.CStr(), "12:30:15");
}

TEST_F(DateText, ClockGivesTodayAndTheTimeInTensOfMilliseconds) {
    EXPECT_STREQ(Today().CStr(), "20050615");
    EXPECT_STREQ(CurrentTimeText().CStr(), "102030450");
    EXPECT_EQ(CurrentYear(), 2005);
    EXPECT_EQ(CurrentMonth(), 6);
    EXPECT_EQ(CurrentDay(), 15);
}

}  // namespace

namespace {

TEST_F(DateText, FormatDateReplacesOneDayOneMonthAndOneYearWord) {
    struct Case { const char* date; const char* pattern; const char* shown; };
    const Case cases[] = {
        {"20050101", "dd mmmm yyyy", "01 January 2005"},
        {"20050101", "ddd dd.mm.yy", "Sat dd.01.05"},  // one day word only: ddd wins
        {"20050101", "dd.mm.yy", "01.01.05"},
        {"20050101", "dddd d mmm", "Saturday d Jan"},
        {"20051231", "d.m.yyyy", "31.12.2005"},
        {"20050203", "d/m/yy", "3/2/05"},
        {"20051200", "dd.mm.yyyy", "dd.12.2005"},  // day 0 leaves its word
        {"200501011", "dd.mm.yyyy", "01.01.2005"}, // cut to eight
    };
    for (const Case& c : cases) {
        CStringA s(c.date);
        EXPECT_TRUE(s.FormatDate(CStringA(c.pattern)));
        EXPECT_STREQ(s.CStr(), c.shown) << c.date << " " << c.pattern;
    }
}

TEST_F(DateText, MissingNamesLeaveTheirWords) {
    ScopedMainModule none(nullptr);  // no module: every name is empty
    CStringA s("20050101");
    EXPECT_TRUE(s.FormatDate(CStringA("dddd dd mmmm yyyy")));
    EXPECT_STREQ(s.CStr(), "dddd dd mmmm 2005");
}

TEST_F(DateText, FormatDateEmptiesWhatIsNotADate) {
    CStringA empty;
    EXPECT_TRUE(empty.FormatDate(CStringA("dd.mm.yyyy")));
    EXPECT_FALSE(empty.HasText());
    for (const char* bad : {"2005-1-1", "2005011", "2005O101"}) {
        CStringA s(bad);
        EXPECT_FALSE(s.FormatDate(CStringA("dd.mm.yyyy"))) << bad;
        EXPECT_FALSE(s.HasText()) << bad;
    }
}

TEST_F(DateText, ShortAndLongFormsUseTheRegionalPattern) {
    UseRegionalPattern("dd/MMM/yy");
    CStringA s("20051231");
    EXPECT_TRUE(s.FormatDateShort());
    EXPECT_STREQ(s.CStr(), "31/Dec/05");
    s = "20051231";
    EXPECT_TRUE(s.FormatDateLong());  // numeric, with the year in full
    EXPECT_STREQ(s.CStr(), "31/12/2005");
    s = "20051231";
    EXPECT_TRUE(s.FormatDate(CStringA()));  // an empty pattern is the short form
    EXPECT_STREQ(s.CStr(), "31/Dec/05");
}

}  // namespace

namespace {

// The one reader of typed dates: what it takes and what it refuses, under the English and a
// German regional pattern, on the fixed clock of 15 June 2005.
class TypedDate : public ::testing::Test {
public:
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };

protected:
    static void UseRegionalPattern(const char* pattern) {
        SetupInternazionale* s = GetSetupInternazionale();
        std::memset(s->shortDate, 0, sizeof s->shortDate);
        std::strncpy(s->shortDate, pattern, sizeof s->shortDate - 1);
    }
    static void Check(const char* pattern, const Case* cases, std::size_t n,
                      const char* reference = "") {
        UseRegionalPattern(pattern);
        for (std::size_t i = 0; i < n; ++i) {
            const Case& c = cases[i];
            CStringA out("unchanged");
            const bool read = ParseDateInput(CStringA(c.typed), out, CStringA(reference));
            EXPECT_EQ(read, c.stored != nullptr) << pattern << " \"" << c.typed << "\"";
            EXPECT_STREQ(out.CStr(), c.stored != nullptr ? c.stored : "unchanged")
                << pattern << " \"" << c.typed << "\"";
        }
    }

    ScopedFixedClock clock{[] {
        pl::LocalTime t;
        t.year = 2005;
        t.month = 6;
        t.day = 15;
        return t;
    }()};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
};

// Words, letters beside digits, a leading sign, a left-out part in the middle, a part with
// too many digits and impossible days are no date in either setting.
constexpr TypedDate::Case kRefusedEverywhere[] = {
    {"end of year", nullptr}, {"R2", nullptr},         {"Invoice 12", nullptr},
    {"-5", nullptr},          {"12abc", nullptr},      {"5x", nullptr},
    {"1..2", nullptr},        {"5.3.2005.1", nullptr}, {"123456789", nullptr},
    {"3052005", nullptr},     {"31.31", nullptr},      {"0.0", nullptr},
    {"5 3", nullptr},         {"5,3", nullptr},
};

TEST_F(TypedDate, TheEnglishSettingReadsItsShownAndQuickFormsAndRefusesTheRest) {
    const Case cases[] = {
        {"3/5/2005", "20050305"},  // as shown
        {"12/31/2005", "20051231"},
        {"3/5", "20050305"},  // the current year
        {"3/5/05", "20050305"},
        {"0305", "20050305"},
        {"123105", "20051231"},
        {"12312005", "20051231"},
        {" 3/5 ", "20050305"},  // blanks around are no part of it
        {"3-5", "20050305"},
        {"20050305", "20050305"},  // the stored form, where month 20 is no date
        {"", ""},                  // blanks and zeros are no date
        {"  ", ""},
        {"0", ""},
        {"13/5", nullptr},  // no month 13
        {"2/30/2005", nullptr},
        {"123/5", nullptr},  // a month of three digits
        {"3/5/20055", nullptr},
        {"3/5/205", nullptr},  // a year of three digits
    };
    Check("M/d/yyyy", cases, std::size(cases));
    Check("M/d/yyyy", kRefusedEverywhere, std::size(kRefusedEverywhere));
}

TEST_F(TypedDate, TheGermanSettingReadsItsShownAndQuickFormsAndRefusesTheRest) {
    const Case cases[] = {
        {"05.03.2005", "20050305"},  // as shown
        {"5.3.2005", "20050305"},   {"5.3", "20050305"},
        {"5.3.", "20050305"},       {"0503", "20050305"},
        {"5", "20050605"},  // the current month and year
        {"050305", "20050305"},     {"5/3", "20050305"},
        {"20120305", "20120305"},  // the stored form, not 20 December 305
        {"31.2", nullptr},          {"5.13", nullptr},
        {"5..3", nullptr},          {".5", nullptr},
    };
    Check("dd.MM.yyyy", cases, std::size(cases));
    Check("dd.MM.yyyy", kRefusedEverywhere, std::size(kRefusedEverywhere));
}

// "0503" takes its year from the reference as "5.3" does, and "5" its month too.
TEST_F(TypedDate, LeftOutPartsComeFromTheReferenceForEveryQuickForm) {
    const Case cases[] = {
        {"5.3", "20260305"},    {"0503", "20260305"}, {"5", "20261105"},
        {"5.3.05", "20050305"}, {"R2", nullptr},
    };
    Check("dd.MM.yyyy", cases, std::size(cases), "20261120");
}

// A pattern that shows month names reads them back, in any case, long or short.
TEST_F(TypedDate, AShownMonthNameIsReadBackAndAnyOtherWordIsRefused) {
    const Case cases[] = {
        {"05-Mar-2005", "20050305"}, {"5-march-05", "20050305"}, {"5-3-2005", "20050305"},
        {"05-Mrz-2005", nullptr},    {"05-Mar-2005x", nullptr},
    };
    Check("dd-MMM-yyyy", cases, std::size(cases));
    const Case numeric[] = {{"05-Mar-2005", nullptr}};
    Check("dd-MM-yyyy", numeric, std::size(numeric));
    // What such a pattern shows reads back as the same date.
    UseRegionalPattern("dd-MMM-yyyy");
    CStringA shown("20051231");
    ASSERT_TRUE(shown.FormatDateShort());
    CStringA back;
    EXPECT_TRUE(ParseDateInput(shown, back)) << shown.CStr();
    EXPECT_STREQ(back.CStr(), "20051231");
}

}  // namespace
