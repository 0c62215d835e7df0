/*
 * Gathers the length limits of a table's text columns once, at construction, into an array indexed
 * by field number, and answers later length checks from that array. The table is not asked again,
 * so a column changed afterwards has no effect here.
 */
#include "exchange/limititesto.h"

#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

LimitiTesto::LimitiTesto(const KDTabDati& table) {
    TipoColonna column;
    for (int i = 0; table.GetColumnList().GetColumnAt(i, column); ++i) {
        const TipoDefCampo& def = column.GetFieldDef();
        const int field = column.GetFieldNumber();
        if (field < 0 || def.GetType() != TipoDefCampo::Text || def.GetMaxLength() < 0) continue;
        // The array grows to the highest field met so far; the gaps stay -1, no bound.
        if (m_bounds.size() <= static_cast<std::size_t>(field))
            m_bounds.resize(static_cast<std::size_t>(field) + 1, -1);
        int& bound = m_bounds[static_cast<std::size_t>(field)];
        if (bound >= 0) continue;  // the first column of a number is the one the table reads
        bound = def.GetMaxLength();
        m_fields.push_back(field);
    }
}

bool LimitiTesto::TooLong(int field, std::size_t length) const {
    if (field < 0 || static_cast<std::size_t>(field) >= m_bounds.size()) return false;
    const int bound = m_bounds[static_cast<std::size_t>(field)];
    // A text of exactly the bound still fits.
    return bound >= 0 && length > static_cast<std::size_t>(bound);
}
