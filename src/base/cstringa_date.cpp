// CStringA: dates and times, reading them as typed and formatting them for display.
#include "base/cstringa.h"

#include "base/datetime.h"
#include "base/charclass.h"
#include "base/loadresstring.h"
#include "base/setupinternazionale.h"
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr u32 kShortMonthIds = 1009;    // + month 1..12
constexpr u32 kLongMonthIds = 1021;     // + month
constexpr u32 kShortWeekdayIds = 1039;  // + weekday 1..7, Monday first
constexpr u32 kLongWeekdayIds = 1046;

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s) {
    for (char c : s)
        if (!IsDigitChar(c)) return false;
    return true;
}

int DigitsValue(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// A short run of digits or a date part; never more than a few characters.
struct Part {
    char text[16] = {};
    u32 len = 0;
    void Add(char c) { if (len + 1 < sizeof text) text[len++] = c; }
    void Clear() { len = 0; text[0] = 0; }
    std::string_view View() const { return {text, len}; }
    void SetNumber(int v) { len = static_cast<u32>(std::snprintf(text, sizeof text, "%d", v)); }
    void PadFront(u32 width) {
        if (len >= width || width >= sizeof text) return;
        u32 shift = width - len;
        for (u32 i = len; i-- > 0;) text[i + shift] = text[i];
        for (u32 i = 0; i < shift; ++i) text[i] = '0';
        len = width;
        text[len] = 0;
    }
    void Cut(u32 width) { if (len > width) { len = width; text[len] = 0; } }
};

CStringA FromView(std::string_view v) {
    CStringA s;
    if (!v.empty()) s.AssignChars(v.data(), static_cast<u32>(v.size()));
    return s;
}

// Replaces the first occurrence of word in text by value. With removeWhenEmpty false an
// empty value leaves the word standing.
void ReplaceFirst(CStringA& text, std::string_view word, const CStringA& value,
                  bool removeWhenEmpty) {
    if (!value.HasText() && !removeWhenEmpty) return;
    std::string_view all = text.View();
    std::size_t at = all.find(word);
    if (at == std::string_view::npos) return;
    CStringA out = FromView(all.substr(0, at));
    out.Append(value);
    out.Append(FromView(all.substr(at + word.size())));
    text = out;
}

bool Holds(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }

// The date's part order and widths from the pattern letters, see DateFromInputDefaults.
struct Layout {
    int pos[3] = {0, 0, 0};  // position of day, month, year
    u32 width[3] = {0, 0, 0};
};
enum { kDay = 0, kMonth = 1, kYear = 2 };

// digits: the length of an input made of digits alone.
Layout LayoutOf(std::string_view letters, std::size_t digits) {
    Layout l;
    if (letters == "ddmmyy" || letters == "ddmmyyyy") {
        l.pos[kDay] = 0; l.pos[kMonth] = 1; l.pos[kYear] = 2;
        // Dates are shown with the year in full (31012024); read with two digits for the
        // year, such a date pasted back would become another one (20200131).
        const bool fullYear = letters.size() == 8 || digits >= 8;
        l.width[0] = 2;
        l.width[1] = 2;
        l.width[2] = fullYear ? 4 : 2;
        return l;
    }
    int part = -1;
    char prev = 0;
    for (char c : letters) {
        if (c != prev) {
            if (++part >= 3) break;
            l.pos[c == 'd' ? kDay : c == 'm' ? kMonth : kYear] = part;
            prev = c;
        }
        ++l.width[part];
    }
    for (int which : {kDay, kMonth, kYear})
        if (l.width[l.pos[which]] < 2) l.width[l.pos[which]] = 2;
    if (l.pos[kYear] == 2 && l.width[2] < 4) l.width[2] = 4;
    return l;
}

// An empty day or month comes from the argument or the clock; then two digits.
void CompleteDayOrMonth(Part& p, int argument, int current) {
    if (p.len == 0) p.SetNumber(argument != 0 ? argument : current);
    p.PadFront(2);
    p.Cut(2);
}

void CompleteYear(Part& p, int argument) {
    const int current = CurrentYear();
    if (p.len == 0) p.SetNumber(argument != 0 ? argument : current);
    if (p.len == 1) p.PadFront(2);
    if (p.len == 2) {
        Part century;
        if (current >= 1900 && current <= 2099) {
            century.SetNumber(DigitsValue(p.View()) < 30 ? 20 : 19);
        } else {
            century.SetNumber(current);
            century.Cut(2);
        }
        for (u32 i = 0; i < p.len; ++i) century.Add(p.text[i]);
        p = century;
    }
    p.Cut(4);
}

CStringA Number(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", v);
    return CStringA(buf);
}

}  // namespace

// ---- the clock and the calendar -------------------------------------------------------

int CurrentYear() { return pl::GetLocalTime().year; }
int CurrentMonth() { return pl::GetLocalTime().month; }
int CurrentDay() { return pl::GetLocalTime().day; }

CStringA Today() {
    pl::LocalTime t = pl::GetLocalTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year, t.month, t.day);
    return CStringA(buf);
}

CStringA CurrentTimeText() {
    pl::LocalTime t = pl::GetLocalTime();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", t.hour, t.minute, t.second,
                  t.millisecond / 10 * 10);
    return CStringA(buf);
}

long double StoredTimeValue(std::string_view stored) {
    if (!AllDigits(stored)) return CStringA(std::string(stored)).ToLongDouble();
    auto group = [stored](std::size_t from, std::size_t n) {
        return from < stored.size() ? DigitsValue(stored.substr(from, n)) : 0;
    };
    return static_cast<long double>(
        ((group(0, 2) * 100LL + group(2, 2)) * 100 + group(4, 2)) * 1000LL + group(6, 3));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int WeekdayOf(int year, int month, int day) {
    // Carry the month into the year, then count days from 1970-01-01, a Thursday.
    i64 months = static_cast<i64>(year) * 12 + (static_cast<i64>(month) - 1);
    i64 y = months >= 0 ? months / 12 : (months - 11) / 12;
    int m = static_cast<int>(months - y * 12) + 1;
    y -= m <= 2;
    const i64 era = (y >= 0 ? y : y - 399) / 400;
    const i64 yoe = y - era * 400;
    const i64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
    i64 days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    days += static_cast<i64>(day) - 1;
    // The carried date must lie in the calendar's years.
    if (days < -719162 || days > 2932896) return -1;  // 0001-01-01 .. 9999-12-31
    i64 wd = ((days % 7) + 7 + 3) % 7;  // 0 Monday
    return static_cast<int>(wd) + 1;
}

CStringA GetShortDatePattern(bool numeric) {
    const SetupInternazionale* setup = GetSetupInternazionale();
    // A regional pattern that did not fit its field reads as none.
    if (setup == nullptr || setup->shortDate[0] == 0) return CStringA("ddmmyy");
    CStringA pattern(setup->shortDate);
    pattern.MakeLower();
    if (numeric) {
        while (Holds(pattern.View(), "mmm")) ReplaceFirst(pattern, "mmm", CStringA("mm"), true);
        while (Holds(pattern.View(), "ddd")) ReplaceFirst(pattern, "ddd", CStringA("dd"), true);
    }
    return pattern;
}

namespace {

// The pattern's letters alone, in lower case: a pattern in the platform's mixed case (M/d/yyyy)
// reads as one in lower case.
std::string PatternLetters(std::string_view pattern) {
    std::string letters;
    for (char c : pattern) {
        const char l = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (l == 'd' || l == 'm' || l == 'y') letters += l;
    }
    return letters;
}

bool SameLetters(const CStringA& upperWord, CStringA name) {
    name.MakeUpper();
    return name.HasText() && upperWord.Equals(name);
}

// The month a name stands for, long or short as the string table gives them; 0 for none.
int MonthOfName(std::string_view word) {
    CStringA upperWord = FromView(word);
    upperWord.MakeUpper();
    for (int m = 1; m <= 12; ++m)
        for (u32 base : {kLongMonthIds, kShortMonthIds})
            if (SameLetters(upperWord, LoadResString(base + static_cast<u32>(m)))) return m;
    return 0;
}

// The date's text with each month name the shown form may hold replaced by its number; false
// for any other letter, or for a name where the pattern shows no month name.
bool ReplaceMonthNames(std::string_view text, bool namesShown, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        if (!IsLetter(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsLetter(text[end])) ++end;
        const int month = namesShown ? MonthOfName(text.substr(i, end - i)) : 0;
        if (month == 0) return false;
        out += std::to_string(month);
        i = end;
    }
    return true;
}

// Digits in at most three groups, each group separated from the next by one date separator,
// with blanks beside it where the pattern shows one; a separator may also close the text
// ("5.3."). groups receives the groups' lengths.
struct DateGroups {
    std::size_t length[3] = {0, 0, 0};
    std::size_t count = 0;
};

bool SplitDateGroups(std::string_view text, std::string_view separators, DateGroups& groups) {
    groups = DateGroups();
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsDigitChar(text[i])) return false;  // a leading separator ("-5") or another character
        std::size_t end = i;
        while (end < text.size() && IsDigitChar(text[end])) ++end;
        if (groups.count == 3) return false;
        groups.length[groups.count++] = end - i;
        std::size_t run = end, marks = 0;
        for (; run < text.size() && separators.find(text[run]) != std::string_view::npos; ++run)
            marks += text[run] != ' ';
        if (run - end > 3 || marks > 1) return false;  // "1..2" leaves out a part
        if (run == end && run < text.size()) return false;
        i = run;
    }
    return groups.count != 0;
}

// The separators a typed date may use: the usual ones and whatever the regional pattern shows
// between its parts (a blank, a comma).
std::string DateSeparators(std::string_view shownPattern) {
    std::string separators = "./-";
    for (char c : shownPattern)
        if (!IsLetter(c) && !IsDigitChar(c) && separators.find(c) == std::string::npos)
            separators += c;
    return separators;
}

// Whether the digits typed stop before the year's part: "5.3", "0503" or "5".
bool YearLeftOut(std::string_view text, const DateGroups& groups, const Layout& layout) {
    if (groups.count > 1) return layout.pos[kYear] >= static_cast<int>(groups.count);
    std::size_t at = 0;
    for (int part = 0; part < layout.pos[kYear]; ++part) at += layout.width[part];
    return at >= text.size();
}

// The date moved to the year between the period's that puts it inside, nearest its own; as it
// was when its own does, or when none does.
void MoveIntoPeriod(CStringA& date, const CStringA& first, const CStringA& last) {
    if (!first.HasText() || !last.HasText() || !IsStoredDate(first) || !IsStoredDate(last)) return;
    const auto inside = [&](const CStringA& d) {
        return !(d.View() < first.View()) && !(last.View() < d.View());
    };
    if (inside(date)) return;
    const int year = date.DateYear();
    int best = 0;
    for (int y = first.DateYear(); y <= last.DateYear(); ++y) {
        CStringA moved;
        if (!moved.SetDate(y, date.DateMonth(), date.DateDay())) continue;  // 29 February
        if (!inside(moved)) continue;
        if (best == 0 || std::abs(y - year) < std::abs(best - year)) best = y;
    }
    if (best != 0) date.SetDate(best, date.DateMonth(), date.DateDay());
}

}  // namespace

bool ParseDateInput(const CStringA& input, CStringA& out, const RiferimentoData& period) {
    const CStringA& reference = period.date;
    std::string_view typed = input.View();
    const std::size_t first = typed.find_first_not_of(' ');
    // Blanks and zeros alone are no date, as an empty text is, never today's.
    if (first == std::string_view::npos || MeansNoDate(input)) {
        out.Clear();
        return true;
    }
    typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    // Every form of a date holds a digit; a word is refused before the regional settings are
    // asked, which the import's helper threads must not do.
    if (typed.find_first_of("0123456789") == std::string_view::npos) return false;

    const CStringA shownPattern = GetShortDatePattern(false);
    std::string text;
    if (!ReplaceMonthNames(typed, Holds(shownPattern.View(), "mmm"), text)) return false;
    DateGroups groups;
    if (!SplitDateGroups(text, DateSeparators(shownPattern.View()), groups)) return false;
    const CStringA numericPattern = GetShortDatePattern(true);
    if (groups.count == 1) {
        // Digits alone are split by the pattern's widths: more than a full date is no date.
        if (groups.length[0] > 8) return false;
    } else {
        const Layout layout = LayoutOf(PatternLetters(numericPattern.View()), text.size());
        for (std::size_t g = 0; g < groups.count; ++g)
            if (groups.length[g] > (static_cast<int>(g) == layout.pos[kYear] ? 4u : 2u))
                return false;
    }
    CStringA date = FromView(text);
    date.DateFromInputDefaults(numericPattern, reference.DateYear(), reference.DateMonth(),
                               reference.DateDay());
    const bool regional = date.Length() == 8 && date.IsValidDate();
    // Eight digits may be the stored form, which the regional order reads as no date or as one
    // of the first millennium (20120305 in day, month, year order: 20 December 305).
    CStringA stored = FromView(text);
    if (groups.count == 1 && groups.length[0] == 8 && (!regional || date.DateYear() < 1000) &&
        stored.IsValidDate()) {
        out = stored;
        return true;
    }
    if (!regional) return false;
    const Layout layout = LayoutOf(PatternLetters(numericPattern.View()), text.size());
    if (YearLeftOut(text, groups, layout)) MoveIntoPeriod(date, period.first, period.last);
    out = date;
    return true;
}

bool IsStoredDate(const CStringA& text) {
    const std::string_view digits = text.View();
    if (digits.size() != 8 || !AllDigits(digits)) return MeansNoDate(text);
    const int year = DigitsValue(digits.substr(0, 4)), month = DigitsValue(digits.substr(4, 2)),
              day = DigitsValue(digits.substr(6, 2));
    if (year == 0 && month == 0 && day == 0) return true;
    return year >= 1 && day >= 1 && day <= DaysInMonth(year, month);
}

bool MeansNoDate(const CStringA& text) {
    return text.View().find_first_not_of(" 0") == std::string_view::npos;
}

bool EndsBeforeStart(const CStringA& start, const CStringA& end) {
    return start.HasText() && end.HasText() && end.Less(start);
}

// ---- CStringA members ----------------------------------------------------------------

bool CStringA::SetDate(int year, int month, int day) {
    // Only parts that fit their digits: cutting a longer text to eight digits would make
    // another date of it (day 310 would give the 31st, year 10000 the year 1000).
    if (year < 1 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) return false;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    CStringA date(buf);
    if (!date.IsValidDate()) return false;
    *this = date;
    return true;
}

int CStringA::DateYear() const {
    if (Length() != 8) return 0;
    std::string_view y = View().substr(0, 4);
    return AllDigits(y) ? DigitsValue(y) : 0;
}

int CStringA::DateMonth() const {
    if (Length() != 8 || !AllDigits(View().substr(4, 2))) return 0;
    int m = DigitsValue(View().substr(4, 2));
    return m >= 1 && m <= 12 ? m : 0;
}

int CStringA::DateDay() const {
    if (Length() != 8 || !AllDigits(View().substr(6, 2))) return 0;
    int d = DigitsValue(View().substr(6, 2));
    return d >= 1 && d <= 31 ? d : 0;
}

bool CStringA::ToPeriodEnd(int months) {
    // A period of no months, or a negative one, has no end to move to.
    if (months <= 0) return false;
    int month = DateMonth();
    if (Length() != 8 || month == 0) {
        Clear();
        return false;
    }
    const int year = DateYear();
    const i64 end = (static_cast<i64>(month) + months - 1) / months * months;
    // A month past two digits has no place in a date.
    if (end > 99) return false;
    month = static_cast<int>(end);
    const int day = month <= 12 ? DaysInMonth(year, month) : 31;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    AssignText(buf);
    return true;
}

bool CStringA::IsValidDate() {
    if (std::atol(CStr()) == 0) {
        Clear();
        return true;
    }
    if (!AllDigits(View())) return false;
    if (Length() > 8) SetLength(8);
    // Only eight digits make a date: a shorter text (a typed three-digit year) is invalid
    // and left as it is.
    if (Length() < 8) return false;
    int year = DigitsValue(View().substr(0, 4));
    int month = DigitsValue(View().substr(4, 2));
    int day = DigitsValue(View().substr(6, 2));
    if (year < 1 || month < 1 || month > 12) return false;
    return day >= 1 && day <= DaysInMonth(year, month);
}

bool CStringA::DateFromInput(const CStringA& pattern) {
    return DateFromInputDefaults(pattern, 0, 0, 0);
}

bool CStringA::DateFromInputDefaults(const CStringA& pattern, int year, int month, int day) {
    CStringA source = pattern.HasText() ? pattern : GetShortDatePattern(true);
    const Layout layout = LayoutOf(PatternLetters(source.View()), Length());

    Part parts[3];
    u32 current = 0;
    bool separated = false;
    for (char c : View()) {
        if (IsDigitChar(c)) {
            parts[current].Add(c);
            continue;
        }
        separated = true;
        if (parts[current].len != 0 && ++current >= 3) break;
    }
    if (!separated) {
        std::string_view digits = View();
        for (Part& p : parts) p.Clear();
        u32 at = 0;
        for (u32 i = 0; i < 3 && at < digits.size(); ++i)
            for (u32 w = 0; w < layout.width[i] && at < digits.size(); ++w) parts[i].Add(digits[at++]);
    }

    Part d = parts[layout.pos[kDay]];
    Part m = parts[layout.pos[kMonth]];
    Part y = parts[layout.pos[kYear]];
    CompleteDayOrMonth(d, day, CurrentDay());
    CompleteDayOrMonth(m, month, CurrentMonth());
    CompleteYear(y, year);

    Part result = y;
    for (u32 i = 0; i < m.len; ++i) result.Add(m.text[i]);
    for (u32 i = 0; i < d.len; ++i) result.Add(d.text[i]);
    AssignChars(result.text, result.len);
    return true;
}

namespace {

// Between separators each group of digits is one part of the time, two digits at most, three for
// the milliseconds: read on into the next part, "01.03.2025" would be 01:03:20.025 and "1.250"
// 01:25. Digits alone are the quick form, which the milliseconds end: a tenth digit would go.
bool FitsTheTimeParts(std::string_view typed) {
    if (typed.find_first_of(":.") == std::string_view::npos) return typed.size() <= 9;
    u32 part = 0, digits = 0;
    for (char c : typed) {
        if (c == ':' || c == '.') {
            if (++part > 3) return false;
            digits = 0;
        } else if (++digits > (part < 3 ? 2u : 3u)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A time typed as digits and time separators (':', '.'), blanks around it: stored as hhmmssiii,
// or emptied when all zero. Any other text is no time: false, the text left as it was.
bool CStringA::TimeFromInput() {
    std::string_view typed = View();
    const std::size_t first = typed.find_first_not_of(' ');
    typed = first == std::string_view::npos
                ? std::string_view()
                : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    // Read by its digits alone, "12abc" would be noon and "half past 9" a few milliseconds.
    if (typed.find_first_not_of("0123456789:.") != std::string_view::npos) return false;
    if (!FitsTheTimeParts(typed)) return false;
    Part parts[4];
    u32 current = 0;
    for (char c : typed) {
        if (IsDigitChar(c)) {
            if (current < 3 && parts[current].len == 2) ++current;
            parts[current].Add(c);
        } else if (current < 3) {
            ++current;
        }
    }
    for (u32 i = 0; i < 3; ++i) parts[i].PadFront(2);
    parts[3].PadFront(3);
    parts[3].Cut(3);
    Part result;
    for (const Part& p : parts)
        for (u32 i = 0; i < p.len; ++i) result.Add(p.text[i]);
    if (result.View() == "000000000") {
        Clear();
    } else {
        AssignChars(result.text, result.len);
    }
    return true;
}

bool CStringA::FormatDate(const CStringA& pattern) {
    if (!HasText()) return true;
    if (Length() > 8) SetLength(8);
    if (Length() < 8 || !AllDigits(View())) {
        Clear();
        return false;
    }
    CStringA text = pattern.HasText() ? pattern : GetShortDatePattern(false);
    std::string_view t = text.View();
    std::string_view digits = View();
    const int year = DigitsValue(digits.substr(0, 4));
    const int month = DigitsValue(digits.substr(4, 2));
    const int day = DigitsValue(digits.substr(6, 2));

    std::string_view dayWord, monthWord, yearWord;
    CStringA dayValue, monthValue, yearValue;
    if (Holds(t, "dddd") || Holds(t, "ddd")) {
        dayWord = Holds(t, "dddd") ? "dddd" : "ddd";
        int wd = WeekdayOf(year, month, day);
        if (wd > 0)
            dayValue = LoadResString((dayWord.size() == 4 ? kLongWeekdayIds : kShortWeekdayIds) + wd);
    } else if (Holds(t, "dd") || Holds(t, "d")) {
        dayWord = Holds(t, "dd") ? "dd" : "d";
        if (day != 0) dayValue = dayWord.size() == 2 ? FromView(digits.substr(6, 2)) : Number(day);
    }
    if (Holds(t, "mmm")) {
        monthWord = Holds(t, "mmmm") ? "mmmm" : "mmm";
        if (month >= 1 && month <= 12)
            monthValue = LoadResString((monthWord.size() == 4 ? kLongMonthIds : kShortMonthIds) + month);
    } else if (Holds(t, "m")) {
        monthWord = Holds(t, "mm") ? "mm" : "m";
        if (month != 0) monthValue = monthWord.size() == 2 ? FromView(digits.substr(4, 2)) : Number(month);
    }
    if (Holds(t, "yyyy")) {
        yearWord = "yyyy";
        yearValue = FromView(digits.substr(0, 4));
    } else if (Holds(t, "yy")) {
        yearWord = "yy";
        yearValue = FromView(digits.substr(2, 2));
    }
    if (!dayWord.empty()) ReplaceFirst(text, dayWord, dayValue, false);
    if (!monthWord.empty()) ReplaceFirst(text, monthWord, monthValue, false);
    if (!yearWord.empty()) ReplaceFirst(text, yearWord, yearValue, false);
    *this = text;
    return true;
}

bool CStringA::FormatDateShort() { return FormatDate(GetShortDatePattern(false)); }

bool CStringA::FormatDateLong() {
    CStringA pattern = GetShortDatePattern(true);
    if (!Holds(pattern.View(), "yyyy")) ReplaceFirst(pattern, "yy", CStringA("yyyy"), true);
    return FormatDate(pattern);
}

bool CStringA::FormatTimePattern(const CStringA& pattern) {
    if (!HasText()) return true;
    CStringA text = pattern.HasText() ? pattern : CStringA("hh:mm");
    std::string_view all = View();
    auto group = [&](u32 from, u32 n) {
        return from < all.size() ? all.substr(from, n) : std::string_view();
    };
    const std::string_view groups[4] = {group(0, 2), group(2, 2), group(4, 2), group(6, 3)};
    const std::string_view longWords[4] = {"hh", "mm", "ss", "iii"};
    const std::string_view shortWords[4] = {"h", "m", "s", "i"};
    for (int i = 0; i < 4; ++i) {
        bool isLong = Holds(text.View(), longWords[i]);
        std::string_view word = isLong ? longWords[i] : shortWords[i];
        if (!Holds(text.View(), word)) continue;
        CStringA value;
        if (!groups[i].empty()) {
            value = isLong ? FromView(groups[i])
                           : (AllDigits(groups[i]) ? Number(DigitsValue(groups[i])) : FromView(groups[i]));
        }
        ReplaceFirst(text, word, value, true);
    }
    *this = text;
    return true;
}

bool CStringA::FormatTime() { return FormatTimePattern(CStringA("hh:mm:ss")); }
