// Dates and times as text. A date is stored as eight digits yyyymmdd, a time as hhmmss or
// hhmmssiii (milliseconds); an empty text means none. The stored forms sort as text and do
// not depend on the regional settings. The CStringA members that read, validate and format
// them are declared with CStringA (cstringa.h) and live in cstringa_date.cpp.
#pragma once
#include "base/cstringa.h"

#include <string_view>

// The local clock of the platform (fixed in tests through pl::FixLocalTime).
int CurrentYear();
int CurrentMonth();
int CurrentDay();
CStringA Today();            // yyyymmdd
CStringA CurrentTimeText();  // hhmmssiii; the milliseconds in tens

// 1 Monday .. 7 Sunday. Months and days outside their ranges carry into the next month or
// year (month 13 of 2005 is January 2006, day 0 the last day of the month before); -1 when
// the result lies outside the years 1..9999.
int WeekdayOf(int year, int month, int day);

// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

// The one reader of a date typed by the user, in a cell, a dialog or a request. A text is a
// date in the form the program shows it (the regional short-date pattern, month names
// included), in the quick forms of digits and date separators read in the pattern's order
// ("5", "5.3", "0503", "5.3.26"), or in the stored eight digits where the regional order reads
// no date from them. A part left out comes from reference (a date, eight digits) when there is
// one, else from the clock. Blanks and zeros alone are no date: out is emptied, true. Anything
// else ("end of year", "R2", "-5", a part with too many digits, an impossible day) leaves out
// unchanged: false.
// What a typed date takes the parts it leaves out from: date's parts (else the clock's), and for
// a year left out, among the years from first to last (a book's period, eight digits each), the
// one nearest date's that puts the date inside them, where date's own does not.
struct RiferimentoData {
    CStringA date;
    CStringA first, last;

    RiferimentoData() = default;
    RiferimentoData(const CStringA& d) : date(d) {}  // NOLINT: a date alone is a reference
    RiferimentoData(const CStringA& d, const CStringA& f, const CStringA& l)
        : date(d), first(f), last(l) {}
};

bool ParseDateInput(const CStringA& input, CStringA& out,
                    const RiferimentoData& reference = RiferimentoData());

// A stored time as the number its nine digits hhmmssiii make, whatever digits it was stored
// with: a time kept as six digits (earlier files and imports) compares and sorts among those of
// nine. Groups are read as the time is shown (two, two, two, then three digits); a text of
// other characters than digits reads as its number.
long double StoredTimeValue(std::string_view stored);

// The stored form: eight digits of a day of the calendar, or blanks and zeros for none.
bool IsStoredDate(const CStringA& text);

// Blanks and zeros alone stand for no date (IsValidDate empties them); any other text that
// gives no date is a date that could not be read.
bool MeansNoDate(const CStringA& text);

// A period of two stored dates that holds no day: both given and the end before the start. An
// open end, or the same day at both, is a period.
bool EndsBeforeStart(const CStringA& start, const CStringA& end);

// The regional short-date pattern in lower case ("ddmmyy" without regional settings). When
// numeric, month and day names are replaced by their digit forms.
CStringA GetShortDatePattern(bool numeric);
