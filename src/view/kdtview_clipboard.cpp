// The grid view's edit commands: undo and redo, copy of the selected block (the program's
// copy source and the clipboard), paste of a copied block or of clipboard text, cut and
// delete of a block, the dropping of the copy mark, and the editing of the table's views.
#include "view/kdtview.h"

#include "base/dlginputbox.h"
#include "documents/kelaction.h"
#include "documents/tipofileexport.h"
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
#include <string>
#include <vector>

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

// One cell of text another program pasted, and whether it held a character the code page lacks.
struct CellaIncollata {
    std::string text;
    bool lost = false;
};

// Text from the clipboard cut into lines of cells as a TAB file's reader cuts its lines into
// records and values (TipoFileExportLineFeed::RecordsOfText, ScanField): a spreadsheet's quoted
// cell keeps its tab, its line breaks and its doubled quotes; a quote that opens no value well
// formed, an inch mark or a ditto mark, is a character, and no line is taken into a cell that
// is a line of cells of its own.
std::vector<std::vector<CellaIncollata>> SplitPastedText(std::string_view text,
                                                         const std::vector<u32>& unmapped) {
    std::vector<std::vector<CellaIncollata>> lines;
    for (const TipoFileExportLineFeed::Estensione& r :
         TipoFileExportLineFeed::RecordsOfText(text, '\t')) {
        const std::string_view record = text.substr(r.begin, r.end - r.begin);
        std::vector<CellaIncollata>& line = lines.emplace_back();
        for (std::size_t at = 0;;) {
            const CampoDelimitato f = TipoFileExportLineFeed::ScanField(record, at, '\t');
            CellaIncollata cell;
            for (std::size_t i = f.begin; i < f.end; ++i) {
                cell.text += record[i];
                if (f.quoted && record[i] == '"' && i + 1 < f.end && record[i + 1] == '"') ++i;
            }
            const std::size_t from = r.begin + at;
            const std::size_t to =
                r.begin + (f.next == std::string_view::npos ? record.size() : f.next - 1);
            const auto lost = std::lower_bound(unmapped.begin(), unmapped.end(), from);
            cell.lost = lost != unmapped.end() && *lost < to;
            line.push_back(std::move(cell));
            if (f.next == std::string_view::npos) break;
            at = f.next;
        }
    }
    return lines;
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
    // Each cell goes in as copied from a column of its type; one of no known type as typed.
    std::vector<TipoDefCampo> copied(static_cast<std::size_t>(columns));
    std::vector<Provenienza> from(static_cast<std::size_t>(columns),
                                  Provenienza::TypedIn(GetLanguage()));
    for (int j = 0; j < columns; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        if (source->GetColumnDef(j, copied[at]))
            from[at] = Provenienza::CopiedFrom(copied[at], GetLanguage());
    }
    // A block that holds the source several times receives it tile by tile.
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            CStringA text;
            source->GetCellText(i, j, text);
            const Provenienza& road = from[static_cast<std::size_t>(j)];
            for (int c = left + j; c <= right; c += columns) {
                for (int r = top + i; r <= bottom; r += rows) {
                    Step();
                    if (m_table->GetRows().IsRowUnprotected(r) && m_columns.IsColumnEditableAt(c))
                        (void)SetCellTextAt(r, c, text, road);  // a refusal is told by the table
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
    std::vector<u32> unmapped;
    const CStringA text = ClipboardGetText(unmapped);
    if (!text.HasText()) return false;
    const std::vector<std::vector<CellaIncollata>> pasted = SplitPastedText(text.View(), unmapped);
    if (pasted.empty()) return false;
    const int lines = static_cast<int>(pasted.size()) - 1;
    int width = 0;
    for (const auto& line : pasted) width = std::max(width, static_cast<int>(line.size()) - 1);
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
    const int top = target.GetTopLeft().GetRow(), left = target.GetTopLeft().GetColumn();
    if (KeepsSteps(*this)) {
        auto step = NewStep(*this, OperazioneUndo::PutRowsBack, top, 0, kUndoPaste);
        SaveRows(*step, *m_table, top, top + lines);
        Push(*this, std::move(step));
    }
    const Provenienza typed = Provenienza::TypedIn(GetLanguage());
    WaitToolAccess progress(lines + 1, kLabelPleaseWait);
    for (int i = 0; i <= lines; ++i) {
        const int r = top + i;
        const std::vector<CellaIncollata>& line = pasted[static_cast<std::size_t>(i)];
        for (std::size_t j = 0; j < line.size(); ++j) {
            const int c = left + static_cast<int>(j);
            if (!m_table->GetRows().IsRowUnprotected(r) || !m_columns.IsColumnEditableAt(c))
                continue;
            const CStringA cell(line[j].text);
            // A character the program's text cannot hold is not taken as another: the cell
            // keeps its value and says why, as the text import does.
            if (line[j].lost)
                TellLostCharacter(r, c, cell);
            else if (HoldsBreak(line[j].text))
                TellAtCell(r, c, OnOneLine(line[j].text), kMsgBreakInCell);
            else
                (void)SetCellTextAt(r, c, cell, typed);  // a refusal is told by the table
        }
        Step();
    }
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
