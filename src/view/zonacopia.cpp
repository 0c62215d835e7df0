/*
 * Holds the block last copied from a grid view, draws its marquee and renders its cells as text or
 * HTML. SetFromSelection freezes the corners of a selection, but the contents are read at each
 * request, so a cell edited after the copy is rendered with its new text. Paint and ClearMark
 * first run ComputeRect, which leaves the rectangle and the four edge flags that DrawEdges works
 * from.
 */
#include "view/zonacopia.h"

#include "tables/convertabellatohtml.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "view/appclipboard.h"
#include "view/finestradati.h"
#include "view/ruolipittura.h"

#include <string>

void ZonaCopia::SetFromSelection(const ZonaSelezione& selection) {
    SetView(selection.GetView());
    m_anchor = selection.GetAnchor();
    m_extent = selection.GetExtent();
    m_topLeft = selection.GetTopLeft();
    m_bottomRight = selection.GetBottomRight();
    m_wholeRows = selection.IsRowSelection();
    m_wholeColumns = selection.IsColumnSelection();
    m_shown = false;
    m_rect = pl::TRect();
}

// The zone shrinks with the table but does not grow: rows 5 to 9 in a table cut to 8 rows become 5
// to 7. The count comes from the view because GetRowCount of this class is the height of the block
// itself.
void ZonaCopia::Clamp() {
    const int lastRow = GetView()->GetRowCount() - 1;
    if (m_topLeft.GetRow() > lastRow)
        m_shown = false;
    else if (m_bottomRight.GetRow() > lastRow)
        m_bottomRight = Posizione(lastRow, m_bottomRight.GetColumn());
}

bool ZonaCopia::ComputeRect() {
    if (!IsVisible()) {
        m_rect = pl::TRect();
        return false;
    }
    const KDTView* view = GetView();
    const pl::TRect cells = view->GetCellArea();
    const pl::TRect grid = view->GetGridArea();
    int top = cells.top, left = cells.left, bottom = cells.bottom, right = cells.right;
    // An edge flag is set where the block's own border is in view. With rows 3 to 10 copied and
    // row 5 the first visible, the top stays at the cell area and m_topEdge is false, so no line
    // suggests that the block begins there.
    m_topEdge = m_topLeft.GetRow() >= view->GetFirstVisibleRow();
    if (m_topEdge) top = view->GetRowRect(m_topLeft.GetRow()).top;
    m_leftEdge = m_topLeft.GetColumn() >= view->GetFirstVisibleColumn();
    if (m_leftEdge) left = view->GetColumnRect(m_topLeft.GetColumn()).left;
    m_bottomEdge = m_bottomRight.GetRow() <= view->GetLastVisibleRow(false);
    if (m_bottomEdge) bottom = view->GetRowRect(m_bottomRight.GetRow()).bottom;
    if (bottom > grid.bottom) {
        bottom = grid.bottom;
        m_bottomEdge = false;
    }
    m_rightEdge = m_bottomRight.GetColumn() <= view->GetLastVisibleColumn(false);
    if (m_rightEdge) right = view->GetColumnRect(m_bottomRight.GetColumn()).right;
    if (right > grid.right) {
        right = grid.right;
        m_rightEdge = false;
    }
    m_rect = pl::TRect(left, top, right, bottom);
    return true;
}

// Draws with the pen the caller has selected. The clip keeps the lines at r.left - 1 and r.top - 1
// from marking what lies beside the grid.
void ZonaCopia::DrawEdges(pl::TDC& dc) {
    const pl::TRect grid = GetView()->GetGridArea();
    dc.SelectClipRect(&grid);
    const pl::TRect& r = m_rect;
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    if (m_leftEdge) line(r.left - 1, r.bottom - 1, r.left - 1, r.top - 1);
    if (m_bottomEdge) line(r.left - 1, r.bottom - 1, r.right - 1, r.bottom - 1);
    if (m_rightEdge) line(r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
    if (m_topEdge) line(r.left - 1, r.top - 1, r.right - 1, r.top - 1);
    dc.SelectClipRect(nullptr);
}

void ZonaCopia::Paint(pl::TDC& dc) {
    if (GetCopySource() != this || !ComputeRect()) return;
    dc.SelectObject(PennaRuolo(RuoloPittura::Cursore, GetStileBase()));
    DrawEdges(dc);
    dc.SelectObject(PennaRuolo(RuoloPittura::Tratteggio, GetStileBase()));
    DrawEdges(dc);
}

void ZonaCopia::ClearMark() {
    KDTView* view = GetView();
    FinestraDati* window = GetDataWindow();
    if (window == nullptr || window->GetCurrentView() != view) return;
    std::unique_ptr<pl::TDC> dc = window->GetDC();
    if (dc == nullptr) return;
    // The selection is an inversion of the screen: it comes off before the marquee is overdrawn
    // and goes back on afterwards, or the erased lines would stay uninverted inside the selected
    // cells.
    view->GetSelection().Invert(*dc);
    const bool shown = ComputeRect();
    if (shown) {
        dc->SelectObject(pl::TPen(pl::GetSysColor(pl::COLOR_WINDOW)));
        DrawEdges(*dc);
    }
    view->GetSelection().Paint(*dc);
    dc.reset();
    // The edges lay on the grid lines, which the erase pen took with them: the grid paints
    // them again.
    if (shown) {
        const pl::TRect& r = m_rect;
        const pl::TRect grid = view->GetGridArea();
        // Strips one pixel thick where DrawEdges drew. One outside the grid, such as the left
        // strip when r.left equals grid.left, comes out empty and is skipped.
        for (pl::TRect edge : {pl::TRect(r.left - 1, r.top - 1, r.left, r.bottom),
                               pl::TRect(r.left - 1, r.bottom - 1, r.right, r.bottom),
                               pl::TRect(r.right - 1, r.top - 1, r.right, r.bottom),
                               pl::TRect(r.left - 1, r.top - 1, r.right, r.top)}) {
            edge = edge & grid;
            if (!edge.IsEmpty()) window->InvalidateRect(edge, true);
        }
    }
}

// Both offsets count from the block's top left corner: for a block starting at row 4, column 2,
// the pair 1, 0 reads row 5, column 2. The caller keeps them within the block.
int ZonaCopia::GetCellText(int row, int column, CStringA& out) {
    out = CStringA();
    return GetView()->GetCellTextAt(m_topLeft.GetRow() + row, m_topLeft.GetColumn() + column, out)
               ? 1
               : 0;
}

bool ZonaCopia::GetColumnDef(int column, TipoDefCampo& out) const {
    return GetView()->GetColumns().GetFieldDefAt(m_topLeft.GetColumn() + column, out);
}

int ZonaCopia::RenderFormat(CStringA& out, int format) {
    if (format == kFormatText) return RenderText(out) ? 1 : 0;
    if (format == kFormatHtml) return RenderHtml(out) ? 1 : 0;
    out = CStringA();
    return 0;
}

bool ZonaCopia::RenderText(CStringA& out) {
    std::string text;
    const KDTView* view = GetView();
    const bool lines = RowCount() > 1;
    for (int r = m_topLeft.GetRow(); r <= m_bottomRight.GetRow(); ++r) {
        TipoRiga row;
        // A row the table cannot supply adds nothing, not even a line feed; a missing column still
        // gets its tab, so the cells after it keep their place.
        if (!GetTable()->GetRow(r, row)) continue;
        for (int c = m_topLeft.GetColumn(); c <= m_bottomRight.GetColumn(); ++c) {
            if (c != m_topLeft.GetColumn()) text += '\t';
            TipoColonna col;
            if (!view->GetColumns().GetColumnAt(c, col)) continue;
            CStringA value;
            row.GetFieldText(col.GetFieldNumber(), value);
            if (value.Length() != 0) col.GetFieldDef().FormatForDisplay(value, view->GetLanguage());
            // As File > Export data writes a cell, so that a paste reads back what was copied:
            // a cell that begins with a quote would otherwise be taken for a quoted one.
            text += std::string(ClipboardCellText(value).View());
        }
        if (lines) text += '\n';
    }
    out = CStringA(text);
    return true;
}

// The copied block as a whole HTML document, without border or column titles.
bool ZonaCopia::RenderHtml(CStringA& out) {
    out = CStringA();
    const KDTView* view = GetView();
    if (view == nullptr || GetTable() == nullptr) return false;
    // The writer gets all the table's rows; the ranges set below cut them down to the block and
    // must be in place before Convert.
    ConvertTabellaToHtml writer(view->GetColumns(), GetTable()->GetRows(), view->GetLanguage());
    writer.Options().withBorder = 0;
    writer.Options().withColumnTitles = 0;
    writer.SetRowRange(m_topLeft.GetRow(), m_bottomRight.GetRow());
    writer.SetColumnRange(m_topLeft.GetColumn(), m_bottomRight.GetColumn());
    return writer.Convert(out);
}
