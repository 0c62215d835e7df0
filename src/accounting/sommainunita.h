// A sum of amounts in whole units of their format's last decimal, which gives what adding
// their texts one by one through the cells' arithmetic gives, in any order, while no partial
// sum reaches its bound. It refuses the additions that could go past it: from there the caller
// adds the texts.
#pragma once
#include "accounting/amountarithmetic.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"

class SommaInUnita {
public:
    // bound: no partial sum may reach it; at most kExactSumUnits, lower where the cells the
    // sum stands for reach further than the sum itself (the reason is given where it is set).
    constexpr explicit SommaInUnita(long long bound, long long start = 0)
        : m_bound(bound), m_units(start) {}

    static constexpr long long Magnitude(long long units) { return units < 0 ? -units : units; }

    constexpr long long Units() const { return m_units; }
    // Whether additions whose sizes together make reach keep every partial sum below the
    // bound, whatever their signs and order.
    constexpr bool Fits(long long reach) const { return reach < m_bound - Magnitude(m_units); }
    // amount, the result of additions whose sizes together make reach, in; false, and
    // nothing added, when they do not fit.
    constexpr bool Add(long long amount, long long reach) {
        if (!Fits(reach)) return false;
        m_units += amount;
        return true;
    }
    constexpr bool Add(long long amount) { return Add(amount, Magnitude(amount)); }
    constexpr void Clear() { m_units = 0; }
    // As the cells print it.
    CStringA Text(DecimalFormat format) const { return UnitsText(m_units, format); }

private:
    long long m_bound;
    long long m_units;
};
