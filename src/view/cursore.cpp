/*
 * Keeps the grid's current cell: its position, copies of its row, column and texts, and the frame
 * drawn around it. Update refreshes the copies and passes them on to the view and, for the window
 * in front, to the entry bar and the status displays. Drawing works from these copies, so
 * SetPosition and Clamp call Update after each change. Move works out a target cell and leaves the
 * step itself to the view's GoToCell, apart from paging, which scrolls first. Stepping past the
 * last row for an editable cell can also add a row to the table and record it for undo.
 */
#include "view/cursore.h"

#include "base/msgmgr.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/frame.h"
#include "platform/gadgets.h"
#include "tables/kdtabdati.h"
#include "tables/stilebase.h"
#include "view/cellaschermo.h"
#include "view/commoncaret.h"
#include "view/finestradati.h"
#include "view/ruolipittura.h"
#include "view/windowtestoins.h"

#include <algorithm>
#include <string>

// Without the leading :: the name would find this method itself and call it without end.
const StileBase* OggettiKDTView::GetStileBase() const { return ::GetStileBase(); }

namespace {

// Looked up by type among the main frame's children at each call, so no pointer is kept that could
// outlive the bar.
pl::TStatusBar* FindStatusBar() {
    pl::TFrameWindow* frame = pl::GetMainFrame();
    if (frame == nullptr) return nullptr;
    for (pl::TWindow* child : frame->GetChildren())
        if (auto* bar = dynamic_cast<pl::TStatusBar*>(child)) return bar;
    return nullptr;
}

}  // namespace

Cursore::Cursore(KDTView* view, int row, int column)
    : Posizione(row, column), OggettiKDTView(view) {}

void Cursore::Update() {
    KDTView* view = GetView();
    if (!view->GetColumns().GetColumnAt(GetColumn(), m_column)) m_column = TipoColonna();
    // A row that does not exist (an empty table) reads as an empty row, never a stale copy.
    if (!GetTable()->GetRow(GetRow(), m_row)) m_row = TipoRiga();
    m_protected = m_row.GetProtection() != 0 || m_column.IsProtected();
    const int field = m_column.GetFieldNumber();
    m_row.GetEnteredText(field, m_enteredText);
    m_row.GetFieldText(field, m_storedText);
    m_displayText = m_storedText;
    // A style set on the column goes before the row's; 0 means that the column has none.
    m_style = m_column.GetStyle() != 0 ? m_column.GetStyle() : m_row.GetStyle();
    // Text the user entered goes to the bar as it was typed. Without it the stored value is used,
    // formatted for the document's language. The text for the grid stays unformatted here, since
    // the cell painter is given the field definition.
    if (m_enteredText.Length() != 0) {
        m_entryText = m_enteredText;
    } else {
        m_entryText = m_storedText;
        m_column.GetFieldDef().FormatForDisplay(m_entryText, view->GetLanguage());
    }
    view->SetCursorCell(GetPosition());
    // The text-entry bar, the row counter and the information pane are the program's: a
    // window behind keeps its cell to itself and tells it when it comes to the front.
    if (!view->IsInFront()) return;
    if (WindowTestoIns* bar = GetTextEntryBar())
        bar->ShowCellText(view, m_entryText, m_column.GetFieldDef().GetMaxLength(), m_protected);
    ReportStatus();
    if (KelAction* kind = view->GetAction())
        kind->ShowRowInfo(GetTable()->GetId(), GetRow(), field);
}

// Rows count from 0 inside and from 1 on display: row 4 of 10 shows as 5/10.
void Cursore::ReportStatus() {
    pl::TStatusBar* status = FindStatusBar();
    if (status == nullptr) return;
    // Row 0 of a table without rows is no row: 0/0.
    status->SetText(std::to_string(std::min(GetRow() + 1, GetRowCount())) + "/" +
                    std::to_string(GetRowCount()));
}

void Cursore::Clamp() {
    int row = GetRow(), column = GetColumn();
    // The upper limits come first: an empty table gives -1 here, which the tests for negative
    // values then raise to 0.
    if (row > GetRowCount() - 1) row = GetRowCount() - 1;
    if (column > GetColumnCount() - 1) column = GetColumnCount() - 1;
    if (row < 0) row = 0;
    if (column < 0) column = 0;
    Set(row, column);
    Update();
}

// Just the lower bound is enforced. A position past the end is kept, and Update reads it as an
// empty row or column.
void Cursore::SetPosition(int row, int column) {
    Set(std::max(row, 0), std::max(column, 0));
    Update();
}

// m_rect may be used just after a true result; a table without cells, or a cell the view gives no
// rectangle for, returns false.
bool Cursore::ComputeRect() {
    if (GetRowCount() == 0 || GetColumnCount() == 0) return false;
    return GetView()->GetCellRect(GetPosition(), m_rect);
}

void Cursore::Show(pl::TDC& dc) {
    m_shown = true;
    Draw(dc);
}

void Cursore::Hide(pl::TDC& dc) {
    // Cleared before Draw, which then repaints the cell without its frame and so wipes the old one
    // off.
    m_shown = false;
    if (CommonCaret* caret = GetCommonCaret()) caret->Hide();
    Draw(dc);
}

void Cursore::DrawCell(pl::TDC& dc, const CStringA& text, bool formatted) {
    // The fill stops short of the right and bottom pixel lines, which hold the grid lines. It is
    // needed because the cell painter draws no background of its own.
    pl::TRect inner = m_rect;
    inner.right -= 1;
    inner.bottom -= 1;
    dc.FillRect(inner, pl::TBrush(pl::GetSysColor(pl::COLOR_WINDOW)));
    CellaNormale painter(GetView());
    painter.SetText(text);
    painter.SetAlignment(m_column.GetAlignment());
    painter.SetFormat(&m_column.GetFormat());
    // While editing, the painter gets no field definition, as the text is still being typed.
    if (formatted) painter.SetFieldDef(&m_column.GetFieldDef());
    painter.SetPageBreak(m_row.HasPageBreak());
    painter.SetStyle(m_style);
    painter.SetMultiLine(m_column.IsMultiLine());
    painter.SetLines(m_row.GetStoredLines());
    painter.SetBounds(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    painter.Draw(dc);
}

void Cursore::DrawFrame(pl::TDC& dc, bool editing) {
    dc.SelectObject(PennaRuolo(editing ? RuoloPittura::CursoreModifica : RuoloPittura::Cursore,
                               GetStileBase()));
    // The frame stays one pixel inside the grid lines: in a cell from 10 to 60 its right side is
    // at 58 and the grid line at 59. The last LineTo returns to the starting point and closes it.
    dc.MoveTo(m_rect.left, m_rect.bottom - 2);
    dc.LineTo(m_rect.left, m_rect.top);
    dc.LineTo(m_rect.right - 2, m_rect.top);
    dc.LineTo(m_rect.right - 2, m_rect.bottom - 2);
    dc.LineTo(m_rect.left, m_rect.bottom - 2);
}

void Cursore::Draw(pl::TDC& dc) {
    if (!ComputeRect()) return;
    // A cell that is partly scrolled out would otherwise be painted over what surrounds the grid.
    pl::ScopedClip clip(dc, GetView()->GetGridArea());
    DrawCell(dc, m_displayText, true);
    if (!m_shown) return;
    // In the grid the caret is the user's choice; the bar has its own while it edits.
    if (CommonCaret* caret = GetCommonCaret())
        caret->Show(GetView()->GetWindow(), m_rect.Height(), m_rect.TopLeft(), true);
    DrawFrame(dc, false);
}

void Cursore::DrawEditing(pl::TDC& dc) {
    if (!ComputeRect()) return;
    pl::ScopedClip clip(dc, GetView()->GetGridArea());
    const WindowTestoIns* bar = GetTextEntryBar();
    DrawCell(dc, bar != nullptr ? bar->GetText() : m_displayText, false);
    if (m_shown) DrawFrame(dc, true);
}

void Cursore::Move(int code) {
    KDTView* view = GetView();
    // Without rows or columns the last one is the first: the cursor never stands before it.
    const int lastRow = std::max(GetRowCount() - 1, 0),
              lastColumn = std::max(GetColumnCount() - 1, 0);
    // The cases change these copies, and the cursor is sent on once, after the switch, if they
    // differ from its position.
    int row = GetRow(), column = GetColumn();
    switch (code) {
    case Right:
        if (column < lastColumn) ++column;
        break;
    case Left:
        if (column > 0) --column;
        break;
    case Up:
        if (row > 0) --row;
        break;
    case Down:
        if (row < lastRow) ++row;
        break;
    case Home: column = 0; break;
    case End: column = lastColumn; break;
    case First: row = column = 0; break;
    case Last:
        row = lastRow;
        column = lastColumn;
        break;
    case LastRow: row = lastRow; break;
    case FirstRow: row = 0; break;
    case NextEditable: NextEditableCell(row, column); break;
    case Previous:
        // Wraps backwards: from column 0 of row 3 to the last column of row 2. At the very first
        // cell nothing changes.
        if (column > 0)
            --column;
        else if (row > 0) {
            --row;
            column = lastColumn;
        }
        break;
    case PageUp:
    case PageDown: {
        const int first = view->GetFirstVisibleRow();
        if (code == PageUp) {
            row = view->GetPageUpRow(first, false);
            // Paging goes at least one row on, or a row that fills the window by itself would hold
            // it in place.
            if (row == first && row > 0) --row;
        } else {
            row = view->GetLastVisibleRow(false);
            if (row == first && row < lastRow) ++row;
        }
        view->ScrollToRow(row);
        // Takes the row that really came to the top, as the view may not scroll all the way. If it
        // is not the wanted row, the test after the switch still sends the cursor there.
        SetPosition(view->GetFirstVisibleRow(), column);
        view->SetSelectionCell(row, column);
        view->GetWindow()->InvalidateRect(view->GetGridArea(), true);
        // Page Up shows at once; Page Down waits for the next paint.
        if (code == PageUp) view->GetWindow()->UpdateWindow();
        break;
    }
    default: break;
    }
    if (row != GetRow() || column != GetColumn()) view->GoToCell(row, column);
}

void Cursore::NextEditableCell(int& row, int& column) {
    const ColonnaList& columns = GetView()->GetColumns();
    const int lastColumn = GetColumnCount() - 1;
    const int start = column;
    while (column < lastColumn) {
        ++column;
        if (!columns.IsColumnProtectedAt(column)) break;
    }
    // Done if the walk ended on a free column. With columns 0 to 4 of which 3 and 4 are protected,
    // starting at 2 ends on 4, which is protected, so the search goes on in the next row.
    if (column != start && !(column == lastColumn && columns.IsColumnProtectedAt(column))) return;
    KDTabDati* table = GetTable();
    if (row >= GetRowCount() - 1) {
        if (table->IsProtected()) {
            if (MsgMgr* messages = GetMsgMgr())
                messages->ShowMessageAt(table, 3019, Posizione(-1, -1));
            return;
        }
        // The step is recorded before the row exists, so undo removes exactly that row: it
        // lands at the end, which in a table without rows is 0, not below the cursor.
        const int added = table->RowCount();
        auto step =
            std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, GetView(), added, 0);
        step->SetName(kUndoInsertRows);
        // If the row cannot be added, the step is dropped with its pointer and never reaches the
        // history, so undo has no row to remove that was not made.
        if (!table->AddEmptyRow()) return;
        KelCartella* doc = GetView()->GetDocument();
        if (doc != nullptr && doc->GetUndoHistory() != nullptr)
            doc->GetUndoHistory()->Push(std::move(step));
        row = added;
    } else {
        ++row;
    }
    // Stands if every column is protected; otherwise the loop picks the first free one from the
    // left.
    column = lastColumn;
    for (int c = 0; c <= lastColumn; ++c)
        if (!columns.IsColumnProtectedAt(c)) {
            column = c;
            break;
        }
}
