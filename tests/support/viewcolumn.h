// The place in a grid view of the column that shows a field; -1 when the view has none.
#pragma once
#include "tables/colonnalist.h"
#include "view/kdtview.h"

inline int ViewColumnOf(const KDTView& view, int field) {
    const ColonnaList& columns = view.GetColumns();
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
        int f = 0;
        if (columns.GetFieldNumberAt(i, f) && f == field) return i;
    }
    return -1;
}
