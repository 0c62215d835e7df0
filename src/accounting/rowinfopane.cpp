/*
 * Lays out the one-line entries of the row information on top of the pane's own AddText, all of
 * them passing through AddColumns, and holds the pointer to the installed pane.
 */
#include "accounting/rowinfopane.h"

#include "base/loadresstring.h"

namespace {

RowInfoPane* g_rowInfoPane = nullptr;

}  // namespace

void RowInfoPane::AddColumns(int line, const CStringA& first, const CStringA& second,
                             const CStringA& colour) {
    if (first.HasText()) {
        // The code fills positions 1 to 15 and the text 16 to 95, the same right edge as a text
        // without code.
        AddText(line, 1, 15, first, false, colour);
        AddText(line, 16, 80, second, false, colour);
    } else {
        AddText(line, 1, 95, second, false, colour);
    }
}

void RowInfoPane::AddMessage(int line, const CStringA& first, int stringId, const CStringA& colour) {
    AddColumns(line, first, LoadResString(static_cast<u32>(stringId)), colour);
}

void RowInfoPane::AddRedMessage(int line, const CStringA& first, int stringId) {
    AddMessage(line, first, stringId, kInfoRed);
}

void RowInfoPane::AddBlueMessage(int line, const CStringA& first, int stringId) {
    AddMessage(line, first, stringId, kInfoBlue);
}

// Ownership does not pass here: the replaced pane is returned, not deleted, so a caller can
// reinstall it.
RowInfoPane* SetRowInfoPane(RowInfoPane* pane) {
    RowInfoPane* previous = g_rowInfoPane;
    g_rowInfoPane = pane;
    return previous;
}

RowInfoPane* GetRowInfoPane() { return g_rowInfoPane; }
