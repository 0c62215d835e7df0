// The grid view and the mouse: clicks on the tabs and the row buttons, selecting cells, rows,
// columns and the whole table, dragging a selection with automatic scrolling, dragging a
// column's width, double clicks, the context menu and the wheel.
//
// A drag runs on the window's messages, never in a loop of its own: the press captures the
// mouse and starts a repeating timer, and every tick and every move extends the selection
// towards the pointer, so the grid keeps scrolling while the pointer stands outside it.
#include "view/kdtview.h"

#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/vkeys.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/zonaselezione.h"

#include <algorithm>
#include <memory>

namespace {

// Used at two places that must agree: the press that grabs a column's edge, and the plain move
// that hovers over one.
constexpr int kSizeColumnPointer = 3008;
// Pixels left of a column's right edge where a press drags the width.
constexpr int kSizingEdge = 4;
// Each tick repeats the last DragTo, so this period sets the scrolling speed while the pointer
// rests outside the grid: at 50 ms about 20 steps a second, which sideways means about 20 columns.
constexpr u32 kDragPeriodMs = 50;

// Pixels per tenth of a millimetre across at the program's zoom, as widths are scaled.
long double PixelsPerTenthMm(const pl::TDC& dc) {
    // At 96 pixels per inch the factor is 96 / 254, about 0.378; a zoom of 150 raises it to about
    // 0.567.
    const int ppi = dc.GetDeviceCaps(pl::LOGPIXELSX);
    // SetColumnWidth divides by the result, so it must not be zero. For the same reason a zoom of
    // zero or less is ignored below.
    if (ppi == 0) return 1;
    long double factor = static_cast<long double>(ppi) / 254;
    const ImpostazioniBase* settings = GetSettings();
    if (settings != nullptr && settings->Zoom > 0) factor = factor * settings->Zoom / 100;
    return factor;
}

}  // namespace

// --- the left button ----------------------------------------------------------------------------

void KDTView::EvLButtonDown(u32 modKeys, pl::TPoint& point) {
    // DragTick and EvMouseMove extend the selection while this flag is set; EndDrag clears it.
    m_buttonDown = true;
    // DragTick has no pointer position of its own and works from this one.
    m_lastMouse = point;
    // Shift counts if either the message or the keyboard state reports it; a negative GetKeyState
    // means that the key is down.
    const bool shift = (modKeys & pl::MK_SHIFT) != 0 || pl::GetKeyState(pl::VK_SHIFT) < 0;
    // Tabs and row buttons are tested first and return, so a click there neither selects anything
    // by its position nor captures the mouse and starts the timer.
    if (GetTableTabArea().Contains(point)) {
        ClickTableTab(point);
        return;
    }
    if (GetViewTabArea().Contains(point)) {
        ClickViewTab(point);
        return;
    }
    if (GetFirstRowButtonRect().Contains(point)) {
        GoToCell(0, m_cursor->GetColumn());
        return;
    }
    if (GetLastRowButtonRect().Contains(point)) {
        GoToCell(GetRowCount() - 1, m_cursor->GetColumn());
        return;
    }
    // With Shift the old selection stays, and the DragTo inside StartDrag stretches it to the
    // point. Without Shift, SelectAtPoint has to run first: it decides whether rows, columns or
    // cells are being dragged, and may set m_resizingColumn, which turns DragTo off.
    if (!shift) SelectAtPoint(point);
    StartDrag(point);
}

// Without Shift a press selects what lies under it; the cursor moves there without scrolling.
void KDTView::SelectAtPoint(pl::TPoint point) {
    // Selection and cursor are hidden at their old place before they change and shown again after
    // it. Every branch below therefore runs on to the two Show calls, even one that selects
    // nothing; an early return would leave both hidden.
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    if (dc == nullptr) return;
    m_selection->Hide(*dc);
    m_cursor->Hide(*dc);
    // A negative row or column means that the point meets none, hence the tests before each use.
    const Posizione cell = GetCellAtPoint(point.x, point.y);
    if (GetCornerRect().Contains(point)) {
        // The two flags stand for whole rows and whole columns; both together select the table,
        // and DragTo then has nothing left to extend. A row selection carries -1 as its column and
        // a column selection -1 as its row.
        m_selection->Set(Posizione(0, 0), true, true);
        m_cursor->SetPosition(m_firstRow, m_firstColumn);
    } else if (IsInRowHeaders(point)) {
        if (cell.GetRow() >= 0) {
            m_selection->Set(Posizione(cell.GetRow(), -1), true, false);
            m_cursor->SetPosition(cell.GetRow(), m_firstColumn);
        }
    } else if (IsInColumnTitles(point)) {
        if (cell.GetColumn() >= 0) {
            // Grabbing an edge leaves selection and cursor as they were. The width itself is set
            // in EvLButtonUp.
            if (IsOnSizingEdge(point, cell.GetColumn())) {
                m_window->SetPointer(kSizeColumnPointer);
                m_resizingColumn = true;
                // Kept from the press, because at the release the pointer may well stand over
                // another column.
                m_resizedColumn = cell.GetColumn();
            } else {
                m_selection->Set(Posizione(-1, cell.GetColumn()), false, true);
                m_cursor->SetPosition(m_firstRow, cell.GetColumn());
            }
        }
    } else if (IsInCells(point) && cell.GetRow() >= 0 && cell.GetColumn() >= 0) {
        m_selection->Set(cell, false, false);
        m_cursor->SetPosition(cell.GetRow(), cell.GetColumn());
    }
    m_selection->Show(*dc);
    m_cursor->Show(*dc);
}

bool KDTView::IsOnSizingEdge(pl::TPoint point, int column) const {
    // With the right edge at 200, x from 197 on counts as the edge. There is no upper limit, so
    // the column passed in has to be the one under the point.
    return point.x > GetColumnRect(column).right - kSizingEdge;
}

// The first step runs at once, so that Shift+click extends the selection to the point.
void KDTView::StartDrag(pl::TPoint point) {
    // The capture brings moves and the release here even when the pointer is outside the window.
    // The timer is needed as well, since a pointer at rest sends no moves.
    m_window->SetCapture();
    m_window->SetTimer(kDragTimer, kDragPeriodMs);
    DragTo(point);
}

void KDTView::EndDrag() {
    // Clearing the flag also silences a tick that was already queued when the timer was killed:
    // DragTick tests it. m_resizingColumn stays untouched, because EvLButtonUp reads it right
    // after this call.
    m_buttonDown = false;
    m_window->KillTimer(kDragTimer);
    // Released only while this window holds the capture, so that another window's capture is not
    // taken away.
    if (pl::TWindow::GetCapture() == m_window) pl::TWindow::ReleaseCapture();
}

void KDTView::DragTick() {
    if (m_buttonDown) DragTo(m_lastMouse);
}

void KDTView::EvLButtonUp(u32, pl::TPoint& point) {
    EndDrag();
    if (!m_resizingColumn) return;
    // A column whose left edge is at 120, released at 200, becomes 80 wide. Left of its own left
    // edge the width would be negative and the column keeps its old one; zero is accepted. Pointer
    // and fields are reset in both cases.
    const int width = point.x - GetColumnRect(m_resizedColumn).left;
    if (width >= 0) SetColumnWidth(m_resizedColumn, width);
    m_window->SetPointer(pl::TWindow::kArrowPointer);
    m_resizingColumn = false;
    m_resizedColumn = -1;
}

// The new width goes into the table's views as one "Edit view" step.
void KDTView::SetColumnWidth(int column, int width) {
    // The step must take the views before MergeViewDisplay changes them, or undoing would bring
    // back the new width. Without a history the width changes with no undo step.
    if (StoriaUndo* history = GetUndoHistory()) {
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::StateOnly, this, 0, 0);
        step->SetName(kUndoEditView);
        step->SetSavedViews(m_table->GetViews());
        history->Push(std::move(step));
    }
    m_table->SetModified(true);
    TipoColonna col;
    if (!m_columns.GetColumnAt(column, col)) return;
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    // Two widths are kept: the defined one in tenths of a millimetre, free of screen and zoom, and
    // the one in pixels. At 96 pixels per inch and zoom 100, 80 pixels give 80 / 0.378, cut down
    // to 211 tenths. Without a device context the pixel count is stored for both.
    const long double factor = dc != nullptr ? PixelsPerTenthMm(*dc) : 1;
    col.SetDefinedWidth(static_cast<int>(width / factor));
    col.SetWidth(width);
    // Has to precede the merge, which carries the columns of m_columns into the table's views.
    m_columns.ReplaceColumn(col);
    m_table->GetViews().MergeViewDisplay(m_columns, false);
    if (KelDataViewMgr* views = GetDataViewMgr())
        views->NotifyViews(m_table, HintViewChanged, m_viewId, 0);
}

// --- moving -------------------------------------------------------------------------------------

void KDTView::EvMouseMove(u32 modKeys, pl::TPoint& point) {
    // Stored before anything else, so that the next tick continues from the newest position.
    m_lastMouse = point;
    if (m_buttonDown) {
        // The button went up where this window could not hear it: the drag is over.
        if ((modKeys & pl::MK_LBUTTON) == 0) {
            // After this the move is handled like one without a button and sets the pointer's
            // shape below.
            EndDrag();
        } else {
            // Returning here leaves the pointer's shape alone, so the sizing pointer set at the
            // press stays while the width is dragged.
            DragTo(point);
            return;
        }
    }
    // The shape is worked out afresh on each move without a drag, so leaving an edge brings the
    // arrow back. The column is tested first because the edge test needs a real one.
    int pointer = pl::TWindow::kArrowPointer;
    if (IsInColumnTitles(point)) {
        const int c = GetCellAtPoint(point.x, point.y).GetColumn();
        if (c >= 0 && IsOnSizingEdge(point, c)) pointer = kSizeColumnPointer;
    }
    m_window->SetPointer(pointer);
}

namespace {

// Rows a drag scrolls in one step: the square of the pointer's distance in title rows.
int DragRows(int distance, int titleHeight) {
    // With titles 20 high, a distance of 19 gives 0 rows, 20 gives 1 and 65 gives 3 * 3 = 9. A
    // title height of zero would divide by zero and counts as one row instead.
    const int n = titleHeight != 0 ? distance / titleHeight : 1;
    return n * n;
}

}  // namespace

void KDTView::DragTo(pl::TPoint point) {
    // A width drag uses the same capture and timer but must not touch the selection.
    if (m_resizingColumn) return;
    // Copied before the extent changes: RedrawChange compares this state with the new one.
    const ZonaSelezione old = *m_selection;
    const pl::TRect rows = GetRowsArea(), columns = GetColumnsArea();
    const int gridTop = m_gridArea.top, gridBottom = m_gridArea.bottom;
    const bool wholeRows = m_selection->IsRowSelection();
    const bool wholeColumns = m_selection->IsColumnSelection();
    if (wholeRows && wholeColumns) return;
    const Posizione cell = GetCellAtPoint(point.x, point.y);
    // Up and down are tested before left and right, so a pointer beyond a corner scrolls rows, not
    // columns. A column selection skips the vertical tests and a row selection the horizontal
    // ones, as scrolling that way would not extend them.
    if (point.y <= gridTop && !wholeColumns) {
        DragScrollUp(DragRows(rows.top - point.y, m_titleHeight));
    } else if (point.y > gridBottom && !wholeColumns) {
        DragScrollDown(DragRows(point.y - rows.bottom, m_titleHeight));
    } else if (point.x < columns.left && !wholeRows) {
        DragScrollLeft();
    } else if (point.x > columns.right && !wholeRows) {
        DragScrollRight();
    } else if (wholeRows) {
        // The extent keeps the -1 that SelectAtPoint gave to a row selection; the column branch
        // does the same with the row.
        if (cell.GetRow() >= 0) ExtendTo(Posizione(cell.GetRow(), -1), old);
    } else if (wholeColumns) {
        if (cell.GetColumn() >= 0) ExtendTo(Posizione(-1, cell.GetColumn()), old);
    } else if (cell.GetRow() >= 0 && cell.GetColumn() >= 0) {
        // Ticks keep coming while the pointer rests on one cell; without this test each would
        // redraw the same selection.
        if (cell == m_selection->GetExtent()) return;
        ExtendTo(cell, old);
        // The drag moves the selection's extent and not the cursor, which is shown again once the
        // selection has been redrawn.
        if (std::unique_ptr<pl::TDC> dc = m_window->GetDC()) m_cursor->Show(*dc);
    }
}

// The caller must have copied old before changing anything. The extent is set even when there is
// no device context to redraw with.
void KDTView::ExtendTo(Posizione extent, const ZonaSelezione& old) {
    m_selection->SetExtent(extent);
    if (std::unique_ptr<pl::TDC> dc = m_window->GetDC()) m_selection->RedrawChange(old, *dc);
}

void KDTView::DragScrollDown(int n) {
    // Once the last row is in view there is nothing left to scroll, and the step ends without
    // changing the extent.
    if (GetLastVisibleRow(true) >= GetRowCount() - 1) return;
    const ZonaSelezione old = *m_selection;
    // Carried over unchanged, so a row selection keeps its -1 and a cell selection its column.
    const int column = m_selection->GetExtent().GetColumn();
    if (ScrollRowsDown(n)) ExtendTo(Posizione(GetLastVisibleRow(false), column), old);
}

void KDTView::DragScrollUp(int n) {
    if (m_firstRow < 1) return;
    const ZonaSelezione old = *m_selection;
    // m_firstRow is read after the scroll and so already names the new top row, to which the
    // selection grows.
    if (ScrollRowsUp(n)) ExtendTo(Posizione(m_firstRow, m_selection->GetExtent().GetColumn()), old);
}

void KDTView::DragScrollRight() {
    if (GetLastVisibleColumn(true) >= GetColumnCount() - 1) return;
    const ZonaSelezione old = *m_selection;
    // One column a step, however far away the pointer is; rows speed up with the distance through
    // DragRows.
    if (ScrollColumnsRight(1))
        ExtendTo(Posizione(m_selection->GetExtent().GetRow(), GetLastVisibleColumn(false)), old);
}

void KDTView::DragScrollLeft() {
    if (m_firstColumn < 1) return;
    const ZonaSelezione old = *m_selection;
    if (ScrollColumnsLeft(1))
        ExtendTo(Posizione(m_selection->GetExtent().GetRow(), m_firstColumn), old);
}

// --- double clicks ------------------------------------------------------------------------------

void KDTView::EvLButtonDblClk(u32, pl::TPoint& point) {
    // A release that follows a double click must not be taken for the end of a width drag.
    m_resizingColumn = false;
    const Posizione cell = GetCellAtPoint(point.x, point.y);
    if (GetCornerRect().Contains(point)) {
        TipoVisteList& views = m_table->GetViews();
        // Switches between one and two header lines; any number other than 1 goes back to 1. The
        // setting goes into the table's views, so Refresh has to follow for this view to take it
        // up.
        views.SetHeaderLines(m_headerLines == 1 ? 2 : 1);
        GoToCellWithoutScrolling(m_firstRow, m_firstColumn);
        Refresh();
    } else if (IsInRowHeaders(point)) {
        const TipoRiga* row = RowAt(cell.GetRow());
        // Without a report base there is no original row to show. This return comes before the
        // cursor moves, so such a double click changes nothing.
        if (cell.GetRow() < 0 || m_table->GetReportBaseId() == 0 || row == nullptr) return;
        GoToCellWithoutScrolling(cell.GetRow(), m_firstColumn);
        ShowOriginalRowOf(cell.GetRow());
    } else if (IsInColumnTitles(point)) {
        const int c = cell.GetColumn();
        if (c < 0) return;
        EditColumnDisplay(c);
        if (KelDataViewMgr* views = GetDataViewMgr())
            views->NotifyViews(m_table, HintViewChanged, m_viewId, 0);
        // A column hidden there is gone from the view: the cursor takes the one in its place.
        GoToCellWithoutScrolling(m_firstRow, std::min(c, GetColumnCount() - 1));
    } else if (IsInCells(point) && cell.GetRow() >= 0 && cell.GetColumn() >= 0) {
        int field = 0;
        // The detail is opened by field number, not by the column's position in the view. With no
        // action, or no field number for the column, nothing opens.
        if (KelAction* kind = GetAction(); kind != nullptr && m_columns.GetFieldNumberAt(cell.GetColumn(), field))
            kind->OpenCellDetail(m_window, m_table->GetId(), cell.GetRow(), field);
    }
}

void KDTView::GoToCellWithoutScrolling(int row, int column) {
    // Callers may pass -1: after the last column has been hidden, the smaller of c and
    // GetColumnCount() - 1 is -1, which becomes 0 here.
    row = std::max(row, 0);
    column = std::max(column, 0);
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    if (dc != nullptr) {
        m_selection->Hide(*dc);
        m_cursor->Hide(*dc);
    }
    // Any larger selection shrinks to this one cell. Position and selection are set even when
    // nothing can be drawn.
    m_selection->Set(Posizione(row, column), false, false);
    m_cursor->SetPosition(row, column);
    if (dc != nullptr) {
        m_selection->Show(*dc);
        m_cursor->Show(*dc);
    }
}

// --- the right button and the wheel -------------------------------------------------------------

void KDTView::EvRButtonDown(u32, pl::TPoint& point) {
    // The click moves neither cursor nor selection, so the commands work on what was selected
    // before. Items are added without text, and one loop at the end fills all of them in.
    pl::TMenu menu;
    StoriaUndo* history = GetUndoHistory();
    const bool canUndo = history != nullptr && history->CanUndo(m_table);
    auto item = [&menu](int id) { menu.AppendMenu(pl::MF_STRING, id, {}); };
    auto separator = [&menu] { menu.AppendMenu(pl::MF_SEPARATOR, 0, {}); };
    // Undo brings its own separator, so a menu without it does not begin with a line.
    auto undo = [&] {
        if (!canUndo) return;
        item(CmUndoId);
        separator();
    };
    if (GetViewTabArea().Contains(point) || IsInColumnTitles(point)) {
        item(CmSetUpFieldsId);
        item(CmSelectViewId);
    } else if (IsInRowHeaders(point)) {
        undo();
        for (const int id : {CmInsertRowsId, CmAddRowsId, CmPasteRowsId, CmCopyRowsId, CmDeleteRowsId})
            item(id);
        separator();
        item(CmProtectRowsId);
        item(CmUnprotectRowsId);
        // Both memorized commands share one separator, drawn by whichever comes first: with a
        // source table it precedes CmFromMemorizedId, otherwise CmToMemorizedId.
        bool separated = false;
        if (m_table->GetSourceTableId() != 0) {
            separator();
            separated = true;
            item(CmFromMemorizedId);
        }
        if (m_table->IsPersistent() && !m_table->IsProtected()) {
            if (!separated) separator();
            item(CmToMemorizedId);
        }
        // The cursor's row decides here, not the row under the pointer. An original row of 0 is
        // valid; a negative one means none.
        const TipoRiga* row = RowAt(m_cursor->GetRow());
        if (m_table->GetReportBaseId() != 0 && row != nullptr && row->GetOriginalRow() >= 0) {
            separator();
            item(CmGoToOriginalRowId);
        }
    } else if (IsInCells(point)) {
        undo();
        AppendCellItems(menu);
    }
    // A click that falls in none of the areas above has added no item and opens no menu.
    if (menu.GetMenuItemCount() == 0) return;
    // Right-click items read as the frame's hints: the menu text up to its shortcut.
    pl::TFrameWindow* frame = GetFrame();
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        pl::TMenuItem& it = menu.Item(i);
        if (it.IsSeparator()) continue;
        it.text = frame != nullptr ? frame->GetHintText(it.id) : std::string();
    }
    pl::TrackPopupMenu(menu, pl::TPM_LEFTBUTTON, pl::ClientToScreen(*m_window, point), *m_window);
}

void KDTView::AppendCellItems(pl::TMenu& menu) {
    // Shared by the mouse menu and the key's menu. The texts stay empty because each caller fills
    // them from a different source.
    for (const int id : {CmCopyId, CmCutId, CmPasteId}) menu.AppendMenu(pl::MF_STRING, id, {});
    menu.AppendMenu(pl::MF_SEPARATOR, 0, {});
    menu.AppendMenu(pl::MF_STRING, CmCopyFromAboveId, {});
    menu.AppendMenu(pl::MF_STRING, CmAddRowId, {});
}

// The context-menu key: the cell commands with the full texts of the menu bar's items.
void KDTView::ShowContextMenu() {
    pl::TMenu menu;
    StoriaUndo* history = GetUndoHistory();
    if (history != nullptr && history->CanUndo(m_table)) {
        menu.AppendMenu(pl::MF_STRING, CmUndoId, {});
        menu.AppendMenu(pl::MF_SEPARATOR, 0, {});
    }
    AppendCellItems(menu);
    pl::TFrameWindow* frame = GetFrame();
    const pl::TMenu* bar = frame != nullptr ? frame->GetMenu() : nullptr;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        pl::TMenuItem& it = menu.Item(i);
        if (it.IsSeparator()) continue;
        // Items are matched by command id; one that the menu bar lacks, or a missing bar, leaves
        // the text empty. Longer texts are cut at 255 characters.
        const pl::TMenuItem* same = bar != nullptr ? bar->FindCommand(it.id) : nullptr;
        it.text = same != nullptr ? same->text.substr(0, 255) : std::string();
    }
    pl::TrackPopupMenu(menu, 0, pl::ClientToScreen(*m_window, pl::TPoint(0, 0)), *m_window);
}

// The frame whose menu bar the view's window shows.
pl::TFrameWindow* KDTView::GetFrame() const {
    if (pl::TFrameWindow* main = pl::GetMainFrame()) return main;
    // Without a main frame the way leads from the window's MDI child over its client to the
    // client's parent. Any link that fails gives null, which both menu builders check for.
    auto* child = dynamic_cast<pl::TMDIChild*>(m_window->GetParent());
    pl::TMDIClient* client = child != nullptr ? child->GetMDIClient() : nullptr;
    return client != nullptr ? dynamic_cast<pl::TFrameWindow*>(client->GetParent()) : nullptr;
}

void KDTView::EvMouseWheel(u32, int delta, pl::TPoint&) {
    // One notch towards the top with three lines set gives 120 * 3 / 120 = 3 rows up; one notch
    // back gives -3, turned into 3 rows down.
    const int n = pl::MulDiv(delta, pl::GetWheelScrollLines(), pl::WHEEL_DELTA);
    if (n > 0)
        ScrollRowsUp(n);
    else
        ScrollRowsDown(-n);
}

// --- the tab strips -----------------------------------------------------------------------------

void KDTView::ClickTableTab(pl::TPoint point) {
    KelCartella* doc = GetDocument();
    if (doc == nullptr) return;
    const pl::TRect strip = GetTableTabArea();
    // The walk has to mirror PaintTableTabs: same order, same skipping of invisible units, and the
    // width stored there by the last painting. If the two differ, a click opens another table than
    // the one drawn under it.
    int x = strip.left;
    for (KelDataUnit* unit = doc->NextDataUnit(nullptr); unit != nullptr;
         unit = doc->NextDataUnit(unit)) {
        if (!unit->IsVisible()) continue;
        if (strip.right < x) return;
        // Both ends are included, so a point on the border of two tabs belongs to the left one:
        // with tabs 80 wide from 0, x = 80 hits the first.
        if (x <= point.x && point.x <= x + m_tableTabWidth) {
            m_window->ShowTable(unit->GetId(), -1, -1, -1);
            return;
        }
        x += m_tableTabWidth;
    }
}

void KDTView::ClickViewTab(pl::TPoint point) {
    const TipoVisteList& views = m_table->GetViews();
    const pl::TRect strip = GetViewTabArea();
    int x = strip.left;
    for (int i = 0; i < views.CountVisibleViews(); ++i) {
        const int id = views.GetNthViewId(i, true);
        // Such an entry takes no room in the strip, just as in PaintViewTabs, whose steps and
        // stored width this loop follows.
        if (id == 0) continue;
        if (x > strip.right) return;
        if (x <= point.x && point.x <= x + m_viewTabWidth) {
            m_viewId = id;
            Refresh();
            return;
        }
        x += m_viewTabWidth;
    }
}
