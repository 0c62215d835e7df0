/*
 * Converts amounts between text and whole i64 units of 10^-decimals, and answers whether an
 * account number exists in an accounts table. Plain texts are read digit by digit in integers; a
 * text that loop cannot finish goes through the floating-point reader. The account numbers are
 * copied and sorted once, in the constructor, so a later change of the table is not seen by the
 * lookup.
 */
#include "reports/importiscalati.h"

#include "accounting/eachrow.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kAccountField = 11;
constexpr i64 kMaxUnits = std::numeric_limits<i64>::max();

long double PowerOfTen(int n) {
    long double p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

}  // namespace

i64 ScaledAmount(std::string_view text, int decimals) {
    if (text.empty()) return 0;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) ++i;
    i64 units = 0;
    int seen = -1;  // decimals read so far; -1 before the point
    bool digits = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // One decimal too many, or a value already above 2^58, stops the loop short of the end
            // and so sends the text to the reader below. Up to 2^58 another digit still fits in
            // i64.
            if (seen >= decimals || units > (i64{1} << 58)) break;
            units = units * 10 + (c - '0');
            digits = true;
            if (seen >= 0) ++seen;
        } else if (c == '.' && seen < 0) {
            seen = 0;
        } else {
            break;
        }
    }
    if (i == text.size() && digits) {
        int d = seen < 0 ? 0 : seen;
        // Pads the missing decimals: "12.5" with 2 decimals is read as 125 and becomes 1250.
        for (; d < decimals && units != 0 && units <= kMaxUnits / 10; ++d) units *= 10;
        if (d >= decimals || units == 0) return negative ? -units : units;
    }
    CStringA copy{std::string(text)};
    const long double scaled = copy.ToLongDouble() * PowerOfTen(decimals);
    // NaN has to go first: it would slip past both range tests and reach llround.
    if (std::isnan(scaled)) return 0;
    if (scaled >= 0x1p63L) return kMaxUnits;
    if (scaled < -0x1p63L) return -kMaxUnits - 1;
    return static_cast<i64>(std::llround(scaled));
}

CStringA ScaledText(i64 units, DecimalFormat format) {
    CStringA text;
    if (units != 0)
        text.SetNumber(static_cast<long double>(units) / PowerOfTen(format.decimals), format,
                       false);
    return text;
}

ContiEsistenti::ContiEsistenti(const KDTabDati* accounts) {
    if (accounts == nullptr) return;
    CStringA account;
    ForEachRowOf(accounts->GetRows(), [&](const TipoRiga& row, int) {
        row.GetFieldText(kAccountField, account);
        if (account.HasText()) m_sorted.emplace_back(account.View());
    });
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool ContiEsistenti::Has(std::string_view account) const {
    return !account.empty() &&
           std::binary_search(m_sorted.begin(), m_sorted.end(), account,
                              [](std::string_view a, std::string_view b) { return a < b; });
}
