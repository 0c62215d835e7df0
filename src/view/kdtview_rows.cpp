// The grid view's operations on whole rows: insert, copy into the row clipboard, paste back,
// delete, duplicate, protect and unprotect; the table's memorized lines; the row a report row
// came from; the rows that match a value, copied into the Selections table.
#include "view/kdtview.h"

#include "base/dlginputbox.h"
#include "base/loadresstring.h"
#include "tables/azionitabella.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/strurigheestrai.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/gridops.h"
#include "view/zonaselezione.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace gridops;

namespace {

enum : int {
    kPromptGoToRow = 3100,
    kPromptCopy = 3101,
    kPromptDelete = 3102,
    kPromptInsert = 3103,
    kPromptAdd = 3104,
    kPromptProtect = 3105,
    kPromptUnprotect = 3106,
    kPromptMatchingValue = 3154,
    kHelpMatchingValue = 2406,
    kHelpInsert = 2400,
    kHelpDelete = 2402,
    kHelpProtect = 2403,
    kHelpCopy = 2405,
    kHelpMemorized = 2407,
};

// The value Copy data to selections looks for, read as a typed cell of the column reads it, so
// that rows are found by the column's type; one the column cannot read is refused at the field,
// naming the column. "*" is every row.
class DlgValoreSelezioni : public DlgInputBox {
public:
    DlgValoreSelezioni(pl::TWindow* parent, const TipoColonna& column, int language)
        : DlgInputBox(parent, LoadResString(kPromptMatchingValue), CStringA()),
          m_column(column),
          m_language(language) {
        SetHelpId(kHelpMatchingValue);
    }
    bool CheckInput() override {
        if (!DlgInputBox::CheckInput()) return false;
        m_all = m_result == "*";
        if (m_all) return true;
        m_condition.op = StruRigheEstrai::Uguale;
        m_condition.text = m_result;
        const int code = m_condition.ReadAsTyped(m_column.GetFieldDef(), m_language);
        if (code == FieldOk) return true;
        RefuseField(m_column.GetName(), kEditId, LoadResString(GetFieldErrorMessageId(code)));
        return false;
    }
    bool IsAll() const { return m_all; }
    const StruRigheEstrai& GetCondition() const { return m_condition; }

private:
    TipoColonna m_column;
    int m_language;
    bool m_all = false;
    StruRigheEstrai m_condition;
};

void NotifyViews(KDTabDati* table, int code, int first, int second) {
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(table, code, first, second);
}

}  // namespace

int KDTView::AskRowCount(int& start, int promptId, int helpId, int max) {
    start = m_selection->GetTopLeft().GetRow();
    const int count = m_selection->GetBottomRight().GetRow() - start + 1;
    if (max == 0) max = GetRowCount() - start;
    // Rows added (max -1) are bounded by what the table can take, shown as the box's Max.
    const int room = std::max(KDTabDati::kMaxRows - GetRowCount(), 0);
    if (m_selection->IsRowSelection()) return max < 0 ? std::min(count, room) : count;
    DlgInputBoxMinMax box(m_window, LoadResString(promptId), CStringA(std::to_string(count)));
    if (max < 0)
        box.SetCountBound(room);
    else
        box.SetRange(0, max >= 1 ? max : 0);  // a count, bounded or not: 0 is no bound
    if (helpId != 0) box.SetHelpId(helpId);
    if (box.Execute() != pl::IDOK) return 0;
    return std::max(box.GetResult().ToInt(), 0);  // a count below 1 cancels
}

void KDTView::InsertRows(bool after, bool ask) {
    if (m_table->IsProtected()) {
        Tell(m_table, kMsgProtectedTable);
        return;
    }
    int start = 0, count = 0;
    if (ask)
        count = AskRowCount(start, after ? kPromptAdd : kPromptInsert, kHelpInsert, -1);
    else
        count = std::min(m_selection->IsRowSelection() ? m_selection->RowCount() : 1,
                         KDTabDati::kMaxRows - m_table->RowCount());
    if (count <= 0) return;
    // The rows land no further than the end: a table without rows takes them at 0, where
    // their undo must take them away.
    const int at = std::clamp(
        after ? m_selection->GetBottomRight().GetRow() + 1 : m_selection->GetTopLeft().GetRow(), 0,
        m_table->RowCount());
    auto step = NewStep(*this, OperazioneUndo::RemoveRows, at, count - 1, kUndoInsertRows);
    m_table->InsertEmptyRows(at, count);
    Push(*this, std::move(step));
}

void KDTView::AddOneRow() {
    const int before = GetRowCount();
    // Where InsertRows puts the row: in a table without rows that is row 0, not the one below.
    const int added = std::clamp(m_selection->GetBottomRight().GetRow() + 1, 0, before);
    InsertRows(true, false);
    if (GetRowCount() > before) GoToCell(added, 0);
}

void KDTView::CopyRows() {
    int start = 0;
    const int count = AskRowCount(start, kPromptCopy, kHelpCopy, 0);
    StoriaUndo* history = History(*this);
    if (count <= 0 || history == nullptr) return;
    WaitToolAccess progress(count, kLabelCopyRows);
    history->SetCurrentUnit(m_table);
    for (int r = start; r < start + count; ++r) {
        TipoRiga row;
        if (!m_table->GetRow(r, row)) break;
        history->GetCopiedRows().AddRow(row);
        Step();
    }
}

void KDTView::PasteRows(bool after) {
    if (m_table->IsProtected()) {
        Tell(m_table, kMsgProtectedTable);
        return;
    }
    StoriaUndo* history = History(*this);
    // The row clipboard pastes only into the table it came from.
    if (history == nullptr || history->GetCurrentUnit() != m_table) return;
    const RigaList& copied = history->GetCopiedRows();
    const int n = copied.RowCount();
    if (n == 0) return;
    const int index = std::clamp(
        after ? m_selection->GetBottomRight().GetRow() + 1 : m_selection->GetTopLeft().GetRow(), 0,
        m_table->RowCount());
    // Made before the rows go in, so that undo gives the table its modified flag back.
    auto step = NewStep(*this, OperazioneUndo::RemoveRows, index, n - 1, kUndoPasteRows);
    // Lines of a report made again since they were copied read another order of its base.
    const bool linksHold = history->GetCopiedBaseRowsMark() == m_table->GetReportBaseRowsMark();
    {
        WaitToolAccess progress(n, kLabelRedoRows);
        m_table->SetNotifyViews(false);
        AzioniTabella* kind = m_table->GetAction();
        for (int i = n - 1; i >= 0; --i) {
            TipoRiga row;
            if (!copied.GetRow(i, row)) continue;
            row.SetProtection(0);  // pasted rows arrive unprotected; the clipboard's keep theirs
            if (!linksHold) row.SetOriginalRow(-1);
            m_table->InsertRow(index, row);
            if (kind != nullptr) kind->NotifyRowChanged(m_table->GetId(), index);
            Step();
        }
        m_table->SetNotifyViews(true);
    }
    NotifyViews(m_table, HintRowsInserted, index, n);
    Push(*this, std::move(step));
}

void KDTView::DeleteRows() {
    if (m_table->IsProtected()) {
        Tell(m_table, kMsgProtectedTable);
        return;
    }
    int start = 0;
    const int count = AskRowCount(start, kPromptDelete, kHelpDelete, 0);
    StoriaUndo* history = History(*this);
    if (count <= 0 || history == nullptr) return;
    const int end = std::min(start + count - 1, m_table->RowCount() - 1);
    if (end < start) return;
    if (m_table->HasProtectedRows(start, end)) {
        Tell(m_table, kMsgProtectedRows);
        return;
    }
    WaitToolAccess progress(end - start + 1, kLabelDeleteRows);
    // A table keeps at least one row: deleting every row leaves an empty one, which the
    // deletion's undo takes away again after it has put the rows back behind it.
    const bool leavesEmptyRow = start == 0 && end == m_table->RowCount() - 1;
    std::unique_ptr<OperazioneUndo> step;
    if (history->IsEnabled()) {
        step = NewStep(*this, OperazioneUndo::InsertSavedRows, start, 0, kUndoRemoveRows);
        if (leavesEmptyRow)
            step->SetNext(new OperazioneUndo(OperazioneUndo::RemoveRows, this, end + 1, 0));
    }
    // The deleted rows stay in the row clipboard: deleting also cuts.
    history->SetCurrentUnit(m_table);
    AzioniTabella* kind = m_table->GetAction();
    for (int r = start; r <= end; ++r) {
        if (kind != nullptr) kind->NotifyRowChanging(m_table->GetId(), r);
        TipoRiga row;
        if (!m_table->GetRow(r, row)) break;
        history->GetCopiedRows().AddRow(row);
        if (step != nullptr) step->SaveRow(row, r);
        Step();
    }
    for (int r = end; r >= start; --r) m_table->GetRows().RemoveRow(r);
    if (m_table->RowCount() == 0) m_table->AddEmptyRow();
    m_table->SetModified(true);
    Push(*this, std::move(step));
    NotifyViews(m_table, HintRowsRemoved, start, end - start);
}

void KDTView::DuplicateRows() {
    if (m_table->IsProtected()) {
        Tell(m_table, kMsgProtectedTable);
        return;
    }
    StoriaUndo* history = History(*this);
    if (history == nullptr) return;
    const int top = m_selection->GetTopLeft().GetRow(),
              bottom = m_selection->GetBottomRight().GetRow();
    {
        WaitToolAccess progress(bottom - top + 1, kLabelCopyRows);
        history->SetCurrentUnit(m_table);
        for (int r = top; r <= bottom; ++r) {
            TipoRiga row;
            if (!m_table->GetRow(r, row)) break;
            history->GetCopiedRows().AddRow(row);
            Step();
        }
    }
    const OperazioneUndo* before = history->GetUndoOp();
    PasteRows(true);
    if (OperazioneUndo* head = history->GetUndoOp(); head != nullptr && head != before)
        head->SetName(kUndoDuplicate);
}

void KDTView::ProtectRows(bool protect) {
    int start = 0;
    const int count =
        AskRowCount(start, protect ? kPromptProtect : kPromptUnprotect, kHelpProtect, 0);
    if (count <= 0) return;
    const int end = std::min(start + count - 1, m_table->RowCount() - 1);
    if (start < 0 || end < start) return;  // no row there to change
    RigaList& rows = m_table->GetRows();
    if (!protect) {
        for (int r = start; r <= end; ++r)
            if (rows.RowAt(r)->GetProtection() == 2) {
                Tell(m_table, kMsgLockedRows);
                return;
            }
    }
    std::unique_ptr<OperazioneUndo> step;
    if (KeepsSteps(*this))
        step = NewStep(*this, OperazioneUndo::PutRowsBack, start, 0,
                       protect ? kUndoProtectRows : kUndoUnprotectRows);
    WaitToolAccess progress(count, kLabelPleaseWait);
    bool changed = false;
    // Locked rows stay locked: protecting touches only free rows, unprotecting only protected ones.
    const int from = protect ? 0 : 1, to = protect ? 1 : 0;
    for (int r = start; r <= end; ++r) {
        TipoRiga* row = rows.RowAt(r);
        if (row->GetProtection() == from) {
            if (step != nullptr) step->SaveRow(*row, r);
            row->SetProtection(to);
            changed = true;
        }
        Step();
    }
    Push(*this, std::move(step));
    if (changed) m_table->SetModified(true);  // protection is saved with the rows
    NotifyViews(m_table, HintRowsChanged, start, count);
}

bool KDTView::CopyRowsToMemorized() {
    if (!m_table->IsPersistent()) return false;
    if (m_table->IsProtected()) {
        Tell(m_table, kMsgProtectedTable);
        return false;
    }
    int start = 0;
    const int count = AskRowCount(start, kPromptCopy, kHelpMemorized, 0);
    KelCartella* doc = GetDocument();
    if (count <= 0 || doc == nullptr) return false;
    if (KeepsSteps(*this)) {
        auto step = NewStep(*this, OperazioneUndo::ReplaceMemorized, 0, 0, kUndoCopyToMemorized);
        step->GetSavedRows().Assign(m_table->GetSecondRows());
        Push(*this, std::move(step));
    }
    {
        WaitToolAccess progress(count, kLabelCopyRows);
        for (int r = start; r < start + count; ++r) {
            TipoRiga row;
            if (!m_table->GetRow(r, row)) break;
            row.SetMark(0);
            row.SetProtection(0);
            m_table->GetSecondRows().AddRow(row);
            Step();
        }
    }
    m_table->SetModified(true);
    KDTabDati* lines = doc->FindTable(kIdMemorizedLines);
    if (lines != nullptr && lines->GetSourceTableId() == m_table->GetId()) {
        lines->ReplaceAllRows(m_table->GetSecondRows());
        lines->SetModified(false);
        NotifyViews(lines, HintTableChanged, 0, 0);
    }
    return true;
}

bool KDTView::CopyRowsFromMemorized() {
    KelCartella* doc = GetDocument();
    const int sourceId = m_table->GetSourceTableId();
    KDTabDati* source = doc != nullptr && sourceId != 0 ? doc->FindTable(sourceId) : nullptr;
    if (source == nullptr) return false;
    if (source->IsProtected()) {
        Tell(m_table, kMsgProtectedTable);
        return false;
    }
    int start = 0;
    const int count = AskRowCount(start, kPromptCopy, kHelpMemorized, 0);
    if (count <= 0) return false;
    const int former = source->RowCount();
    const int copies = std::clamp(m_table->RowCount() - start, 0, count);
    // Made before the rows go in: undo gives the source its modified flag back. The step
    // belongs to the document, so it can be undone from either table.
    auto step = std::make_unique<OperazioneUndo>(
        OperazioneUndo::RemoveRows, static_cast<KelDataUnit*>(source), former, copies - 1);
    step->SetName(kUndoCopyRows);
    step->SetDocument(doc);
    WaitToolAccess progress(count, kLabelCopyRows);
    AzioniTabella* kind = source->GetAction();
    int at = former;
    for (int r = start; r < start + copies; ++r) {
        TipoRiga row;
        if (!m_table->GetRow(r, row)) break;
        row.SetProtection(0);
        source->InsertRow(at, row);
        if (kind != nullptr) kind->NotifyRowChanged(sourceId, at);
        ++at;
        Step();
    }
    if (copies > 0) Push(*this, std::move(step));
    return true;
}

bool KDTView::ShowMemorizedLines() {
    KelCartella* doc = GetDocument();
    KDTabDati* lines = doc != nullptr ? doc->CreateMemorizedLines(m_table->GetId()) : nullptr;
    if (lines == nullptr) return false;
    if (lines->RowCount() == 0) lines->AddEmptyRow();
    m_window->ShowTable(kIdMemorizedLines, -1, -1, -1);  // this view may be gone now
    return true;
}

void KDTView::GoToOriginalRow() {
    if (m_table->GetReportBaseId() == 0) return;
    ShowOriginalRowOf(m_cursor->GetRow());
}

void KDTView::ShowOriginalRowOf(int line) {
    const int baseId = m_table->GetReportBaseId();
    KelCartella* doc = GetDocument();
    const KDTabDati* base = doc != nullptr ? doc->FindTable(baseId) : nullptr;
    if (baseId == 0 || base == nullptr) return;
    bool stale = false;
    const int original = m_table->BaseRowOf(line, *base, &stale);
    if (stale) Tell(m_table, kMsgReportOutOfDate);
    if (original >= 0) m_window->ShowTable(baseId, -1, original, -1);
}

void KDTView::CopyToSelections() {
    KelCartella* doc = GetDocument();
    if (doc == nullptr) return;
    TipoColonna column;
    if (!m_columns.GetColumnAt(m_cursor->GetColumn(), column)) return;
    DlgValoreSelezioni box(m_window, column, GetLanguage());
    if (box.Execute() != pl::IDOK) return;
    const StruRigheEstrai& condition = box.GetCondition();
    std::function<bool(const CStringA&)> matches;
    if (!box.IsAll())
        matches = [&condition](const CStringA& text) { return condition.Matches(text); };
    if (KDTabDati* selections =
            doc->SelectRowsWhere(m_table->GetId(), column.GetFieldNumber(), matches))
        m_window->ShowTable(selections->GetId(), -1, -1, -1);
}

void KDTView::GoToRow() {
    DlgInputBoxMinMax box(m_window, LoadResString(kPromptGoToRow), CStringA());
    box.SetRange(0, GetRowCount());
    box.SetHelpId(2410);
    if (box.Execute() != pl::IDOK) return;
    const int n = box.GetResult().ToInt();
    if (n < 1) return;  // rows are numbered from 1; 0 names none
    GoToCell(std::max(std::min(n, GetRowCount()) - 1, 0), m_cursor->GetColumn());
}
