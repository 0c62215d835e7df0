// The account numbers of an accounts table, for a pass that asks of every transaction whether
// its accounts exist.
#pragma once
#include "base/cstringa.h"

#include <string>
#include <string_view>
#include <vector>

// Same bytes: the cell comparison of the program says 0 only for identical texts.
inline bool SameText(const CStringA& a, const CStringA& b) { return a.View() == b.View(); }

class KDTabDati;

class ContiEsistenti {
public:
    explicit ContiEsistenti(const KDTabDati* accounts);
    bool Has(std::string_view account) const;

private:
    std::vector<std::string> m_sorted;
};
