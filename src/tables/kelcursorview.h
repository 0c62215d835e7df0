// What the undo history needs of a view with a cursor cell (the grid view): the cell to
// remember when a change is recorded, and the move back to it when the change is undone.
// The grid view implements it beside KelDataView; other views do not.
#pragma once
#include "base/posizione.h"

class KelCursorView {
public:
    virtual ~KelCursorView() = default;
    // (row, column); -1 for either when there is none.
    virtual Posizione GetCursorCell() const = 0;
    // Scrolls the cell into view and makes it the cursor and the selection.
    virtual bool GoToCell(int row, int column) = 0;
};
