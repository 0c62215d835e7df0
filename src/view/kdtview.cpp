/*
 * Turns one table and one of its views into a measured grid. LoadView fills the working copy of
 * the columns and the cached pixel widths; MeasureAndLayout derives the areas and scroll ranges
 * from font heights, the client rectangle and those widths. Hit tests and visible-range queries
 * then walk outwards from the first visible row and column, adding widths and heights until the
 * area ends. Activate and Refresh run these steps in full, while DataChanged picks the smallest
 * repaint for a change. Row heights are worked out on each request from the row's style and its
 * stored line count.
 */
#include "view/kdtview.h"

#include "base/impostazionibase.h"
#include "base/waittool.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/gadgets.h"
#include "platform/gdi.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"
#include "tables/pixelspertenthmm.h"
#include "view/barratesto.h"
#include "view/cellaschermo.h"
#include "view/cursore.h"
#include "view/sorgentecopy.h"
#include "view/zonacopia.h"
#include "view/zonaselezione.h"
#include "view/finestradati.h"
#include "view/windowtestoins.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kLabelRowHeights = 3159;  // "Calculating row heights"

// The smallest power of ten that keeps the vertical scroll range below 60000 positions.
int ScrollScaleFor(int rows) {
    // Widened before the sign changes, because the lowest int has no positive counterpart in int.
    const long long magnitude = rows < 0 ? -static_cast<long long>(rows) : rows;
    // 59999 rows keep p at 1, while 60000 rows raise it to 10. For the largest int p ends at
    // 100000, and p * 60000 is then 6000000000, which needs the 64-bit type.
    long long p = 1;
    while (magnitude / (p * 60000) != 0) p *= 10;
    return static_cast<int>(p);
}

// tmHeight + tmExternalLeading + 3 of a font of the shared drawing resources; fallback
// when the program has none.
int LineOfFont(pl::TDC& dc, StileBase::FontBase which, int fallback) {
    const StileBase* drawing = GetStileBase();
    // The fallback comes back before the device context is touched, so no font is left to restore.
    if (drawing == nullptr || !drawing->HasResources()) return fallback;
    dc.SelectObject(drawing->GetFont(which));
    pl::TTextMetric tm;
    dc.GetTextMetrics(tm);
    dc.RestoreFont();
    return tm.tmHeight + tm.tmExternalLeading + 3;
}

// Without the shared drawing resources the text is measured in whatever font the device context
// already has selected.
int TextWidthInFont(pl::TDC& dc, StileBase::FontBase which, std::string_view text) {
    const StileBase* drawing = GetStileBase();
    const bool select = drawing != nullptr && drawing->HasResources();
    if (select) dc.SelectObject(drawing->GetFont(which));
    const int w = dc.GetTextExtent(text).cx;
    if (select) dc.RestoreFont();
    return w;
}

// The main frame's status bar, whose message text tells the row under the cursor; null while
// the program has none.
pl::TStatusBar* MainStatusBar() {
    pl::TFrameWindow* frame = pl::GetMainFrame();
    if (frame == nullptr) return nullptr;
    for (pl::TWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<pl::TStatusBar*>(child)) return bar;
    return nullptr;
}

}  // namespace

// The cursor, the selection and the copy zone are declared after the table, window and scroll
// fields, so those fields already hold their values when the three receive this. Keep that
// declaration order.
KDTView::KDTView(KDTabDati* table, FinestraDati* window)
    : KelDataView(table, window),
      m_table(table),
      m_window(window),
      m_viewId(table != nullptr ? table->GetViews().GetCurrentViewId() : 0),
      m_cursor(std::make_unique<Cursore>(this, 0, 0)),
      m_selection(std::make_unique<ZonaSelezione>(this)),
      m_copyZone(std::make_unique<ZonaCopia>(this)) {}

KDTView::~KDTView() {
    // The program-wide copy source may point at this view's zone, which dies with the members
    // after this body. It is cleared only when it is this one, so a copy taken in another view
    // survives.
    if (GetCopySource() == m_copyZone.get()) SetCopySource(nullptr);
    if (BarraTesto* bar = GetTextBar(); bar != nullptr && bar->GetView() == this) bar->Unbind(this);
}

// --- accessors ----------------------------------------------------------------------------------

KelCartella* KDTView::GetDocument() const { return CartellaOf(m_table); }

KelAction* KDTView::GetAction() const {
    KelCartella* doc = GetDocument();
    return doc != nullptr ? doc->GetAction() : nullptr;
}

const RigaList& KDTView::GetRows() const { return m_table->GetRows(); }
int KDTView::GetRowCount() const { return m_table->RowCount(); }

const TipoRiga* KDTView::RowAt(int row) const { return m_table->GetRows().RowAt(row); }

int KDTView::GetLanguage() const {
    const KelCartella* doc = GetDocument();
    return doc != nullptr ? doc->GetLanguageId() : 0;
}

int KDTView::GetColumnWidth(int column) const {
    return column >= 0 && column < static_cast<int>(m_widths.size())
               ? m_widths[static_cast<std::size_t>(column)]
               : 0;
}

bool KDTView::IsInFront() const {
    // A parent that is no MDI child leaves client null, and such a window counts as being in
    // front.
    auto* child = dynamic_cast<pl::TMDIChild*>(m_window->GetParent());
    pl::TMDIClient* client = child != nullptr ? child->GetMDIClient() : nullptr;
    return client == nullptr || client->GetActiveMDIChild() == child;
}

// --- activation ---------------------------------------------------------------------------------

void KDTView::Activate(int viewId, int row, int column) {
    // A drag still running is ended before the columns, the widths and the first row change under
    // it.
    if (m_buttonDown) EndDrag();
    m_resizingColumn = false;
    if (pl::TStatusBar* status = MainStatusBar()) status->SetText({});
    LoadView(viewId <= -1 ? m_viewId : viewId);
    const int lines = m_table->GetViews().GetHeaderLines();
    // The title height is one line times this number, so a stored 0 counts as 1 to keep the titles
    // visible.
    m_headerLines = lines == 0 ? 1 : lines;
    m_window->GetHScrollBar().Show(pl::SW_SHOWNORMAL);
    m_window->GetVScrollBar().Show(pl::SW_SHOWNORMAL);
    SetMenuBar();
    // Runs after LoadView and the header line count, since the column scroll range needs the new
    // widths and the title height needs the lines.
    MeasureAndLayout();
    if (row == -1) {
        // The cursor stays where it was, kept inside the table.
        const int rows = GetRowCount(), columns = GetColumnCount();
        // The inner max keeps the upper bound at 0 for an empty table; std::clamp requires that
        // its upper bound is not below the lower one.
        const int r = std::clamp(m_cursorCell.GetRow(), 0, std::max(rows - 1, 0));
        const int c = std::clamp(m_cursorCell.GetColumn(), 0, std::max(columns - 1, 0));
        m_cursorCell.Set(r, c);
    } else {
        // A negative column keeps the cursor's own, or takes the first visible column when the
        // cursor has none.
        if (column < 0)
            column = m_cursorCell.GetColumn() >= 0 ? m_cursorCell.GetColumn() : m_firstColumn;
        m_cursorCell.Set(std::clamp(row, 0, std::max(GetRowCount() - 1, 0)),
                         std::clamp(column, 0, std::max(GetColumnCount() - 1, 0)));
    }
    // Rows that went while another table was shown may have left the first row past the end.
    ScrollBackFromPastTheEnd(m_cursorCell.GetRow());
    // The cell comes into view when it is not; scrolling itself comes with the grid's moves.
    if (m_cursorCell.GetRow() < m_firstRow || GetLastVisibleRow(true) < m_cursorCell.GetRow())
        ScrollToRow(m_cursorCell.GetRow());
    // ScrollToColumn limits itself to the scroll bar's range, which MeasureAndLayout has just set
    // for the new columns.
    if (m_cursorCell.GetColumn() < m_firstColumn ||
        GetLastVisibleColumn(true) < m_cursorCell.GetColumn())
        ScrollToColumn(m_cursorCell.GetColumn());
    // This is the cell a commit writes to, so it has to move together with the cursor.
    m_lastReported = m_cursorCell;
    // Rows are divided by the scale to fit the bar: with 250000 rows the scale is 10, and row
    // 123456 stands at position 12345.
    m_window->GetVScrollBar().SetPosition(m_cursorCell.GetRow() / GetRowScrollScale());
    m_window->GetHScrollBar().SetPosition(m_firstColumn);
    m_cursor->SetShown(true);
    m_cursor->SetPosition(m_cursorCell.GetRow(), m_cursorCell.GetColumn());
    m_selection->Set(m_cursorCell, false, false);
    m_window->Invalidate(true);
}

void KDTView::Refresh() {
    SetMenuBar();
    const int lines = m_table->GetViews().GetHeaderLines();
    m_headerLines = lines == 0 ? 1 : lines;
    MeasureAndLayout();
    LoadView(m_viewId);
    // MeasureAndLayout set both ranges from the widths it found, and LoadView has replaced those
    // since, so the ranges are set again from the new columns.
    SetColumnScrollRange();
    SetRowScrollRange();
    m_window->Invalidate(true);
    // Clamping waits until the view is loaded, because it may now show fewer columns than before.
    m_cursor->Clamp();
    m_selection->Clamp();
    m_copyZone->Clamp();
    m_cursor->Update();
}

void KDTView::DataChanged(int code, int first, int second) {
    if (m_window->GetCurrentView() != this) return;
    switch (code) {
    case HintCellChanged: {
        int index = -1;
        // A changed column that the view does not show is not found, and nothing is redrawn.
        if (m_columns.FindColumn(second, index)) RedrawCell(first, index);
        break;
    }
    case HintRowsInserted:
    case HintRowsRemoved:
        // The first visible row is corrected before the rows area is invalidated, so the repaint
        // starts from a row that exists.
        ScrollBackFromPastTheEnd(m_cursorCell.GetRow());
        ClampCursorAndSelection();
        m_window->InvalidateRect(GetRowsArea(), true);
        SetRowScrollRange();
        break;
    case HintRowsChanged: RowsChanged(first, second); break;
    case HintViewChanged:
        if (first == m_viewId) Refresh();
        break;
    case HintLayoutRestored: Refresh(); break;
    case HintTableChanged:
        // Scrolling back comes before Refresh, whose measuring and range setting start from the
        // first visible row and column.
        ScrollBackFromPastTheEnd(m_cursorCell.GetRow());
        ClampCursorAndSelection();
        Refresh();
        break;
    case HintEditedTextChanged: EditedTextChanged(); break;
    case HintEditCancelled:
        if (std::unique_ptr<pl::TDC> dc = m_window->GetDC()) {
            DropCopyZone();
            m_cursor->Update();
            m_cursor->Draw(*dc);
        }
        break;
    default: break;
    }
}

// The bar's text changed: the cell shows it as typed, and the kind may propose more.
void KDTView::EditedTextChanged() {
    if (std::unique_ptr<pl::TDC> dc = m_window->GetDC()) m_cursor->DrawEditing(*dc);
    if (KelAction* kind = GetAction()) {
        const WindowTestoIns* bar = GetTextEntryBar();
        // The kind gets the table's field number, not the view's column index, and an empty text
        // when there is no text-entry bar.
        kind->SmartFill(m_table->GetId(), m_cursor->GetRow(),
                        m_cursor->GetColumnCopy().GetFieldNumber(),
                        bar != nullptr ? bar->GetText() : CStringA());
    }
}

// Only the band of the rows area that shows the changed rows is repainted.
void KDTView::RowsChanged(int first, int count) {
    // A count of 0 or less is treated as one row; first 10 with count 3 gives last 12.
    const int last = std::max(first + count - 1, first);
    if (last < m_firstRow || first > GetLastVisibleRow(false)) return;
    const pl::TRect rows = GetRowsArea();
    pl::TRect band = rows;
    // GetRowRect is empty for rows that are not shown, so each edge moves only when its row is in
    // sight. With rows 20 to 40 showing and 15 to 22 changed, the band runs from the top of the
    // area to the bottom of row 22.
    if (first >= m_firstRow) band.top = GetRowRect(first).top;
    if (last <= GetLastVisibleRow(false)) {
        const pl::TRect r = GetRowRect(last);
        // The last visible row may be cut off by the area's edge, and the band must not reach into
        // the strip below.
        if (!r.IsNull()) band.bottom = std::min(r.bottom, rows.bottom);
    }
    m_window->InvalidateRect(band, true);
    ClampCursorAndSelection();
}

// With the first visible row past the end the window would show one row at its top and nothing
// below: the last rows fill it instead, and a row to keep above them is the first row shown.
bool KDTView::ScrollBackFromPastTheEnd(int keptRow) {
    const int last = std::max(GetRowCount() - 1, 0);
    if (m_firstRow <= last) return false;
    keptRow = std::clamp(keptRow, 0, last);
    // Say the table shrinks to 40 rows while row 70 was first, and ten whole rows fit. Paging up
    // from row 39 gives 30: a kept row of 35 leaves 30 as the first row, a kept row of 25 makes it
    // 25.
    ScrollToRow(std::min(GetPageUpRow(last, true), keptRow));
    return true;
}

void KDTView::ClampCursorAndSelection() {
    m_cursor->Clamp();
    m_selection->Clamp();
    m_copyZone->Clamp();
}

void KDTView::EvSize(u32, pl::TSize&) {
    // The areas, the scroll bars and their ranges all derive from the client rectangle, so a new
    // size needs the whole layout.
    MeasureAndLayout();
    m_window->Invalidate(true);
}

bool KDTView::CalculateRowHeights(int) {
    CalculateRowLines(0, GetRowCount() - 1);
    return true;
}

bool KDTView::LoadView(int viewId) {
    TipoVisteList& views = m_table->GetViews();
    views.GetView(m_columns, viewId);
    // The id is read back from the loaded columns, so the view and the table's current view both
    // name what was really loaded.
    m_viewId = m_columns.GetViewId();
    views.SetCurrentView(m_viewId);
    // From here on column indexes count visible columns only, and hidden ones have no say in the
    // default row style.
    m_columns.RemoveHiddenColumns();
    // The default row style is the tallest column style; the first one wins a tie.
    int best = 0, bestHeight = -1;
    for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
        TipoColonna col;
        m_columns.GetColumnAt(i, col);
        const StileRiga* style = GetRowStyle(col.GetStyle());
        const int h = style != nullptr ? style->GetLineHeight() : 0;
        // Starting from -1 lets the first column win even when its style is missing and its height
        // counts as 0.
        if (h > bestHeight) {
            best = col.GetStyle();
            bestHeight = h;
        }
    }
    // GetDefaultRowStyle reads this value back, and GetRowHeight uses it as the least height of a
    // line.
    m_columns.SetExtraValue(best);
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    const int zoom = GetSettings()->Zoom;
    // The widths become pixels at the current zoom. This works on the freshly loaded copy, so
    // repeated calls do not scale a width twice.
    m_columns.ScaleWidths(dc != nullptr ? PixelsPerTenthMmX(*dc, zoom) : 1);
    // Copied only after scaling. GetColumnCount is the size of this vector, so it must match
    // m_columns entry for entry.
    m_widths.clear();
    for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
        TipoColonna col;
        m_columns.GetColumnAt(i, col);
        m_widths.push_back(col.GetWidth());
    }
    return true;
}

// --- layout -------------------------------------------------------------------------------------

void KDTView::MeasureAndLayout() {
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    // Without a device context the former heights and header width stay, and the areas are still
    // computed from them.
    if (dc != nullptr) {
        UpdateRowHeaderWidth(*dc);
        m_titleHeight = LineOfFont(*dc, StileBase::Font9, kDefaultTitleRowHeight) * m_headerLines;
        m_tabHeight = LineOfFont(*dc, StileBase::Font10Bold, kDefaultTitleRowHeight);
    }
    ComputeAreas();
    const pl::TRect c = m_window->GetClientRect();
    const int wv = ScrollBarWidth(), hh = ScrollBarHeight();
    // The horizontal bar takes the right third of the bottom strip and the view tabs the rest.
    // With a client width of 916 and a vertical bar of 16, the bar runs from 600 to 900 and the
    // tabs end at 600.
    const int third = (c.right - wv - c.left) / 3;
    m_window->GetHScrollBar().MoveWindow(
        pl::TRect(c.right - wv - third, c.bottom - hh, c.right - wv, c.bottom));
    // The vertical bar leaves a gap of hh at its top and bottom, where the first-row and last-row
    // buttons lie.
    m_window->GetVScrollBar().MoveWindow(
        pl::TRect(c.right - wv, c.top + hh, c.right, c.bottom - hh));
    SetColumnScrollRange();
    SetRowScrollRange();
}

int KDTView::ScrollBarWidth() const { return m_window->GetVScrollBar().GetWindowRect().Width(); }
int KDTView::ScrollBarHeight() const { return m_window->GetHScrollBar().GetWindowRect().Height(); }

void KDTView::ComputeAreas() {
    const pl::TRect c = m_window->GetClientRect();
    const int wv = ScrollBarWidth(), hh = ScrollBarHeight();
    m_tableTabs = pl::TRect(c.left, c.top, c.right - wv, c.top + m_tabHeight);
    // The strip under the grid is as high as the taller of the horizontal bar and the tabs, so
    // neither covers a row.
    m_gridArea =
        pl::TRect(c.left, c.top + m_tabHeight, c.right - wv, c.bottom - std::max(hh, m_tabHeight));
    m_viewTabs = pl::TRect(m_gridArea.left, m_gridArea.bottom,
                           m_gridArea.right - m_gridArea.Width() / 3, c.bottom);
}

bool KDTView::UpdateRowHeaderWidth(pl::TDC& dc) {
    // Measuring a number 100 past the first row leaves room before longer numbers scroll in: first
    // row 0 measures "100A", first row 900 already "1000A".
    const std::string widest = std::to_string(m_firstRow + 100) + "A";
    const int w = TextWidthInFont(dc, StileBase::Font9, widest);
    // A changed width shifts every cell sideways, so the whole grid is repainted and the caller
    // gets true.
    if (m_rowHeaderWidth != 0 && m_rowHeaderWidth != w) {
        m_rowHeaderWidth = w;
        InvalidateGrid();
        return true;
    }
    // The first measurement only sets the column range, and returns false because no earlier width
    // was replaced.
    if (m_rowHeaderWidth == 0) {
        m_rowHeaderWidth = w;
        SetColumnScrollRange();
    }
    return false;
}

void KDTView::InvalidateGrid() { m_window->InvalidateRect(m_gridArea, true); }

// Leaves out the row numbers but keeps the title band; GetRowsArea does the reverse, and
// GetCellArea leaves out both.
pl::TRect KDTView::GetColumnsArea() const {
    pl::TRect r = m_gridArea;
    r.left += m_rowHeaderWidth;
    return r;
}

pl::TRect KDTView::GetRowsArea() const {
    pl::TRect r = m_gridArea;
    r.top += m_titleHeight;
    return r;
}

pl::TRect KDTView::GetCellArea() const {
    pl::TRect r = m_gridArea;
    r.left += m_rowHeaderWidth;
    r.top += m_titleHeight;
    return r;
}

pl::TRect KDTView::GetCornerRect() const {
    return pl::TRect(m_gridArea.left, m_gridArea.top, m_gridArea.left + m_rowHeaderWidth,
                     m_gridArea.top + m_titleHeight);
}

pl::TRect KDTView::GetFirstRowButtonRect() const {
    const pl::TRect c = m_window->GetClientRect();
    return pl::TRect(c.right - ScrollBarWidth(), c.top, c.right, c.top + ScrollBarHeight());
}

pl::TRect KDTView::GetLastRowButtonRect() const {
    const pl::TRect c = m_window->GetClientRect();
    return pl::TRect(c.right - ScrollBarWidth(), c.bottom - ScrollBarHeight(), c.right, c.bottom);
}

int KDTView::ClipToGridBottom(int y) const { return std::min(y, m_gridArea.bottom); }
int KDTView::ClipToGridRight(int x) const { return std::min(x, m_gridArea.right); }

// --- row styles and heights ---------------------------------------------------------------------

StileRiga* KDTView::GetRowStyle(int code) const {
    // A code without a size takes the document's default size and keeps its own bold and italic
    // marks.
    if (GetStyleSize(code) == 0) {
        const KelCartella* doc = GetDocument();
        const int size = doc != nullptr ? doc->GetBasicData().StileDefault : 0;
        code = MakeStyleNumber(size, IsStyleBold(code), IsStyleItalic(code));
    }
    // The leading colons reach the program-wide function; without them the method would call
    // itself.
    return ::GetRowStyle(code);
}

int KDTView::GetRowHeight(const TipoRiga& row) const {
    const StileRiga* byDefault = GetRowStyle(GetDefaultRowStyle());
    const StileRiga* own = GetRowStyle(row.GetStyle());
    // The taller of the row's own style and the view's default sets the line height. An own height
    // of 16, a default of 20 and 3 stored lines give 60; 0 or 1 stored lines give 20.
    const int h = std::max(own != nullptr ? own->GetLineHeight() : 0,
                           byDefault != nullptr ? byDefault->GetLineHeight() : 0);
    const int lines = row.GetStoredLines();
    return lines >= 2 ? h * lines : h;
}

int KDTView::GetRowHeight(int row) const {
    const TipoRiga* r = RowAt(row);
    return r != nullptr ? GetRowHeight(*r) : 0;
}

void KDTView::CalculateRowLines(int firstRow, int lastRow) {
    RigaList& rows = m_table->GetRows();
    // The counts are reset first because the pass below only raises them; otherwise a row whose
    // text got shorter would keep its old height.
    for (int r = std::max(firstRow, 0); r <= lastRow && r < rows.RowCount(); ++r)
        if (TipoRiga* row = rows.RowAt(r)) row->SetLines(0);
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    if (dc == nullptr) return;
    std::vector<TipoColonna> wrapping;
    for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
        TipoColonna col;
        m_columns.GetColumnAt(i, col);
        if (col.IsMultiLine()) wrapping.push_back(col);
    }
    WaitToolAccess progress(static_cast<int>(wrapping.size()) * (lastRow - firstRow),
                            LabelIfNone(kLabelRowHeights));
    WaitTool* steps = GetWaitTool();
    // Columns form the outer loop and each one may raise a row's count, so the row ends with its
    // largest: columns needing 2 and 4 lines give 4.
    for (const TipoColonna& col : wrapping) {
        for (int r = std::max(firstRow, 0); r <= lastRow && r < rows.RowCount(); ++r) {
            if (steps != nullptr) steps->Step(1);
            TipoRiga* row = rows.RowAt(r);
            if (row == nullptr) continue;
            CellaNormale painter(this);
            painter.SetFormat(&col.GetFormat());
            painter.SetFieldDef(&col.GetFieldDef());
            // Only the width matters for wrapping, so the bounds have no height.
            painter.SetBounds(0, 0, col.GetWidth(), 0);
            painter.SetStyle(row->GetStyle());
            CStringA value;
            row->GetFieldText(col.GetFieldNumber(), value);
            painter.SetText(value);
            const int n = painter.CountLines(*dc);
            if (n > row->GetStoredLines()) row->SetLines(n);
        }
    }
    // Sent once after the last row, not for each row changed.
    NotifyWholeUnit(m_table);
}

// --- hit tests ----------------------------------------------------------------------------------

bool KDTView::IsInCells(pl::TPoint p) const { return GetCellArea().Contains(p); }

bool KDTView::IsInColumnTitles(pl::TPoint p) const {
    pl::TRect band = GetColumnsArea();
    band.bottom = band.top + m_titleHeight;
    return band.Contains(p);
}

bool KDTView::IsInRowHeaders(pl::TPoint p) const {
    pl::TRect band = GetRowsArea();
    band.right = band.left + m_rowHeaderWidth;
    return band.Contains(p);
}

Posizione KDTView::GetCellAtPoint(int x, int y) const {
    const pl::TRect a = GetCellArea();
    // Points left of or above the cells need no test here: no column or row matches them, so that
    // part stays -1.
    if (x > a.right || y > a.bottom) return Posizione(-1, -1);
    int column = -1;
    // Column and row are searched separately, so a point beyond the last row can still give a
    // column together with row -1.
    for (int c = m_firstColumn, x0 = a.left; c < GetColumnCount() && a.right >= x0; ++c) {
        const int w = GetColumnWidth(c);
        if (x0 <= x && x <= x0 + w) {
            column = c;
            break;
        }
        x0 += w;
    }
    int row = -1;
    for (int r = m_firstRow, y0 = a.top; r < GetRowCount() && a.bottom >= y0; ++r) {
        const int h = GetRowHeight(r);
        if (y0 <= y && y <= y0 + h) {
            row = r;
            break;
        }
        y0 += h;
    }
    return Posizione(row, column);
}

// Adds up the widths from the first visible column, so the result depends on the scroll position.
// Only left and right carry meaning; GetCellRect joins them with the top and bottom from
// GetRowRect.
pl::TRect KDTView::GetColumnRect(int column) const {
    if (column < m_firstColumn || column > GetLastVisibleColumn(false) ||
        column >= GetColumnCount())
        return {};
    int x = GetCellArea().left;
    for (int c = m_firstColumn; c < column; ++c) x += GetColumnWidth(c);
    return pl::TRect(x, 0, x + GetColumnWidth(column), 0);
}

pl::TRect KDTView::GetRowRect(int row) const {
    if (row < m_firstRow || row > GetLastVisibleRow(false) || row >= GetRowCount()) return {};
    int y = GetCellArea().top;
    for (int r = m_firstRow; r < row; ++r) y += GetRowHeight(r);
    return pl::TRect(0, y, 0, y + GetRowHeight(row));
}

bool KDTView::GetCellRect(Posizione cell, pl::TRect& out) const {
    const pl::TRect c = GetColumnRect(cell.GetColumn());
    const pl::TRect r = GetRowRect(cell.GetRow());
    // Either part missing means the cell is not shown; out is emptied so that no old rectangle is
    // left in it.
    if (c.IsNull() || r.IsNull()) {
        out = pl::TRect();
        return false;
    }
    out = pl::TRect(c.left, r.top, c.right, r.bottom);
    return true;
}

int KDTView::GetLastVisibleColumn(bool whole) const {
    const int right = GetColumnsArea().right;
    // The first visible column is the least answer, even when it is itself too wide to fit.
    int result = m_firstColumn;
    for (int c = m_firstColumn, x = GetCellArea().left; c < GetColumnCount(); ++c) {
        const int w = GetColumnWidth(c);
        // With whole, a column must fit entirely; otherwise it is enough that it starts within the
        // area. With a left edge of 50, a right edge of 300 and widths of 100, whole gives the
        // second column and not whole the third.
        if (whole ? right < x + w : right < x) break;
        result = c;
        x += w;
    }
    return result;
}

int KDTView::GetLastVisibleRow(bool whole) const {
    const int bottom = GetRowsArea().bottom;
    // An empty table, or a first row higher than the area, gives the first visible row itself.
    int result = m_firstRow;
    for (int r = m_firstRow, y = GetCellArea().top; r < GetRowCount(); ++r) {
        const int h = GetRowHeight(r);
        if (whole ? bottom < y + h : bottom < y) break;
        result = r;
        y += h;
    }
    return result;
}

int KDTView::GetPageLeftColumn(int end, bool whole) const {
    const int available = m_gridArea.Width() - m_rowHeaderWidth;
    const int first = GetColumnWidth(end);
    int total = 0, result = end;
    for (int c = end; c >= 0; --c) {
        const int w = GetColumnWidth(c);
        // Without whole, the width of the end column is not counted, so that column may be cut
        // off. With 250 available, widths of 100 and end 9, whole gives 8 and not whole 7.
        if (whole ? available < w + total : available < w + total - first) break;
        total += w;
        result = c;
    }
    return result;
}

// The row counterpart of GetPageLeftColumn: the first row to show so that end comes last. An end
// row higher than the area is returned itself.
int KDTView::GetPageUpRow(int end, bool whole) const {
    const int available = GetRowsArea().Height();
    const int first = GetRowHeight(end);
    int total = 0, result = end;
    for (int r = end; r >= 0; --r) {
        const int h = GetRowHeight(r);
        if (whole ? available < h + total : available < h + total - first) break;
        total += h;
        result = r;
    }
    return result;
}

bool KDTView::MeasureColumns(int a, int b, int limit, int& total) const {
    total = 0;
    for (int c = std::min(a, b); c < std::max(a, b); ++c) {
        total += GetColumnWidth(c);
        // Stops at the first column past the limit, so a distant pair costs no walk over the whole
        // range. Equal ends give true with total 0.
        if (total > limit) {
            total = 0;
            return false;
        }
    }
    return true;
}

bool KDTView::MeasureRows(int a, int b, int limit, int& total) const {
    total = 0;
    for (int r = std::min(a, b); r < std::max(a, b); ++r) {
        total += GetRowHeight(r);
        if (total > limit) {
            total = 0;
            return false;
        }
    }
    return true;
}

bool KDTView::IsCellProtected(int row, int column) const {
    // Either one is enough: a protected row locks the cell in any column, a protected column in
    // any row.
    return m_table->HasProtectedRows(row, row) || m_columns.IsColumnProtectedAt(column);
}

// --- scrolling state ----------------------------------------------------------------------------

void KDTView::ScrollToColumn(int column) {
    // The limit is the range last set on the bar, so SetColumnScrollRange has to run before this
    // whenever widths or areas change.
    const int max = m_window->GetHScrollBar().GetRangeMax();
    m_firstColumn = std::clamp(column, 0, std::max(max, 0));
    m_window->GetHScrollBar().SetPosition(m_firstColumn);
}

void KDTView::ScrollToRow(int row) {
    // Any existing row may become the first one, even the last, unlike columns, which stop where
    // the remaining ones fill the area.
    m_firstRow = std::clamp(row, 0, std::max(GetRowCount() - 1, 0));
    m_window->GetVScrollBar().SetPosition(m_firstRow / GetRowScrollScale());
    // Larger row numbers may need a wider header, which in turn repaints the grid.
    if (std::unique_ptr<pl::TDC> dc = m_window->GetDC()) UpdateRowHeaderWidth(*dc);
}

void KDTView::SetColumnScrollRange() {
    const int available = GetCellArea().Width();
    // The highest position is the first column from which all the remaining ones fit. Five columns
    // of 100 in 250 pixels give 3. A last column too wide to fit leaves max at that column.
    int max = GetColumnCount() - 1, total = 0;
    for (int c = GetColumnCount() - 1; c >= 0; --c) {
        const int w = GetColumnWidth(c);
        if (available < w + total) break;
        max = c;
        total += w;
    }
    m_window->GetHScrollBar().SetRange(0, max);
    // A wider window or narrower columns can lower the limit below the first visible column, which
    // is then pulled back.
    if (max < m_firstColumn) ScrollToColumn(max);
}

int KDTView::GetRowScrollScale() const { return ScrollScaleFor(GetRowCount()); }

void KDTView::SetRowScrollRange() {
    // The last row's index is scaled like the positions: 250000 rows give a range up to 24999.
    m_window->GetVScrollBar().SetRange(0, (GetRowCount() - 1) / GetRowScrollScale());
}

// --- cells through the view's columns -----------------------------------------------------------

bool KDTView::GetCellTextAt(int row, int columnIndex, CStringA& out) const {
    int field = 0;
    // An index the view does not have fails here, before the table is asked; on success the table
    // is addressed by field number.
    if (!m_columns.GetFieldNumberAt(columnIndex, field)) return false;
    return m_table->GetCellText(row, field, out);
}

bool KDTView::SetCellTextAt(int row, int columnIndex, const CStringA& text,
                            const Provenienza& from) {
    int field = 0;
    if (!m_columns.GetFieldNumberAt(columnIndex, field)) return false;
    // The table works on a copy, so the caller's text stays as it was.
    CStringA value = text;
    return m_table->SetCellText(row, field, value, from);
}

bool KDTView::HasProtectedColumns(int fromIndex, int toIndex) const {
    // Both ends are included and may come in either order, as a selection can be drawn backwards.
    for (int i = std::min(fromIndex, toIndex); i <= std::max(fromIndex, toIndex); ++i)
        if (m_columns.IsColumnProtectedAt(i)) return true;
    return false;
}

int KDTView::GetCurrentCellText(CStringA& out) {
    out = CStringA();
    // The result is not checked: out was emptied before, so a cell that cannot be read normally
    // yields an empty text and length 0.
    GetCellTextAt(m_cursorCell.GetRow(), m_cursorCell.GetColumn(), out);
    return static_cast<int>(out.Length());
}
