// The length bounds of a table's text columns, read once: every import asks here whether a
// value fits its column, so that no text comes in cut or stored past what its column keeps.
#pragma once
#include <cstddef>
#include <vector>

class KDTabDati;

class LimitiTesto {
public:
    LimitiTesto() = default;
    explicit LimitiTesto(const KDTabDati& table);
    // Whether a text of length characters is longer than the field's column keeps: never for a
    // field without a bound or without a column.
    bool TooLong(int field, std::size_t length) const;
    // The fields whose columns have a bound, in the columns' order.
    const std::vector<int>& Bounded() const { return m_fields; }

private:
    std::vector<int> m_bounds;  // by field; -1: none
    std::vector<int> m_fields;
};
