// Dates and times as text. A date is stored as eight digits yyyymmdd, a time as hhmmss or
// hhmmssiii (milliseconds); an empty text means none. The stored forms sort as text and do
// not depend on the regional settings. The CStringA members that read, validate and format
// them are declared with CStringA (cstringa.h) and live in cstringa_date.cpp.
#pragma once
#include "base/cstringa.h"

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

// Reads a date as typed, in the order of the regional short-date pattern. An empty or blank
// input empties out (true); an invalid date leaves out unchanged (false).
bool ParseDateInput(const CStringA& input, CStringA& out);

// Blanks and zeros alone stand for no date (IsValidDate empties them); any other text that
// gives no date is a date that could not be read.
bool MeansNoDate(const CStringA& text);

// The regional short-date pattern in lower case ("ddmmyy" without regional settings). When
// numeric, month and day names are replaced by their digit forms.
CStringA GetShortDatePattern(bool numeric);
