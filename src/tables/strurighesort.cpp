#include "tables/strurighesort.h"

#include <algorithm>
#include <cmath>

StruRigheSort::StruRigheSort() {
    for (int i = 0; i < kMaxKeys; ++i) {
        keyField[i] = 0;
        ascending[i] = 1;
        natural[i] = 1;
        keyKind[i] = 0;
    }
}

int SortKeysUsed(const StruRigheSort& spec) {
    for (int i = StruRigheSort::kMaxKeys - 1; i > 0; --i)
        if (spec.keyField[i] > 0) return i + 1;
    return 1;
}

TipoContRigaSort::TipoContRigaSort(const CStringA& text, bool ascending, bool natural)
    : m_kind(0), m_number(ascending ? 1 : 0), m_text(text), m_natural(natural ? 1 : 0) {}

TipoContRigaSort::TipoContRigaSort(long double number, bool ascending)
    : m_kind(1), m_number(ascending ? number : -number) {}

int TipoContRigaSort::CompareTexts(const TipoContRigaSort& other) const {
    return m_natural != 0 ? m_text.CompareNatural(other.m_text) : m_text.Compare(other.m_text);
}

int TipoContRigaSort::Order(const TipoContRigaSort& other) const {
    if (m_kind != 0) {
        // A text such as "nan" reads as no number; it sorts first so that the order stays total.
        const bool nanThis = std::isnan(m_number), nanOther = std::isnan(other.m_number);
        if (nanThis || nanOther) return nanThis == nanOther ? 0 : (nanThis ? -1 : 1);
        return m_number < other.m_number ? -1 : (m_number > other.m_number ? 1 : 0);
    }
    const int c = CompareTexts(other);
    const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return m_number != 0 ? sign : -sign;
}

bool TipoContRigaSort::IsEqual(const TipoContRigaSort& other) const { return Order(other) == 0; }

bool TipoContRigaSort::IsGreater(const TipoContRigaSort& other) const { return Order(other) > 0; }

void TipoRigaSort::SetKey(const StruRigheSort& spec, int key, const CStringA& text) {
    if (key < 0 || key >= StruRigheSort::kMaxKeys) return;
    const bool ascending = spec.ascending[key] != 0;
    if (spec.keyKind[key] != 0)
        m_keys[key] = std::make_unique<TipoContRigaSort>(text.ToLongDouble(), ascending);
    else
        m_keys[key] = std::make_unique<TipoContRigaSort>(text, ascending, spec.natural[key] != 0);
}

bool TipoRigaSort::IsGreater(const TipoRigaSort& other) const {
    for (int i = 0; i < StruRigheSort::kMaxKeys; ++i) {
        const TipoContRigaSort* mine = m_keys[i].get();
        const TipoContRigaSort* theirs = other.m_keys[i].get();
        if (mine != nullptr && theirs != nullptr) {
            const int order = mine->Order(*theirs);
            if (order != 0) return order > 0;
        } else if (mine != nullptr) {
            return false;  // an entry with a key value comes before one without
        } else if (theirs != nullptr) {
            return true;
        }
    }
    return m_position > other.m_position;
}

bool TipoRigaSortContainer::SortRange(int first, int last) {
    const int count = Count();
    if (first < 0) first = 0;
    if (last < 0 || last >= count) last = count - 1;
    if (first >= count || first >= last) return true;
    // The order is total (the old position decides ties), so this is the one order the
    // exchange passes would reach; merge sort keeps it at n log n for a million rows.
    std::stable_sort(m_entries.begin() + first, m_entries.begin() + last + 1,
                     [](const TipoRigaSort& a, const TipoRigaSort& b) { return b.IsGreater(a); });
    return true;
}
