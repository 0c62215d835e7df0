// The commands of the grid's operations and the enablers the command table leaves to them. A
// command marked "drop" first drops the copy mark (and with it the row clipboard), whatever
// the operation decides.
#include "view/kdtview.h"

#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"
#include "view/cursore.h"
#include "view/kdtviewcommands.h"
#include "view/statoricerca.h"

namespace {

// One entry ties a command id to its operation. CmOperation runs the first entry that matches, so
// an id listed twice would never reach its second entry.
struct Comando {
    int id;
    bool drop;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // comes through the view passed in.
    void (*run)(KDTView&);
};

// Shift+F4 moves on as Enter does once the row above was copied.
void CopyFromAboveAndMove(KDTView& v) {
    // When the copy fails the cursor stays on its cell. CmCopyFromAboveId runs the same copy but
    // ignores the result and leaves the cursor alone.
    if (v.CopyFromAbove()) v.GetCursor().Move(Cursore::NextEditable);
}

// The cursor's row alone is asked. In a selection of mixed rows with the cursor on a bold one,
// CmBoldId therefore makes all of them plain.
bool IsCursorRowBold(const KDTView& v) {
    return IsStyleBold(v.GetCursor().GetRowCopy().GetStyle());
}
bool IsCursorRowItalic(const KDTView& v) {
    return IsStyleItalic(v.GetCursor().GetRowCopy().GetStyle());
}

// Registration and dispatch both read this table, so a new operation needs just one entry here.
// Its order has no effect while the ids differ. Sizes are passed as ten times the number in the
// id, 80 for CmSize8Id, and 0 goes with CmDefaultStyleId.
const Comando kComandi[] = {
    {CmCopyId, false, [](KDTView& v) { v.Copy(); }},
    {CmCutId, true, [](KDTView& v) { v.Cut(); }},
    {CmDeleteId, true, [](KDTView& v) { v.Cut(); }},
    {CmPasteId, false, [](KDTView& v) { v.Paste(); }},
    {CmInsertRowsId, true, [](KDTView& v) { v.InsertRows(false, true); }},
    {CmAddRowsId, true, [](KDTView& v) { v.InsertRows(true, true); }},
    {CmAddRowId, true, [](KDTView& v) { v.AddOneRow(); }},
    {CmPasteRowsId, true, [](KDTView& v) { v.PasteRows(false); }},
    {CmCopyRowsId, true, [](KDTView& v) { v.CopyRows(); }},
    {CmDeleteRowsId, true, [](KDTView& v) { v.DeleteRows(); }},
    {CmDuplicateRowsId, true, [](KDTView& v) { v.DuplicateRows(); }},
    {CmProtectRowsId, true, [](KDTView& v) { v.ProtectRows(true); }},
    {CmUnprotectRowsId, true, [](KDTView& v) { v.ProtectRows(false); }},
    {CmFromMemorizedId, true, [](KDTView& v) { v.CopyRowsFromMemorized(); }},
    {CmToMemorizedId, true, [](KDTView& v) { v.CopyRowsToMemorized(); }},
    {CmSearchId, false, [](KDTView& v) { v.Search(); }},
    {CmSearchNextId, false, [](KDTView& v) { v.SearchNext(); }},
    {CmReplaceId, false, [](KDTView& v) { v.Replace(); }},
    {CmGoToId, false, [](KDTView& v) { v.GoToRow(); }},
    {CmGoToOriginalRowId, false, [](KDTView& v) { v.GoToOriginalRow(); }},
    {CmExtractRowsId, true, [](KDTView& v) { v.ExtractRows(); }},
    {CmCopyToSelectionsId, true, [](KDTView& v) { v.CopyToSelections(); }},
    {CmMemorizedLinesId, false, [](KDTView& v) { v.ShowMemorizedLines(); }},
    {CmSortRowsId, true, [](KDTView& v) { v.SortRows(); }},
    {CmRestoreSortId, true, [](KDTView& v) { v.RestoreSort(); }},
    {CmSetUpFieldsId, true, [](KDTView& v) { v.SetUpFields(); }},
    {CmSelectViewId, true, [](KDTView& v) { v.EditViews(); }},
    {CmDefaultStyleId, true, [](KDTView& v) { v.SetRowSize(0); }},
    {CmSize8Id, true, [](KDTView& v) { v.SetRowSize(80); }},
    {CmSize10Id, true, [](KDTView& v) { v.SetRowSize(100); }},
    {CmSize12Id, true, [](KDTView& v) { v.SetRowSize(120); }},
    {CmSize14Id, true, [](KDTView& v) { v.SetRowSize(140); }},
    {CmSize12BoldId, true, [](KDTView& v) { v.SetRowStyle(MakeStyleNumber(120, true, false)); }},
    {CmSize14BoldId, true, [](KDTView& v) { v.SetRowStyle(MakeStyleNumber(140, true, false)); }},
    // Bold and italic switch the cursor row's state and give it to every selected row.
    {CmBoldId, true, [](KDTView& v) { v.SetRowBold(!IsCursorRowBold(v)); }},
    {CmItalicId, true, [](KDTView& v) { v.SetRowItalic(!IsCursorRowItalic(v)); }},
    {CmStyleAsDefaultId, false, [](KDTView& v) { v.StyleAsDefault(); }},
    {CmRowHeightId, true, [](KDTView& v) { v.CalculateRowHeight(); }},
    {CmAllRowHeightsId, true, [](KDTView& v) { v.CalculateAllRowHeights(); }},
    {CmCopyFromAboveId, false, [](KDTView& v) { v.CopyFromAbove(); }},
    {CmCopyFromAboveNextId, false, CopyFromAboveAndMove},
};

}  // namespace

void KDTView::AddOperationCommands(pl::TResponseTable<KDTView>& table) {
    // Each id is registered as a range of one, because a range handler receives the id. That lets
    // CmOperation serve the whole table and look the entry up again.
    for (const Comando& c : kComandi) table.CommandRange(c.id, c.id, &KDTView::CmOperation);
    // These two commands depend on state that the table does not hold, the last search request and
    // the saved row order, so they get enablers of their own.
    table.Enabler(CmSearchNextId, &KDTView::EnableSearchNext)
        .Enabler(CmRestoreSortId, &KDTView::EnableRestoreSort);
}

// An id without an entry runs off the end of the loop and does nothing, not even the drop.
void KDTView::CmOperation(int id) {
    for (const Comando& c : kComandi) {
        if (c.id != id) continue;
        // The drop has to come before the run; afterwards it would also take away whatever mark
        // the operation itself had just set.
        if (c.drop) DropCopyZone();
        c.run(*this);
        return;
    }
}

// Not while the last request replaces: F3 repeats only a search.
void KDTView::EnableSearchNext(pl::TCommandEnabler& ce) {
    const StruFindReplace request = GetFindReplace();
    // An empty search text disables the command too, since there would be nothing to look for.
    ce.Enable(!request.replaceMode && request.findText.HasText());
}

void KDTView::EnableRestoreSort(pl::TCommandEnabler& ce) {
    // RestoreSort needs an order to go back to, so the command is offered just while the rows hold
    // a saved one.
    ce.Enable(m_table->GetRows().IsOrderSaved());
}
