// The place in a grid view of the column that shows a field; -1 when the view has none.
#pragma once
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"

inline int ViewColumnOf(const KDTView& view, int field) {
    const ColonnaList& columns = view.GetColumns();
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
        int f = 0;
        if (columns.GetFieldNumberAt(i, f) && f == field) return i;
    }
    return -1;
}

// The cursor on the field's cell of the row, in the first view of the table that shows the
// field; null when none does.
inline KDTView* GoToFieldCell(KelDataWindow& window, int tableId, int row, int field) {
    KDTView* view = window.ShowTable(tableId, -1, -1, -1);
    if (view == nullptr) return nullptr;
    const TipoVisteList& views = view->GetTabDati()->GetViews();
    for (int v = 0; v < views.GetViewCount() && ViewColumnOf(*view, field) < 0; ++v)
        view = window.ShowTable(tableId, views.GetViewIdAt(v), -1, -1);
    const int column = ViewColumnOf(*view, field);
    if (column < 0) return nullptr;
    view->GoToCell(row, column);
    return view;
}
