/*
 * Keeps the selected block of a grid view and shows it by inverting the screen. The anchor stays
 * put while the extent follows the user, and Normalise derives from the two the ordered corners
 * that drawing and pasting use; whole-row and whole-column flags pin one direction to the full
 * grid. Since inverting twice restores the picture, m_shown records whether the mark is on, and
 * Extend redraws just the difference between the old block and the new one.
 */
#include "view/zonaselezione.h"

#include "tables/kdtabdati.h"
#include "view/cursore.h"
#include "view/finestradati.h"

#include <algorithm>

namespace {

// Inverts the parts of a that b does not cover: at most four bands.
void InvertOutside(pl::TDC& dc, const pl::TRect& a, const pl::TRect& b) {
    // The top and bottom bands take the full width of a, the side bands just the height of the
    // common part, so no pixel is inverted twice and thereby restored. For a = (0,0,10,10) and b =
    // (5,5,20,20) the common part is (5,5,10,10), and the bands are (0,0,10,5) and (0,5,5,10).
    const pl::TRect common = a & b;
    if (common.IsEmpty()) {
        dc.InvertRect(a);
        return;
    }
    if (a.top < common.top) dc.InvertRect(pl::TRect(a.left, a.top, a.right, common.top));
    if (common.bottom < a.bottom)
        dc.InvertRect(pl::TRect(a.left, common.bottom, a.right, a.bottom));
    if (a.left < common.left)
        dc.InvertRect(pl::TRect(a.left, common.top, common.left, common.bottom));
    if (common.right < a.right)
        dc.InvertRect(pl::TRect(common.right, common.top, a.right, common.bottom));
}

}  // namespace

ZonaSelezione::ZonaSelezione(KDTView* view) : OggettiKDTView(view) {}

// Changes the block without drawing it. The corners are copied without Normalise, as the extent
// never lies before the anchor here unless the grid is empty.
void ZonaSelezione::Set(Posizione cell, bool wholeRows, bool wholeColumns) {
    m_wholeRows = wholeRows;
    m_wholeColumns = wholeColumns;
    const int lastRow = GetRowCount() - 1, lastColumn = GetColumnCount() - 1;
    if (wholeRows && wholeColumns) {
        m_anchor = Posizione(0, 0);
        m_extent = Posizione(lastRow, lastColumn);
    } else if (wholeRows) {
        m_anchor = Posizione(cell.GetRow(), 0);
        m_extent = Posizione(cell.GetRow(), lastColumn);
    } else if (wholeColumns) {
        m_anchor = Posizione(0, cell.GetColumn());
        m_extent = Posizione(lastRow, cell.GetColumn());
    } else {
        m_anchor = m_extent = cell;
    }
    m_topLeft = m_anchor;
    m_bottomRight = m_extent;
}

// A pinned direction keeps its full span: with whole rows just the row of p counts, and with the
// whole grid selected nothing moves.
void ZonaSelezione::SetExtent(Posizione p) {
    if (m_wholeRows && m_wholeColumns) return;
    if (m_wholeRows)
        m_extent = Posizione(p.GetRow(), m_extent.GetColumn());
    else if (m_wholeColumns)
        m_extent = Posizione(m_extent.GetRow(), p.GetColumn());
    else
        m_extent = p;
    Normalise();
}

// Anchor (5,3) with extent (2,7) gives the corners (2,3) and (5,7). Negative positions are raised
// to 0 first.
void ZonaSelezione::Normalise() {
    m_anchor = Posizione(std::max(m_anchor.GetRow(), 0), std::max(m_anchor.GetColumn(), 0));
    m_extent = Posizione(std::max(m_extent.GetRow(), 0), std::max(m_extent.GetColumn(), 0));
    m_topLeft = Posizione(std::min(m_anchor.GetRow(), m_extent.GetRow()),
                          std::min(m_anchor.GetColumn(), m_extent.GetColumn()));
    m_bottomRight = Posizione(std::max(m_anchor.GetRow(), m_extent.GetRow()),
                              std::max(m_anchor.GetColumn(), m_extent.GetColumn()));
}

void ZonaSelezione::Clamp() {
    const int lastRow = GetRowCount() - 1, lastColumn = GetColumnCount() - 1;
    auto clamp = [&](Posizione& p) {
        p = Posizione(std::min(p.GetRow(), lastRow), std::min(p.GetColumn(), lastColumn));
    };
    // In an empty table lastRow is -1, so both ends drop to -1 here and Normalise lifts them back
    // to 0; ComputeRect then refuses the block by its row count.
    clamp(m_anchor);
    clamp(m_extent);
    // A whole-column block grows with the table, a whole-row block with the view.
    if (m_wholeColumns && m_extent.GetRow() < lastRow)
        m_extent = Posizione(lastRow, m_extent.GetColumn());
    if (m_wholeRows && m_extent.GetColumn() < lastColumn)
        m_extent = Posizione(m_extent.GetRow(), lastColumn);
    Normalise();
}

void ZonaSelezione::Extend(int code) {
    KDTView* view = GetView();
    const ZonaSelezione old = *this;
    const int lastRow = GetRowCount() - 1, lastColumn = GetColumnCount() - 1;
    int row = m_extent.GetRow(), column = m_extent.GetColumn();
    switch (code) {
    case Cursore::Right: column = column < lastColumn ? column + 1 : column; break;
    case Cursore::Left: column = column > 0 ? column - 1 : column; break;
    case Cursore::Up: row = row > 0 ? row - 1 : row; break;
    case Cursore::Down: row = row < lastRow ? row + 1 : row; break;
    case Cursore::Home: column = 0; break;
    case Cursore::End: column = lastColumn; break;
    case Cursore::First: row = column = 0; break;
    case Cursore::Last:
        row = lastRow;
        column = lastColumn;
        break;
    case Cursore::LastRow: row = lastRow; break;
    case Cursore::FirstRow: row = 0; break;
    // Steps in reading order, from the last column of row 2 to column 0 of row 3; at the last cell
    // of the grid nothing moves.
    case Cursore::NextEditable:
        if (column < lastColumn) {
            ++column;
        } else if (row < lastRow) {
            ++row;
            column = 0;
        }
        break;
    case Cursore::Previous:
        if (column > 0) {
            --column;
        } else if (row > 0) {
            --row;
            column = lastColumn;
        }
        break;
    case Cursore::PageUp:
    case Cursore::PageDown: {
        const int first = view->GetFirstVisibleRow();
        if (code == Cursore::PageUp) {
            row = view->GetPageUpRow(first, false);
            // When the page holds no other row to go to, one step is forced, so that paging still
            // advances.
            if (row == first && row > 0) --row;
        } else {
            row = view->GetLastVisibleRow(false);
            if (row == first && row < lastRow) ++row;
        }
        view->ScrollToRow(row);
        SetExtent(Posizione(row, m_extent.GetColumn()));
        // The whole grid is repainted after a page move, so the old block needs no RedrawChange.
        GetDataWindow()->InvalidateRect(view->GetGridArea(), true);
        return;
    }
    case WholeRowsCode:
    case WholeColumnsCode: {
        // If the other flag is already set, its direction spans the grid already, and the block
        // becomes the whole grid.
        if (code == WholeRowsCode) {
            m_wholeRows = true;
            m_anchor = Posizione(m_anchor.GetRow(), 0);
            m_extent = Posizione(m_extent.GetRow(), lastColumn);
        } else {
            m_wholeColumns = true;
            m_anchor = Posizione(0, m_anchor.GetColumn());
            m_extent = Posizione(lastRow, m_extent.GetColumn());
        }
        Normalise();
        std::unique_ptr<pl::TDC> dc = GetDataWindow()->GetDC();
        if (dc == nullptr) return;
        view->GetCursor().Hide(*dc);
        RedrawChange(old, *dc);
        view->GetCursor().Show(*dc);
        return;
    }
    default: return;
    }
    if (row == m_extent.GetRow() && column == m_extent.GetColumn()) return;
    std::unique_ptr<pl::TDC> dc = GetDataWindow()->GetDC();
    // The cursor is hidden before the scroll, while it still stands where it was drawn.
    // RedrawChange comes after the scroll because it computes the old and the new rectangle from
    // the current scroll position. Without a DC the extent still moves, undrawn.
    if (dc != nullptr) view->GetCursor().Hide(*dc);
    view->ScrollToCell(row, column);
    SetExtent(Posizione(row, column));
    if (dc != nullptr) {
        RedrawChange(old, *dc);
        view->GetCursor().Show(*dc);
    }
}

// Also true when the bottom right lies before the top left, as Set leaves it in an empty grid.
bool ZonaSelezione::IsSingleCell() const {
    return m_bottomRight.GetRow() - m_topLeft.GetRow() < 1 &&
           m_bottomRight.GetColumn() - m_topLeft.GetColumn() < 1;
}

// Overlap is enough: rows 3 to 10 count as visible when the view shows rows 8 to 30.
bool ZonaSelezione::IsVisible() const {
    const KDTView* view = GetView();
    return m_bottomRight.GetRow() >= view->GetFirstVisibleRow() &&
           m_bottomRight.GetColumn() >= view->GetFirstVisibleColumn() &&
           m_topLeft.GetRow() <= view->GetLastVisibleRow(false) &&
           m_topLeft.GetColumn() <= view->GetLastVisibleColumn(false);
}

bool ZonaSelezione::HasProtectedCells() const {
    return GetTable()->HasProtectedRows(m_topLeft.GetRow(), m_bottomRight.GetRow()) ||
           GetView()->HasProtectedColumns(m_topLeft.GetColumn(), m_bottomRight.GetColumn());
}

bool ZonaSelezione::ComputeRect() {
    const KDTView* view = GetView();
    // A single cell gets no rectangle, so it is never inverted as a selection.
    if (IsSingleCell() || !IsVisible() || GetRowCount() == 0 || GetColumnCount() == 0) {
        m_rect = pl::TRect();
        return false;
    }
    const pl::TRect cells = view->GetCellArea();
    const int lastRow = view->GetLastVisibleRow(false);
    const int lastColumn = view->GetLastVisibleColumn(false);
    int top, bottom, left, right;
    // A border scrolled out of view is replaced by the edge of the cell area: for rows 3 to 40
    // with 10 to 30 visible, the top is cells.top and the bottom cells.bottom. Whole columns start
    // at the columns area instead, whole rows at the rows area.
    if (m_wholeColumns)
        top = view->GetColumnsArea().top;
    else if (m_topLeft.GetRow() < view->GetFirstVisibleRow())
        top = cells.top;
    else
        top = view->GetRowRect(m_topLeft.GetRow()).top;
    if (m_wholeColumns)
        bottom = view->GetRowRect(lastRow).bottom;
    else if (m_bottomRight.GetRow() > lastRow)
        bottom = cells.bottom;
    else
        bottom = view->GetRowRect(m_bottomRight.GetRow()).bottom;
    if (m_wholeRows)
        left = view->GetRowsArea().left;
    else if (m_topLeft.GetColumn() < view->GetFirstVisibleColumn())
        left = cells.left;
    else
        left = view->GetColumnRect(m_topLeft.GetColumn()).left;
    if (m_wholeRows)
        right = view->GetColumnRect(lastColumn).right + 1;
    else if (m_bottomRight.GetColumn() > lastColumn)
        right = cells.right;
    else
        right = view->GetColumnRect(m_bottomRight.GetColumn()).right;
    m_rect = pl::TRect(left, top, ClipToGridRight(right), ClipToGridBottom(bottom));
    return true;
}

void ZonaSelezione::Invert(pl::TDC& dc) {
    if (m_shown && ComputeRect()) dc.InvertRect(m_rect);
}

void ZonaSelezione::Hide(pl::TDC& dc) {
    // The flag is cleared last because Invert does nothing once it is false.
    if (m_shown) Invert(dc);
    m_shown = false;
}

void ZonaSelezione::Paint(pl::TDC& dc) {
    if (!m_shown || !ComputeRect()) return;
    pl::ScopedClip clip(dc, GetView()->GetGridArea());
    dc.InvertRect(m_rect);
}

void ZonaSelezione::Show(pl::TDC& dc) {
    // Paint needs the flag set. Calling this for a block already on screen would invert it a
    // second time and take the mark off.
    m_shown = true;
    Paint(dc);
}

void ZonaSelezione::RedrawChange(const ZonaSelezione& old, pl::TDC& dc) {
    pl::ScopedClip clip(dc, GetView()->GetGridArea());
    m_shown = true;
    ZonaSelezione previous = old;
    const bool now = ComputeRect();
    const bool before = previous.ComputeRect();
    // Pixels in both rectangles are already inverted and stay untouched; those in just one are
    // flipped on or off. When a single cell grows into a block there is no old rectangle, so the
    // new one is inverted whole.
    if (now && before) {
        InvertOutside(dc, m_rect, previous.GetRect());
        InvertOutside(dc, previous.GetRect(), m_rect);
    } else if (now) {
        dc.InvertRect(m_rect);
    } else if (before && previous.IsShown()) {
        dc.InvertRect(previous.GetRect());
    }
    GetView()->ShowSelectionSum();
}

bool ZonaSelezione::FitPaste(int rows, int columns) {
    // A selection of several rows takes several copied rows just when they fit a whole number of
    // times: 4 selected rows accept 2 copied ones but not 3. Both checks precede any change to the
    // block.
    if (RowCount() > 1 && rows > 1 && RowCount() % rows != 0) return false;
    if (ColumnCount() > 1 && columns > 1 && ColumnCount() % columns != 0) return false;
    // Past the checks, a side can be too short only if it is one cell long, so the anchor is its
    // start: one row at 6 with 3 copied rows ends at 8. The extent is not moved along.
    if (RowCount() < rows)
        m_bottomRight = Posizione(m_anchor.GetRow() + rows - 1, m_bottomRight.GetColumn());
    if (ColumnCount() < columns)
        m_bottomRight = Posizione(m_bottomRight.GetRow(), m_anchor.GetColumn() + columns - 1);
    // False when the grown block would run over the end of the grid; m_bottomRight keeps the grown
    // value even then.
    return m_bottomRight.GetRow() <= GetRowCount() - 1 &&
           m_bottomRight.GetColumn() <= GetColumnCount() - 1;
}
