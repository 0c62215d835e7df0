#include "accounting/amountarithmetic.h"

#include <cmath>
#include <cstdlib>

namespace {

CStringA Printed(long double value, DecimalFormat fmt) {
    CStringA text;
    text.SetNumber(value, fmt, false);
    return text;
}

}  // namespace

void AddAmount(CStringA& amount, const CStringA& other, int op, DecimalFormat fmt) {
    if (!other.HasText()) return;
    long double x = amount.ToLongDouble();
    if (op == kCalcAdd) x += other.ToLongDouble();
    else if (op == kCalcSubtract) x -= other.ToLongDouble();
    amount = Printed(x, fmt);
    if (x == 0) amount.Clear();
}

bool AmountToUnits(const CStringA& text, int decimals, long long& out) {
    const char* s = text.CStr();
    const bool negative = *s == '-';
    if (negative) ++s;
    long long value = 0;
    int digits = 0, fraction = -1;
    for (; *s != '\0'; ++s) {
        if (*s == '.') {
            if (fraction >= 0) return false;
            fraction = 0;
            continue;
        }
        if (*s < '0' || *s > '9') return false;
        if (fraction >= 0 && ++fraction > decimals) return false;
        if (++digits > 15) return false;
        value = value * 10 + (*s - '0');
    }
    for (int f = fraction < 0 ? 0 : fraction; f < decimals; ++f) value *= 10;
    out = negative ? -value : value;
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
    rest = Printed(a - part.ToLongDouble(), fmt);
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
    total = Printed(a + part.ToLongDouble(), fmt);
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
