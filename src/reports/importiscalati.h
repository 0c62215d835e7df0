// Amounts as whole numbers of their smallest unit, for the passes of the reports over every
// transaction: adding them is exact and needs no printing of a text per addition.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "platform/core.h"

#include <string>
#include <string_view>
#include <vector>

// The amount in units of 10^-decimals. Texts of the internal form with no more decimals
// than that are read digit by digit; any other goes through the number reader, rounded, and
// one beyond the range of i64 comes back as the nearest end of it.
i64 ScaledAmount(std::string_view text, int decimals);
// Back to the internal form with the format's decimals; 0 gives the empty text.
CStringA ScaledText(i64 units, DecimalFormat format);
// Same bytes: the cell comparison of the program says 0 only for identical texts.
inline bool SameText(const CStringA& a, const CStringA& b) { return a.View() == b.View(); }

class KDTabDati;

// The account numbers of an accounts table, for a pass that asks of every transaction
// whether its accounts exist.
class ContiEsistenti {
public:
    explicit ContiEsistenti(const KDTabDati* accounts);
    bool Has(std::string_view account) const;

private:
    std::vector<std::string> m_sorted;
};
