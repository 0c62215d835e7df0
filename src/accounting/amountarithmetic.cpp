#include "accounting/amountarithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

CStringA Printed(long double value, DecimalFormat fmt) {
    CStringA text;
    text.SetNumber(value, fmt, false);
    return text;
}

// Amounts of at most this many digits, counted in units of the format's last decimal, add up
// exactly in integers; read as long doubles (64-bit mantissa) their sum or difference lies
// within 1/1000 of a unit of the exact one, so printing it rounds to that very integer.
constexpr int kExactDigits = 15;
constexpr int kExactDecimals = 9;
// Below kExactSumUnits (10^17) a whole number of units has at most seventeen digits.
constexpr int kSumDigits = 17;

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The text as a whole number of units of 10^-decimals when it is plainly one of at most
// maxDigits digits counted in those units, leading zeros included (counted as written,
// fifteen digits could overflow): an optional '-', digits, and a point followed by digits, no
// more than the format has. The empty text is 0. Anything else (blanks, a sign '+', an
// exponent, a bare point) takes the long double road.
bool ReadUnits(const CStringA& text, int decimals, int maxDigits, long long& out) {
    out = 0;
    if (!text.HasText()) return true;
    const char* s = text.CStr();
    const char* const end = s + text.Length();
    const bool negative = *s == '-';
    if (negative) ++s;
    long long value = 0;
    int digits = 0, fraction = 0;
    for (; s < end && IsDigitChar(*s); ++s) {
        if (++digits > maxDigits) return false;
        value = value * 10 + (*s - '0');
    }
    if (digits == 0) return false;
    if (s < end && *s == '.') {
        for (++s; s < end && IsDigitChar(*s); ++s) {
            if (++fraction > decimals || ++digits > maxDigits) return false;
            value = value * 10 + (*s - '0');
        }
        if (fraction == 0) return false;
    }
    if (s != end) return false;
    if (value == 0) return true;
    if (digits + decimals - fraction > maxDigits) return false;
    for (int f = fraction; f < decimals; ++f) value *= 10;
    out = negative ? -value : value;
    return true;
}

// What printing units / 10^decimals gives: the zero is the empty text.
CStringA FormatUnits(long long units, int decimals) {
    CStringA text;
    if (units == 0) return text;
    // A sign, nineteen digits or a zero and kMaxNumberDecimals decimals, and the point.
    char buf[64];
    char* p = buf + sizeof buf;
    unsigned long long v = units < 0 ? 0ull - static_cast<unsigned long long>(units)
                                     : static_cast<unsigned long long>(units);
    int n = 0;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
        if (++n == decimals) *--p = '.';
    } while (v != 0 || n <= decimals);
    if (units < 0) *--p = '-';
    text.AssignChars(p, static_cast<u32>(buf + sizeof buf - p));
    return text;
}

// a + b, or a - b, printed in fmt: in whole units where both are plain amounts of fmt.
CStringA Combined(const CStringA& a, const CStringA& b, bool subtract, DecimalFormat fmt) {
    long long ua = 0, ub = 0;
    if (fmt.decimals >= 0 && fmt.decimals <= kExactDecimals &&
        ReadUnits(a, fmt.decimals, kExactDigits, ua) &&
        ReadUnits(b, fmt.decimals, kExactDigits, ub))
        return FormatUnits(subtract ? ua - ub : ua + ub, fmt.decimals);
    const long double x = a.ToLongDouble();
    const long double y = b.ToLongDouble();
    return Printed(subtract ? x - y : x + y, fmt);
}

}  // namespace

void AddAmount(CStringA& amount, const CStringA& other, int op, DecimalFormat fmt) {
    if (!other.HasText()) return;
    const bool sum = op == kCalcAdd || op == kCalcSubtract;
    // Anything but a sum reprints the amount: adding the empty text (0) does just that.
    amount = Combined(amount, sum ? other : CStringA(), op == kCalcSubtract, fmt);
}

bool AmountToUnits(const CStringA& text, int decimals, long long& out) {
    return ReadUnits(text, decimals, kExactDigits, out);
}

long long UnitsMagnitude(const CStringA& text, int decimals) {
    long long units = 0;
    if (!ReadUnits(text, decimals, kSumDigits, units)) return kExactSumUnits;
    return units < 0 ? -units : units;
}

CStringA UnitsText(long long units, DecimalFormat fmt) {
    // As SetNumber bounds the decimals it prints.
    return FormatUnits(units, std::clamp(fmt.decimals, 0, kMaxNumberDecimals));
}

CStringA ExactSum(std::initializer_list<Addendo> amounts, DecimalFormat fmt) {
    int finest = 0;
    for (const Addendo& a : amounts) {
        u32 point = 0;
        if (a.amount->FindChar('.', point))
            finest = std::max(finest, static_cast<int>(a.amount->Length() - point - 1));
    }
    // Sixteen amounts of seventeen digits add up within 64 bits.
    bool exact = amounts.size() <= 16 && finest <= kSumDigits;
    long long sum = 0;
    for (const Addendo& a : amounts) {
        long long units = 0;
        exact = exact && ReadUnits(*a.amount, finest, kSumDigits, units);
        sum += a.subtract ? -units : units;
    }
    CStringA out;
    if (exact) {
        AddAmount(out, FormatUnits(sum, finest), kCalcAdd, fmt);
        return out;
    }
    long double value = 0;
    for (const Addendo& a : amounts) value += (a.subtract ? -1 : 1) * a.amount->ToLongDouble();
    return Printed(value, fmt);
}

namespace {

bool FinerThanFormat(const CStringA& amount, DecimalFormat fmt) {
    u32 point = 0;
    return amount.FindChar('.', point) && static_cast<int>(amount.Length() - point - 1) >
                                              std::clamp(fmt.decimals, 0, kMaxNumberDecimals);
}

}  // namespace

const CStringA& AmountInFormat(const CStringA& amount, DecimalFormat fmt, CStringA& scratch) {
    if (!FinerThanFormat(amount, fmt)) return amount;
    scratch = Printed(amount.ToLongDouble(), fmt);
    return scratch;
}

bool RoundAmountToFormat(CStringA& amount, DecimalFormat fmt) {
    if (!FinerThanFormat(amount, fmt)) return false;
    amount = Printed(amount.ToLongDouble(), fmt);
    return true;
}

bool DropZerosPast(CStringA& amount, int decimals) {
    u32 point = 0;
    if (!amount.FindChar('.', point)) return false;
    const u32 keep = point + 1 + static_cast<u32>(std::max(decimals, 0));
    u32 end = amount.Length();
    while (end > keep && amount.CharAt(end - 1) == '0') --end;
    if (end == point + 1) end = point;
    if (end == amount.Length()) return false;
    amount.SetLength(end);
    return true;
}

bool GrossUpByPercent(CStringA amount, CStringA percent, CStringA& out, DecimalFormat fmt) {
    out = amount;
    if (!amount.HasText() || !percent.HasText()) return true;
    const long double p = percent.ToLongDouble();
    if (p <= 0) return true;
    const long double a = amount.ToLongDouble();
    const long double d = 1 - p * 0.01L;
    out = Printed(d > 0 ? a / d : a, fmt);
    return true;
}

bool SplitIncludedPercent(CStringA amount, CStringA percent, CStringA& part, CStringA& rest,
                          DecimalFormat fmt) {
    part.Clear();
    rest = amount;
    if (!amount.HasText() || !percent.HasText()) return true;
    long double c = percent.ToLongDouble() * 0.01L + 1;
    if (c == 0) return true;
    c = std::fabs(c);
    const long double a = amount.ToLongDouble();
    part = Printed(a - a / c, fmt);
    rest = Combined(amount, part, true, fmt);
    return true;
}

bool AddPercent(CStringA amount, CStringA percent, CStringA& part, CStringA& total,
                DecimalFormat fmt) {
    part.Clear();
    total = amount;
    if (!amount.HasText() || !percent.HasText()) return true;
    long double c = percent.ToLongDouble() * 0.01L;
    if (c == 0) return true;
    c = std::fabs(c);
    const long double a = amount.ToLongDouble();
    part = Printed(a * c, fmt);
    total = Combined(amount, part, false, fmt);
    return true;
}

bool DeductPercent(CStringA amount, CStringA percent, CStringA& out, DecimalFormat fmt) {
    out = amount;
    if (!amount.HasText() || !percent.HasText()) return true;
    const long double p = percent.ToLongDouble();
    if (p == 0) return true;
    const long double c = amount.ToLongDouble() * (100 - std::fabs(p)) * 0.01L;
    out = c != 0 ? Printed(c, fmt) : CStringA();
    return true;
}

bool TakeMinusSign(CStringA& text, char replacement) {
    if (text.CharAt(0) == '-') {
        if (replacement != 0) text.SetCharAt(replacement, 0);
        else text.DeleteFirst();
        return true;
    }
    if (replacement != 0) text.InsertChar(replacement, 0);
    return false;
}

CStringA LongDate(CStringA date) {
    date.FormatDateLong();
    return date;
}

CStringA FormatPeriod(CStringA start, CStringA end) {
    auto shortDate = [](CStringA date) {
        if (!date.HasText()) return CStringA("...");
        date.FormatDateShort();
        return date;
    };
    return shortDate(start) + "\\" + shortDate(end);
}

int GetScrollScale(int n) {
    const long long magnitude = std::llabs(static_cast<long long>(n));
    long long p = 1;
    while (magnitude / (p * 60000) != 0) p *= 10;
    return static_cast<int>(p);
}
