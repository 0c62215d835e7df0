// Editing in the grid view: the commit of the text-entry bar, typed characters, the cursor's
// commands, the scroll bars and the moves that scroll.
#include "view/kdtview.h"

#include "base/dlginputbox.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/setupinternazionale.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/frame.h"
#include "platform/gadgets.h"
#include "platform/messages.h"
#include "platform/winhost.h"
#include "platform/vkeys.h"
#include "tables/azionitabella.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/gridops.h"
#include "view/windowposizione.h"
#include "view/windowtestoins.h"
#include "view/zonacopia.h"
#include "view/zonaselezione.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum : int {
    kCmUndo = 2169,
    kCmRedo = 2170,
    kCmFirstMove = 2523,
    kCmLastMove = 2538,
    kCmEditCell = 2546,
    kCmEditInDialog = 2547,
    kCmFirstExtend = 2560,
    kCmLastExtend = 2577,
};
constexpr int kProtectedCellMsg = 3013;
constexpr int kUnkeptCharacterMsg = 9803;  // "The text holds a character the program cannot keep…"

// Move codes of the commands 2523..2538, in id order.
constexpr int kMoveOfCommand[] = {
    Cursore::Right,        0,
    Cursore::Left,         0,
    Cursore::Up,           Cursore::FirstRow,
    Cursore::Down,         Cursore::LastRow,
    Cursore::PageUp,       Cursore::PageDown,
    Cursore::Home,         Cursore::End,
    Cursore::First,        Cursore::Last,
    Cursore::NextEditable, Cursore::Previous,
};

// Extension codes of the commands 2560..2577, in id order.
// Extension codes of the commands 2560..2577, in id order; 0: the bar's alone.
constexpr int kExtendOfCommand[] = {
    Cursore::Right,
    0,
    Cursore::Left,
    0,
    Cursore::Up,
    Cursore::FirstRow,
    Cursore::Down,
    Cursore::LastRow,
    Cursore::PageUp,
    Cursore::PageDown,
    Cursore::Home,
    Cursore::End,
    Cursore::First,
    Cursore::Last,
    Cursore::NextEditable,
    Cursore::Previous,
    ZonaSelezione::WholeRowsCode,
    ZonaSelezione::WholeColumnsCode,
};
static_assert(sizeof kExtendOfCommand / sizeof kExtendOfCommand[0] ==
              kCmLastExtend - kCmFirstExtend + 1);

}  // namespace

// --- commit -------------------------------------------------------------------------------------

RiferimentoData KDTView::DateReferenceAt(int row, int columnIndex) const {
    int field = 0;
    const AzioniTabella* kind = m_table->GetAction();
    if (kind == nullptr || !m_columns.GetFieldNumberAt(columnIndex, field)) return {};
    return kind->DateInputReference(m_table->GetId(), row, field);
}

bool KDTView::WriteEditedCell(CStringA text) {
    const int row = m_lastReported.GetRow(), column = m_lastReported.GetColumn();
    TipoRiga before;
    // No row at the edit position (an extraction can leave the table without rows): the
    // write is refused, and a step naming the row could never be carried out.
    const bool rowThere = m_table->GetRow(row, before);
    CStringA storedBefore, storedAfter;
    GetCellTextAt(row, column, storedBefore);
    // Made before the write, so that it keeps the table's modified flag of before.
    auto step =
        std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack, this, m_cursor->GetRow(), 0);
    step->SetName(kUndoEdit);
    step->SaveRow(before, row);
    const bool ok = SetCellTextAt(row, column, text, Provenienza::TypedIn(GetLanguage()));
    GetCellTextAt(row, column, storedAfter);
    // A refused text the table kept anyway can still be undone. What the kind wrote into the
    // row for the typing is part of its step, even when the cell itself kept its text; a row
    // that came out as it was adds nothing.
    if (rowThere && (storedAfter != storedBefore || RowChangedSince(row, before))) {
        KelCartella* doc = GetDocument();
        if (doc != nullptr && doc->GetUndoHistory() != nullptr)
            doc->GetUndoHistory()->Push(std::move(step));
    }
    return ok;
}

bool KDTView::RowChangedSince(int row, const TipoRiga& before) const {
    TipoRiga after;
    if (!m_table->GetRow(row, after)) return true;
    const ContCampo &now = after.GetFieldStore(), &was = before.GetFieldStore();
    if (now == was) return false;
    // The kind may write a field again with its own text, which moves it in the store.
    const int last = std::max(now.MaxTag(), was.MaxTag());
    for (int tag = 1; tag <= last; ++tag) {
        CStringA a, b;
        now.GetField(tag, a);
        was.GetField(tag, b);
        if (a != b) return true;
    }
    return false;
}

bool KDTView::CommitEdit() {
    WindowTestoIns* bar = GetTextEntryBar();
    if (bar == nullptr) return true;
    // What is left of the text without the characters the code page lacks is not what the
    // user gave: the cell keeps its value and the text is told with their places marked.
    const bool lost = bar->HoldsLostCharacter();
    if (lost) TellAtEditedCell(bar->GetText(), kUnkeptCharacterMsg);
    if (lost || !WriteEditedCell(bar->GetText())) {
        if (pl::TWindow* frame = m_window->GetParent()) {
            if (frame->IsIconic()) frame->Show(pl::SW_RESTORE);
            frame->BringWindowToTop();
        }
        return false;
    }
    if (KelAction* kind = GetAction())
        kind->CellEdited(m_window, m_table->GetId(), m_cursor->GetRow(),
                         m_cursor->GetColumnCopy().GetFieldNumber());
    return true;
}

// The cell's text in a box of several lines; a refused text opens the box again with it.
void KDTView::EditCellInDialog() {
    if (m_cursor->IsProtectedCell()) {
        TellProtectedCell();
        return;
    }
    const TipoDefCampo& def = m_cursor->GetColumnCopy().GetFieldDef();
    CStringA text = m_cursor->GetStoredText();
    def.FormatForDisplay(text, GetLanguage());
    for (;;) {
        DlgTestoInput dialog(m_window, text);
        if (dialog.Execute() != pl::IDOK) return;
        // A line end closing the text is no part of it; a break inside goes to no cell, and
        // dropped, the words around it would join: refused, the box opens again with it.
        std::string_view given = dialog.GetText().View();
        while (!given.empty() && (given.back() == '\n' || given.back() == '\r'))
            given.remove_suffix(1);
        if (gridops::HoldsBreak(given)) {
            TellAtEditedCell(gridops::OnOneLine(given), gridops::kMsgBreakInCell);
            text = dialog.GetText();
            continue;
        }
        std::string typed;
        for (char c : given)
            if (static_cast<u8>(c) > 31 || c == 0) typed += c;
        // Read once, by the write, as the grid reads what is typed.
        text = CStringA(typed);
        if (WriteEditedCell(text)) return;
    }
}

void KDTView::EvRButtonDblClk(u32, pl::TPoint&) { EditCellInDialog(); }

// --- keys ---------------------------------------------------------------------------------------

void KDTView::EvChar(u32 key, u32 repeat, u32 flags) {
    if (m_cursor->IsProtectedCell()) {
        TellProtectedCell();
        return;
    }
    WindowTestoIns* bar = GetTextEntryBar();
    if (bar == nullptr) return;
    if (bar->IsEditing()) {
        bar->EvChar(key, repeat, flags);
        return;
    }
    if (key <= 27) return;
    if (key == pl::kCharNotInCodePage) {
        if (bar->BeginEditWith(CStringA())) bar->EvChar(key, repeat, flags);
        return;
    }
    char ch = static_cast<char>(key);
    if (ch == '.' && m_window->GetLastKey() == pl::VK_DECIMAL &&
        GetSetupInternazionale() != nullptr)
        ch = RegionalDecimalSeparator();
    CStringA text;
    for (u32 i = 0; i < std::max(repeat, 1u); ++i) text += ch;
    bar->BeginEditWith(text);
}

void KDTView::CmMove(int id) {
    const int code = kMoveOfCommand[id - kCmFirstMove];
    if (code != 0) m_cursor->Move(code);
}

void KDTView::CmExtend(int id) {
    if (const int code = kExtendOfCommand[id - kCmFirstExtend]; code != 0)
        m_selection->Extend(code);
}

void KDTView::TellAtEditedCell(const CStringA& text, int messageId) {
    int field = -1;
    if (!m_columns.GetFieldNumberAt(m_lastReported.GetColumn(), field)) field = -1;
    if (MsgMgr* messages = GetMsgMgr())
        messages->TellRefusal(m_table, text, messageId, Posizione(m_lastReported.GetRow(), field));
}

void KDTView::TellProtectedCell() {
    if (MsgMgr* messages = GetMsgMgr())
        messages->TellRefusal(
            m_table, CStringA(), kProtectedCellMsg,
            Posizione(m_cursor->GetRow(), m_cursor->GetColumnCopy().GetFieldNumber()));
}

void KDTView::CmEditCell() {
    if (m_cursor->IsProtectedCell()) {
        TellProtectedCell();
        return;
    }
    if (WindowTestoIns* bar = GetTextEntryBar()) bar->BeginEdit();
}

void KDTView::CmUndo() {
    KelCartella* doc = GetDocument();
    if (doc != nullptr && doc->GetUndoHistory() != nullptr) doc->GetUndoHistory()->Undo(m_table);
}

void KDTView::CmRedo() {
    KelCartella* doc = GetDocument();
    if (doc != nullptr && doc->GetUndoHistory() != nullptr) doc->GetUndoHistory()->Redo(m_table);
}

// --- activation and the selection ---------------------------------------------------------------

void KDTView::SetActive(bool active) {
    m_window->InvalidateRect(GetTableTabArea(), true);
    m_window->InvalidateRect(GetViewTabArea(), true);
    if (active)
        ShowSelection();
    else
        HideSelection();
}

void KDTView::HideSelection() {
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    if (dc == nullptr) return;
    m_selection->Hide(*dc);
    m_cursor->Hide(*dc);
}

void KDTView::ShowSelection() {
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    if (dc != nullptr) m_selection->Show(*dc);
    m_cursor->Update();
    if (dc != nullptr) m_cursor->Show(*dc);
}

void KDTView::SetSelectionCell(int row, int column) {
    m_selection->Set(Posizione(row, column), false, false);
}

void KDTView::PaintCursor(pl::TDC& dc) {
    m_copyZone->Paint(dc);
    m_selection->Paint(dc);
    WindowTestoIns* bar = GetTextEntryBar();
    if (bar != nullptr && bar->GetBoundView() == this && bar->IsEditing())
        m_cursor->DrawEditing(dc);
    else
        m_cursor->Draw(dc);
}

void KDTView::RedrawCell(int row, int column) {
    if (row == m_cursor->GetRow() && column == m_cursor->GetColumn()) m_cursor->Update();
    pl::TRect r;
    if (GetCellRect(Posizione(row, column), r)) m_window->InvalidateRect(r, true);
}

// --- scroll bars --------------------------------------------------------------------------------

void KDTView::EvHScroll(u32 code, int position, pl::TWindow*) {
    switch (code) {
    case pl::SB_LINELEFT: ScrollColumnsLeft(1); break;
    case pl::SB_LINERIGHT: ScrollColumnsRight(1); break;
    case pl::SB_PAGELEFT: PageLeft(); break;
    case pl::SB_PAGERIGHT: PageRight(); break;
    case pl::SB_THUMBTRACK:
        if (position == m_firstColumn - 1) {
            ScrollColumnsLeft(1);
        } else if (position == m_firstColumn + 1) {
            ScrollColumnsRight(1);
        } else {
            ScrollToColumn(position);
            m_window->InvalidateRect(GetColumnsArea(), true);
            m_window->UpdateWindow();
        }
        break;
    case pl::SB_ENDSCROLL: m_window->SetFocus(); break;
    default: break;
    }
}

void KDTView::EvVScroll(u32 code, int position, pl::TWindow*) {
    const int scale = GetRowScrollScale();
    switch (code) {
    case pl::SB_LINEUP: ScrollRowsUp(1); break;
    case pl::SB_LINEDOWN: ScrollRowsDown(1); break;
    case pl::SB_PAGEUP: PageUp(); break;
    case pl::SB_PAGEDOWN: PageDown(); break;
    case pl::SB_THUMBPOSITION:
        ScrollToRow(position * scale);
        InvalidateGrid();
        m_window->UpdateWindow();
        break;
    case pl::SB_THUMBTRACK: TrackThumb(position, scale); break;
    case pl::SB_ENDSCROLL:
        if (WindowPosizione* tip = GetPositionWindow()) tip->Hide();
        m_window->SetFocus();
        break;
    default: break;
    }
}

WindowPosizione* KDTView::GetPositionWindow() const { return ::GetPositionWindow(); }

// The rows stay while the thumb moves; the position window says where it would go.
void KDTView::TrackThumb(int position, int scale) {
    WindowPosizione* tip = GetPositionWindow();
    // Made at the first drag when the shell made none: a pop-up of the main frame, which owns it.
    if (tip == nullptr) tip = new WindowPosizione(m_window->GetTopWindow());
    if (!tip->IsShown()) {
        tip->SetText(CStringA());
        const pl::TRect client = m_window->GetClientRect();
        pl::TScrollBar& bar = m_window->GetVScrollBar();
        const int x = client.right - bar.GetWindowRect().Width();
        int y = client.top + m_window->GetHScrollBar().GetWindowRect().Height();
        const int span = bar.GetRangeMax() - bar.GetRangeMin();
        if (span != 0) {
            const int arrow = pl::GetSystemMetrics(pl::SM_CXHSCROLL);
            y += arrow + (bar.GetWindowRect().Height() - 2 * arrow) * position / span;
        }
        tip->ShowAt(m_window, x, y, true);
    }
    std::string number = std::to_string(position * scale + 1);
    if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
    CStringA text = LoadResString(3202);
    text += ':';
    text += CStringA(number);
    if (KelAction* kind = GetAction())
        kind->GetRowCaption(m_table->GetId(), position * scale, text);
    tip->SetText(text);
}

// --- scrolling ----------------------------------------------------------------------------------

// Within one screen the pixels move and only the uncovered strip is painted.
void KDTView::ScrollColumnsTo(int first) {
    // Where the scroll range stops it, so the pixels move by what really scrolls.
    first = std::clamp(first, 0, std::max(m_window->GetHScrollBar().GetRangeMax(), 0));
    int total = 0;
    const bool near =
        MeasureColumns(m_firstColumn, first, m_gridArea.Width() - m_rowHeaderWidth, total);
    m_window->UpdateWindow();
    const int dx = first > m_firstColumn ? -total : total;
    ScrollToColumn(first);
    if (near)
        m_window->ScrollWindow(dx, 0, GetColumnsArea());
    else
        m_window->InvalidateRect(GetColumnsArea(), true);
    m_window->UpdateWindow();
}

void KDTView::ScrollRowsTo(int first) {
    first = std::clamp(first, 0, std::max(GetRowCount() - 1, 0));
    int total = 0;
    const bool near = MeasureRows(m_firstRow, first, m_gridArea.Height(), total);
    m_window->UpdateWindow();
    const int dy = first > m_firstRow ? -total : total;
    ScrollToRow(first);
    if (near)
        m_window->ScrollWindow(0, dy, GetRowsArea());
    else
        m_window->InvalidateRect(GetRowsArea(), true);
    m_window->UpdateWindow();
}

bool KDTView::ScrollColumnsRight(int n) {
    const int count = GetColumnCount();
    if (m_firstColumn + n > count - 1) n = count - m_firstColumn - 1;
    const int last = GetLastVisibleColumn(true);
    while (n > 0 && last + n > count - 1) --n;
    if (n <= 0) return false;
    ScrollColumnsTo(m_firstColumn + n);
    return true;
}

bool KDTView::ScrollColumnsLeft(int n) {
    if (m_firstColumn - n < 0) n = m_firstColumn;
    if (n <= 0) return false;
    ScrollColumnsTo(m_firstColumn - n);
    return true;
}

bool KDTView::ScrollRowsDown(int n) {
    if (m_firstRow + n > GetRowCount() - 1) n = GetRowCount() - m_firstRow - 1;
    if (n <= 0) return false;
    ScrollRowsTo(m_firstRow + n);
    return true;
}

bool KDTView::ScrollRowsUp(int n) {
    if (m_firstRow - n < 0) n = m_firstRow;
    if (n <= 0) return false;
    ScrollRowsTo(m_firstRow - n);
    return true;
}

void KDTView::PageRight() {
    const int last = GetLastVisibleColumn(false);
    ScrollToColumn(m_firstColumn < last ? last : last + 1);
    m_window->InvalidateRect(GetColumnsArea(), true);
}

void KDTView::PageLeft() {
    ScrollToColumn(GetPageLeftColumn(std::max(m_firstColumn - 1, 0), true));
    m_window->InvalidateRect(GetColumnsArea(), true);
}

void KDTView::PageDown() {
    int last = GetLastVisibleRow(false);
    if (last < GetRowCount() - 1 && last == m_firstRow) ++last;
    ScrollToRow(last);
    m_window->InvalidateRect(GetRowsArea(), true);
}

void KDTView::PageUp() {
    int top = GetPageUpRow(m_firstRow, false);
    if (top > 0 && top == m_firstRow) --top;
    ScrollToRow(top);
    m_window->InvalidateRect(GetRowsArea(), true);
}

// As little as needed; a jump within a screen moves the pixels like the line scrolls, a longer
// one (or one in both directions) repaints the grid.
bool KDTView::ScrollToCell(int row, int column) {
    bool rowsScrolled = false;
    // Rows taken before the view heard of it (an undo puts the cursor back first) leave the
    // first row past the end: the last rows come back around the cell.
    bool repaint = ScrollBackFromPastTheEnd(row);
    int total = 0;
    if (row < m_firstRow || GetLastVisibleRow(true) < row) {
        const int top = row < m_firstRow ? row : GetPageUpRow(row, true);
        if (MeasureRows(m_firstRow, top, m_gridArea.Height(), total)) {
            ScrollRowsTo(top);
            rowsScrolled = true;
        } else {
            ScrollToRow(top);
            repaint = true;
        }
    }
    if (column < m_firstColumn || GetLastVisibleColumn(true) < column) {
        const int left = column < m_firstColumn ? column : GetPageLeftColumn(column, true);
        if (!rowsScrolled && !repaint &&
            MeasureColumns(m_firstColumn, left, m_gridArea.Width() - m_rowHeaderWidth, total)) {
            ScrollColumnsTo(left);
        } else {
            ScrollToColumn(left);
            repaint = true;
        }
    }
    if (repaint) {
        InvalidateGrid();
        m_window->UpdateWindow();
    }
    return true;
}

bool KDTView::GoToCell(int row, int column) {
    // A table without rows or columns still has its cursor on row and column 0, never before.
    // A cursor an undo step kept may name a column its redo has taken away again.
    row = std::max(row, 0);
    column = std::clamp(column, 0, std::max(GetColumnCount() - 1, 0));
    HideSelection();
    ScrollToCell(row, column);
    m_cursor->SetPosition(row, column);
    SetSelectionCell(row, column);
    std::unique_ptr<pl::TDC> dc = m_window->GetDC();
    if (dc == nullptr) return true;
    m_selection->Show(*dc);
    m_cursor->Show(*dc);
    return true;
}

// --- the selection's sum ------------------------------------------------------------------------

CStringA KDTView::SelectionSumText() const {
    const Posizione from = m_selection->GetTopLeft(), to = m_selection->GetBottomRight();
    std::vector<TipoColonna> numeric;
    DecimalFormat format(-1, true);
    for (int c = from.GetColumn(); c <= to.GetColumn(); ++c) {
        TipoColonna col;
        if (!m_columns.GetColumnAt(c, col)) continue;
        const u32 type = col.GetFieldDef().GetType();
        if (type != TipoDefCampo::Number && type != TipoDefCampo::Amount) continue;
        DecimalFormat own;
        col.GetFieldDef().GetDecimalFormat(own);
        if (own.decimals > format.decimals) format = own;
        numeric.push_back(col);
    }
    long count = 0;
    long double sum = 0;
    for (int r = from.GetRow(); r <= to.GetRow() && format.decimals >= 0; ++r) {
        const TipoRiga* row = RowAt(r);
        if (row == nullptr) continue;
        for (const TipoColonna& col : numeric) {
            ++count;
            CStringA value;
            row->GetFieldText(col.GetFieldNumber(), value);
            if (value.Length() != 0) sum += value.ToLongDouble();
        }
    }
    CStringA text = LoadResString(3205);
    text += CStringA(std::to_string(count));
    text += "  ";
    text += LoadResString(3204);
    CStringA number;
    number.SetNumber(sum, DecimalFormat(std::max(format.decimals, 0), format.RoundsHalfUp()), true);
    number.InsertThousands();
    text += number;
    return text;
}

void KDTView::ShowSelectionSum() {
    const ImpostazioniBase* settings = GetSettings();
    if (settings == nullptr || !settings->SumSelection) return;
    pl::TFrameWindow* frame = pl::GetMainFrame();
    if (frame == nullptr) return;
    for (pl::TWindow* child : frame->GetChildren())
        if (auto* status = dynamic_cast<pl::TStatusBar*>(child)) {
            status->SetText(SelectionSumText().View());
            status->UpdateWindow();
        }
}
