// Small row-list fixtures for the table tests.
#pragma once
#include "tables/rigalist.h"

#include <initializer_list>
#include <string>
#include <vector>

// A list whose row i holds cells[i][j] in field fields[j] (an empty text leaves the cell empty).
inline void FillRows(RigaList& list, std::initializer_list<int> fields,
                     std::initializer_list<std::vector<const char*>> cells) {
    for (const auto& values : cells) {
        TipoRiga row;
        auto field = fields.begin();
        for (const char* v : values) row.SetFieldText(*field++, CStringA(v));
        list.AddRow(row);
    }
}

inline std::string Cell(const RigaList& list, int row, int field) {
    CStringA out;
    list.GetCellText(row, field, out);
    return out.HasText() ? std::string(out.CStr()) : std::string();
}

// The values of one field down the list, for comparing orders at a glance.
inline std::vector<std::string> Column(const RigaList& list, int field) {
    std::vector<std::string> out;
    for (int i = 0; i < list.RowCount(); ++i) out.push_back(Cell(list, i, field));
    return out;
}
