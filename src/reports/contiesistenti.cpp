/*
 * Copies the non-empty account numbers of a table into a sorted vector once, so that each lookup
 * is a binary search; later changes to the table do not reach the copy.
 */
#include "reports/contiesistenti.h"

#include "accounting/eachrow.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <algorithm>

namespace {

constexpr int kAccountField = 11;

}  // namespace

ContiEsistenti::ContiEsistenti(const KDTabDati* accounts) {
    if (accounts == nullptr) return;
    CStringA account;
    ForEachRowOf(accounts->GetRows(), [&](const TipoRiga& row, int) {
        row.GetFieldText(kAccountField, account);
        if (account.HasText()) m_sorted.emplace_back(account.View());
    });
    // Has searches in this same byte order; in an unsorted vector it would miss accounts.
    std::sort(m_sorted.begin(), m_sorted.end());
}

bool ContiEsistenti::Has(std::string_view account) const {
    return !account.empty() &&
           std::binary_search(m_sorted.begin(), m_sorted.end(), account,
                              [](std::string_view a, std::string_view b) { return a < b; });
}
