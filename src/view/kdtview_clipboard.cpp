// The grid view's edit commands: undo and redo, copy of the selected block (the program's
// copy source and the clipboard), paste of a copied block or of clipboard text, cut and
// delete of a block, the dropping of the copy mark, and the editing of the table's views.
#include "view/kdtview.h"

#include "base/dlginputbox.h"
#include "documents/kelaction.h"
#include "tables/colonnalist.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "view/appclipboard.h"
#include "view/cursore.h"
#include "tables/dlglistaviste.h"
#include "view/finestradati.h"
#include "view/gridops.h"
#include "view/sorgentecopy.h"
#include "view/zonacopia.h"
#include "view/zonaselezione.h"

#include <algorithm>
#include <climits>

using namespace gridops;

namespace {

// The rows first..last that exist, saved with their indexes into a step that puts them back.
void SaveRows(OperazioneUndo& step, const KDTabDati& table, int first, int last) {
    for (int r = first; r <= last; ++r) {
        TipoRiga row;
        if (!table.GetRow(r, row)) break;
        step.SaveRow(row, r);
        Step();
    }
}

// Both formats of a block onto the clipboard.
void RenderToClipboard(SorgenteCopy& source) {
    CStringA text;
    if (source.RenderFormat(text, SorgenteCopy::kFormatText) != 0) ClipboardSetText(text);
    CStringA html;
    if (source.RenderFormat(html, SorgenteCopy::kFormatHtml) != 0) ClipboardSetHtml(html);
}

}  // namespace

bool KDTView::Undo() {
    StoriaUndo* history = History(*this);
    return history != nullptr && history->Undo(m_table);
}

bool KDTView::Redo() {
    StoriaUndo* history = History(*this);
    return history != nullptr && history->Redo(m_table);
}

bool KDTView::Copy() {
    if (!DropCopyZone()) ClipboardEmpty();
    m_copyZone->SetFromSelection(*m_selection);
    SetCopySource(m_copyZone.get());
    if (std::unique_ptr<pl::TDC> dc = m_window->GetDC()) {
        m_selection->Invert(*dc);
        m_copyZone->Paint(*dc);
        m_selection->Paint(*dc);
        m_cursor->Draw(*dc);
    }
    RenderToClipboard(*m_copyZone);
    return true;
}

bool KDTView::Paste() {
    return GetCopySource() != nullptr ? PasteFromCopySource() : PasteFromClipboard();
}

bool KDTView::PasteFromCopySource() {
    SorgenteCopy* source = GetCopySource();
    if (source == nullptr) return false;
    ZonaSelezione target(*m_selection);
    const int rows = source->GetRowCount(), columns = source->GetColumnCount();
    if (!target.FitPaste(rows, columns)) {
        Tell(m_table, kMsgBlocksDiffer);
        return false;
    }
    const int top = target.GetTopLeft().GetRow(), bottom = target.GetBottomRight().GetRow();
    const int left = target.GetTopLeft().GetColumn(), right = target.GetBottomRight().GetColumn();
    if (m_table->HasProtectedRows(top, bottom)) {
        Tell(m_table, kMsgProtectedRows);
        return false;
    }
    HideSelection();
    {
        WaitToolAccess progress(bottom - top, kLabelPleaseWait);
        if (KeepsSteps(*this)) {
            auto step = NewStep(*this, OperazioneUndo::PutRowsBack, top, 0, kUndoPaste);
            SaveRows(*step, *m_table, top, bottom);
            Push(*this, std::move(step));
        }
    }
    const long long steps = 1LL * rows * columns * (right - left) * (bottom - top);
    WaitToolAccess progress(static_cast<int>(std::min<long long>(steps, INT_MAX)),
                            kLabelPleaseWait);
    // A block that holds the source several times receives it tile by tile.
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            CStringA text;
            source->GetCellText(i, j, text);
            for (int c = left + j; c <= right; c += columns) {
                for (int r = top + i; r <= bottom; r += rows) {
                    Step();
                    if (m_table->GetRows().IsRowUnprotected(r) && m_columns.IsColumnEditableAt(c))
                        (void)SetCellTextAt(r, c, text);  // a refusal is told by the table
                }
            }
        }
    }
    *m_selection = target;
    m_selection->Clamp();
    ShowSelection();
    return true;
}

bool KDTView::PasteFromClipboard() {
    const CStringA text = ClipboardGetText();
    if (!text.HasText()) return false;
    const std::string_view chars = text.View();
    int lines = 0, width = 0, tabs = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == '\t') {
            width = std::max(width, ++tabs);
        } else if (chars[i] == '\n') {
            tabs = 0;
            if (i + 1 < chars.size()) ++lines;  // a final line feed adds no line
        }
    }
    const int row = m_cursor->GetRow(), column = m_cursor->GetColumn();
    ZonaSelezione target(*m_selection);
    target.Set(Posizione(row, column), false, false);
    // Pasting never adds rows: a block past the table's end is refused whole.
    if (row + lines >= GetRowCount() || column + width >= GetColumnCount()) {
        Tell(m_table, kMsgBeyondTable);
        return false;
    }
    target.SetExtent(Posizione(row + lines, column + width));
    if (m_table->HasProtectedRows(target.GetTopLeft().GetRow(), target.GetBottomRight().GetRow())) {
        Tell(m_table, kMsgProtectedRows);
        return false;
    }
    HideSelection();
    m_selection->SetExtent(target.GetExtent());
    int r = target.GetTopLeft().GetRow(), c = target.GetTopLeft().GetColumn();
    const int left = c;
    if (KeepsSteps(*this)) {
        auto step = NewStep(*this, OperazioneUndo::PutRowsBack, r, 0, kUndoPaste);
        SaveRows(*step, *m_table, r, r + lines);
        Push(*this, std::move(step));
    }
    auto write = [this](int atRow, int atColumn, CStringA cell) {
        TipoDefCampo def;
        if (!m_columns.GetFieldDefAt(atColumn, def)) return;
        if (!m_table->GetRows().IsRowUnprotected(atRow) || !m_columns.IsColumnEditableAt(atColumn))
            return;
        NormaliseTyped(cell, atRow, atColumn);
        (void)SetCellTextAt(atRow, atColumn, cell);  // a refusal is told by the table
    };
    WaitToolAccess progress(static_cast<int>(chars.size()), kLabelPleaseWait);
    std::string cell;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char ch = chars[i];
        if (ch == '\t') {
            write(r, c, CStringA(cell));
            cell.clear();
            ++c;
        } else if (ch == '\n') {
            write(r, c, CStringA(cell));
            cell.clear();
            ++r;
            c = left;
            if (WaitTool* tool = GetWaitTool()) tool->SetPosition(static_cast<int>(i));
        } else {
            cell += ch;
        }
    }
    if (!cell.empty()) write(r, c, CStringA(cell));
    ShowSelection();
    return true;
}

bool KDTView::Cut() {
    const int top = m_selection->GetTopLeft().GetRow(),
              bottom = m_selection->GetBottomRight().GetRow();
    const int left = m_selection->GetTopLeft().GetColumn();
    const int right = m_selection->GetBottomRight().GetColumn();
    if (m_selection->HasProtectedCells()) {
        Tell(m_table, kMsgProtectedBlock);
        return false;
    }
    if (!DropCopyZone()) ClipboardEmpty();
    {
        // Not the program's copy source: a paste after a cut takes the clipboard's text.
        ZonaCopia block(this);
        block.SetFromSelection(*m_selection);
        RenderToClipboard(block);
    }
    const bool keeps = KeepsSteps(*this);
    WaitToolAccess progress(keeps ? 2 * (bottom - top) : bottom - top, kLabelPleaseWait);
    std::unique_ptr<OperazioneUndo> step;
    if (keeps) {
        step = NewStep(*this, OperazioneUndo::PutRowsBack, top, 0, kUndoCut);
        SaveRows(*step, *m_table, top, bottom);
    }
    for (int r = top; r <= bottom; ++r) {
        Step();
        for (int c = left; c <= right; ++c) (void)SetCellTextAt(r, c, CStringA());
    }
    if (KelDataViewMgr* views = GetDataViewMgr())
        views->NotifyViews(m_table, HintRowsChanged, top, bottom - top + 1);
    Push(*this, std::move(step));
    m_table->SetModified(true);
    return true;
}

void KDTView::EditViews() {
    DlgListaViste dialog(m_window, m_table);
    if (dialog.Execute() != pl::IDOK) return;
    auto step = NewStep(*this, OperazioneUndo::StateOnly, 0, 0, kUndoEditView);
    step->SetSavedViews(m_table->GetViews());
    Push(*this, std::move(step));
    m_table->SetModified(true);
    m_table->SetViews(dialog.GetViews());
    m_viewId = dialog.GetViews().GetCurrentViewId();
    if (KelDataViewMgr* views = GetDataViewMgr())
        views->NotifyViews(m_table, HintLayoutRestored, 0, 0);
}
