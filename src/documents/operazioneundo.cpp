/*
 * Puts a table or a document's settings back as they were, and prepares the way forward again. An
 * operation notes the modified flag, cursor and change mark when it is built, and its user adds
 * rows, views, parameters or a sort record. Execute checks CanExecute, then runs the branch for
 * the kind; a first run builds the inverse while the present state can still be read, and later
 * runs are meant to alternate between the two. Execute handles this operation alone, while the
 * chain queries, NoteRecorded and ForgetView follow m_next.
 */
#include "documents/operazioneundo.h"

#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/kelcursorview.h"
#include "tables/keldataunit.h"
#include "tables/keldataview.h"
#include "tables/ordineprecedente.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <cstdint>

namespace {

constexpr int kMsgRestore = 3132;
constexpr int kLabelUndoExtraction = 3282;  // "Undoing the extraction"
constexpr int kLabelRedoExtraction = 3283;  // "Redoing the extraction"
constexpr int kLabelRedoRemoval = 9800;     // "Redoing the deletion"
constexpr int kLabelRedoInsertion = 9801;   // "Redoing the insertion"
constexpr int kLabelRedoChange = 9802;      // "Redoing the change"

Posizione CursorOf(KelDataView* view) {
    if (auto* grid = dynamic_cast<KelCursorView*>(view)) return grid->GetCursorCell();
    return Posizione();
}

// The row index travels as the pointer's value, not as an address: row 5 becomes the pointer value
// 5, and IndexOf turns it back. Nothing may dereference it.
void* ContextOf(int index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index)); }

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

}  // namespace

OperazioneUndo::OperazioneUndo(int kind, KelDataView* view, int startRow, int count) {
    Reset();
    m_kind = static_cast<u32>(kind);
    m_view = view;
    m_startRow = startRow;
    m_count = count;
    if (view == nullptr) return;
    m_table = dynamic_cast<KDTabDati*>(view->GetDataUnit());
    m_cursor = CursorOf(view);
    if (m_table == nullptr) return;
    m_modified = m_table->IsModified() ? 1 : 0;
    m_rowsBefore = m_table->GetRows().GetChangeMark();
}

OperazioneUndo::OperazioneUndo(int kind, KelDataUnit* table, int startRow, int count) {
    Reset();
    m_kind = static_cast<u32>(kind);
    m_startRow = startRow;
    m_count = count;
    m_table = dynamic_cast<KDTabDati*>(table);
    if (table == nullptr) return;
    // The flag is read from any data unit, but m_table and the change mark need a KDTabDati.
    // m_view stays null here, so RestoreState moves no cursor.
    m_modified = table->IsModified() ? 1 : 0;
    if (m_table != nullptr) m_rowsBefore = m_table->GetRows().GetChangeMark();
    if (KelCartella* document = CartellaOf(table)) m_cursor = CursorOf(document->GetMainView());
}

OperazioneUndo::~OperazioneUndo() = default;

void OperazioneUndo::Reset() {
    m_kind = 0;
    m_table = nullptr;
    m_savedRows = std::make_unique<RigaList>();
    m_isInverse = 0;
    m_document = nullptr;
    m_next.reset();
    m_inverse.reset();
    m_view = nullptr;
    m_savedViews.reset();
    m_savedParameters.reset();
    m_formerOrder.reset();
    m_modified = 1;
    m_cursor = Posizione();
    m_startRow = -1;
    m_count = 0;
    m_name = 0;
    m_rowsBefore = 0;
    m_rowsAfter = 0;
}

// Rows are appended, so the list keeps the order of the calls. ExecuteInsert rebuilds a block from
// that order; ExecutePutBack finds each place by the index in the row.
void OperazioneUndo::SaveRow(const TipoRiga& row, int index) {
    m_savedRows->AddRow(row);
    // AddRow copies without the context; the index goes on the row now in the list.
    Ring ring(*m_savedRows);
    if (ring.Last()) {
        TipoRigaLock saved(ring);
        if (saved != nullptr) saved->SetContext(ContextOf(index));
    }
}

int OperazioneUndo::IndexOf(const TipoRiga& savedRow) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(savedRow.GetContext()));
}

// Deletes the chain held before; next must come from new and have no other owner.
void OperazioneUndo::SetNext(OperazioneUndo* next) { m_next.reset(next); }

void OperazioneUndo::NoteRecorded() {
    for (OperazioneUndo* op = this; op != nullptr; op = op->m_next.get())
        if (op->m_table != nullptr) op->m_rowsAfter = op->m_table->GetRows().GetChangeMark();
}

void OperazioneUndo::SetSavedViews(const TipoVisteList& views) {
    m_savedViews = std::make_unique<TipoVisteList>(views);
}

void OperazioneUndo::SetFormerOrder(std::unique_ptr<OrdinePrecedente> order) {
    m_formerOrder = std::move(order);
}

void OperazioneUndo::SetSavedParameters(const RigaList& parameters) {
    m_savedParameters = std::make_unique<RigaList>(parameters);
}

bool OperazioneUndo::ChainHasUnit(const KelDataUnit* table) const {
    for (const OperazioneUndo* op = this; op != nullptr; op = op->m_next.get())
        if (op->m_table != nullptr && op->m_table == table) return true;
    return false;
}

bool OperazioneUndo::ChainRefersTo(const KelDataUnit* table) const {
    for (const OperazioneUndo* op = this; op != nullptr; op = op->m_next.get()) {
        if (op->m_table != nullptr && op->m_table == table) return true;
        if (op->m_inverse != nullptr && op->m_inverse->ChainRefersTo(table)) return true;
    }
    return false;
}

void OperazioneUndo::ForgetView(const KelDataView* view) {
    for (OperazioneUndo* op = this; op != nullptr; op = op->m_next.get()) {
        // m_view is a plain pointer, so one left behind would dangle. An inverse made afterwards
        // goes through the table constructor and takes its cursor from the document's main view.
        if (op->m_view == view) op->m_view = nullptr;
        if (op->m_inverse != nullptr) op->m_inverse->ForgetView(view);
    }
}

// Must run before the table changes, since the constructor reads the modified flag, cursor and
// change mark of that moment. The caller owns the result. Its pointer back to this operation stays
// good only while this operation lives, which holds when the inverse is kept in m_inverse.
OperazioneUndo* OperazioneUndo::MakeInverse(int kind, int startRow, int count) {
    OperazioneUndo* inverse = m_view != nullptr
                                  ? new OperazioneUndo(kind, m_view, startRow, count)
                                  : new OperazioneUndo(kind, static_cast<KelDataUnit*>(m_table), startRow, count);
    inverse->m_document = m_document;
    inverse->m_isInverse = 1;
    inverse->m_inverseOf = this;
    return inverse;
}

KelCartella* OperazioneUndo::Document() const {
    return m_table != nullptr ? CartellaOf(m_table) : m_document;
}

void OperazioneUndo::Notify(int code, int first, int second) const {
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(m_table, code, first, second);
}

const OrdinePrecedente* OperazioneUndo::FormerOrder() const {
    const OperazioneUndo* owner = m_isInverse != 0 ? m_inverseOf : this;
    return owner != nullptr ? owner->m_formerOrder.get() : nullptr;
}

// Kinds 1 and 2 cannot tell a changed table: an insertion past the end appends, and a removal
// of rows added at the end may name a row more than there is (one past the end when nothing
// was added). Kinds 4 to 7 put back what they restore whole.
bool OperazioneUndo::CanExecute() const {
    if (m_table == nullptr) return true;
    if (m_kind == ReorderRows) {
        const OrdinePrecedente* order = FormerOrder();
        return order == nullptr || order->Fits(m_table->GetRows());
    }
    if (m_kind != PutRowsBack) return true;
    const int rows = m_table->RowCount();
    Ring ring(*m_savedRows);
    for (bool on = ring.First(); on; on = ring.Next()) {
        const auto* saved = static_cast<const TipoRiga*>(ring.GetElement());
        if (saved != nullptr && IndexOf(*saved) >= rows) return false;
    }
    return true;
}

bool OperazioneUndo::Execute() {
    if (!CanExecute()) return false;
    // Read before the switch, because the branches fill m_inverse and the answer would then
    // change. An inverse never counts as a first run, so it builds no inverse of its own.
    const bool first = IsFirstExecution();
    switch (m_kind) {
    case InsertSavedRows: ExecuteInsert(first); break;
    case RemoveRows: ExecuteRemove(first); break;
    case PutRowsBack: ExecutePutBack(first); break;
    case ReplaceRows: ExecuteReplace(first); break;
    case ReplaceRowsTold: ExecuteReplaceTold(first); break;
    case ReplaceMemorized: ExecuteMemorized(first); break;
    case ReorderRows: return ExecuteReorder(first);
    case StateOnly:
        if (first) m_inverse.reset(MakeInverse(StateOnly, -1, 0));
        RestoreParameters(first);
        RestoreViews(first);
        RestoreState();
        break;
    default: break;
    }
    return true;
}

void OperazioneUndo::RestoreParameters(bool first) {
    if (m_savedParameters == nullptr) return;
    KelCartella* document = Document();
    if (document == nullptr) return;
    // Order matters: the present settings go into the basic table first, where the inverse can
    // take them; the saved values then overwrite them, and ReadBasicData brings those back to the
    // document.
    document->WriteBasicData();
    KDTabDati* basic = document->GetBasicTable();
    if (basic == nullptr) return;
    if (first && m_inverse != nullptr) {
        // The inverse holds the present values of the same keys.
        auto now = std::make_unique<RigaList>(*m_savedParameters);
        // If a saved key holds 3 and the document now has 7, the inverse gets 7 here and the table
        // gets 3 below.
        now->UpdateParameters(basic->GetRows());
        m_inverse->m_savedParameters = std::move(now);
    }
    basic->GetRows().UpdateParameters(*m_savedParameters);
    document->ReadBasicData();
    Notify(HintLayoutRestored, 0, 0);
}

void OperazioneUndo::RestoreViews(bool first) {
    if (m_savedViews == nullptr || m_table == nullptr) return;
    // Taken before SetViews replaces them, and only on the first run; afterwards both operations
    // keep their own views and can be run again.
    if (first && m_inverse != nullptr) m_inverse->SetSavedViews(m_table->GetViews());
    m_table->SetViews(*m_savedViews);
    Notify(HintLayoutRestored, 0, 0);
}

// Rows were changed behind the table's back: the key index must not answer from the old rows,
// whatever modified flag is restored afterwards.
void OperazioneUndo::MarkRowsChanged() {
    if (m_table != nullptr) m_table->SetModified(true);
}

void OperazioneUndo::RestoreState() {
    // Comes after MarkRowsChanged in the branches that call it, since that sets the flag to true
    // and would override this. The rows must be in place too, so that the cursor's cell exists
    // again.
    if (m_table != nullptr) m_table->SetModified(m_modified != 0);
    if (m_cursor.GetRow() < 0) return;
    if (auto* grid = dynamic_cast<KelCursorView*>(m_view)) grid->GoToCell(m_cursor.GetRow(), m_cursor.GetColumn());
}

void OperazioneUndo::ExecuteInsert(bool first) {
    const int n = m_savedRows->RowCount();
    // The count leaves out the start row: 3 rows inserted at 4 give count 2, and the inverse
    // removes rows 4 to 6. With no saved rows it is -1 and the inverse removes nothing.
    if (first) m_inverse.reset(MakeInverse(RemoveRows, m_startRow, n - 1));
    RestoreParameters(first);
    RestoreViews(first);
    if (m_table == nullptr) return;
    // An undo restores; a redo says what it does again.
    WaitToolAccess progress(n, m_isInverse != 0 ? kLabelRedoInsertion : kMsgRestore);
    m_table->SetNotifyViews(false);
    AzioniTabella* kind = m_table->GetAction();
    // Going from last to first at one fixed row keeps the order: for A, B, C at row 4, C goes in,
    // B pushes it to 5, then A pushes both, ending as A 4, B 5, C 6.
    for (int i = n - 1; i >= 0; --i) {
        TipoRiga row;
        if (!m_savedRows->GetRow(i, row)) continue;
        // The saved index must not go into the table as the row's context.
        row.SetContext(nullptr);
        m_table->InsertRow(m_startRow, row);
        if (kind != nullptr) kind->NotifyRowChanged(m_table->GetId(), m_startRow);
        StepProgress();
    }
    RestoreState();
    m_table->SetNotifyViews(true);
    Notify(HintTableChanged, 0, 0);
}

void OperazioneUndo::ExecuteRemove(bool first) {
    // The count of 0 plays no part: ExecuteInsert goes by the number of rows saved below.
    if (first) m_inverse.reset(MakeInverse(InsertSavedRows, m_startRow, 0));
    if (m_table == nullptr) return;
    WaitToolAccess progress(first ? 2 * m_count : m_count,
                            m_isInverse != 0 ? kLabelRedoRemoval : kMsgRestore);
    if (first) {
        // Copies are taken before anything is removed. The end is inclusive, so start 4 and count
        // 2 cover rows 4, 5 and 6; past the table's end the loop stops with what there is.
        for (int i = m_startRow; i <= m_startRow + m_count; ++i) {
            TipoRiga row;
            if (!m_table->GetRow(i, row)) break;
            m_inverse->SaveRow(row, i);
            StepProgress();
        }
    }
    RestoreParameters(first);
    RestoreViews(first);
    AzioniTabella* kind = m_table->GetAction();
    // The row to remove is the same each time, because the rows below move up. The bounds are
    // tested anew on each turn, since the count may reach past the end.
    for (int i = 0; i <= m_count && m_startRow >= 0 && m_startRow < m_table->RowCount(); ++i) {
        if (kind != nullptr) kind->NotifyRowChanging(m_table->GetId(), m_startRow);
        m_table->GetRows().RemoveRow(m_startRow);
        StepProgress();
    }
    MarkRowsChanged();
    RestoreState();
    Notify(HintRowsRemoved, m_startRow, m_count);
}

void OperazioneUndo::ExecutePutBack(bool first) {
    if (first) m_inverse.reset(MakeInverse(PutRowsBack, -1, 0));
    RestoreParameters(first);
    RestoreViews(first);
    if (m_table == nullptr) return;
    const int n = m_savedRows->RowCount();
    WaitToolAccess progress(n, m_isInverse != 0 ? kLabelRedoChange : kMsgRestore);
    AzioniTabella* kind = m_table->GetAction();
    // Last to first matters when an index was saved twice. With A then B saved for row 3, which
    // now holds C, B goes in and then A, the older state. The inverse collects C then B, so its
    // own backward run ends with C.
    for (int i = n - 1; i >= 0; --i) {
        TipoRiga saved;
        if (!m_savedRows->GetRow(i, saved)) continue;
        const int index = IndexOf(saved);
        TipoRiga current;
        if (!m_table->GetRow(index, current)) continue;
        if (first) m_inverse->SaveRow(current, index);
        if (kind != nullptr) kind->NotifyRowChanging(m_table->GetId(), index);
        saved.SetContext(nullptr);
        (void)m_table->SetRow(index, saved);  // the row exists: GetRow has just read it
        if (kind != nullptr) kind->NotifyRowChanged(m_table->GetId(), index);
        StepProgress();
    }
    MarkRowsChanged();
    RestoreState();
    Notify(HintTableChanged, 0, 0);
}

// A whole row list changes hands instead of being copied, a million rows at once: the table
// takes this operation's rows, and the counterpart, which will bring the table's rows back,
// takes those. Each execution hands the counterpart the rows as they are then.
void OperazioneUndo::ReplaceTableRows() {
    RigaList& rows = m_table->GetRows();
    OperazioneUndo* counterpart = Counterpart();
    // With table rows T and saved rows S, this exchange gives the table S and this operation T,
    // and the second one below passes T to the counterpart. This operation ends up empty, so it
    // can run again only after the counterpart has handed rows back.
    if (!rows.Exchange(*m_savedRows)) {
        // A row in use cannot change hands: copies then.
        if (counterpart != nullptr) counterpart->m_savedRows->Assign(rows);
        rows.Assign(*m_savedRows);
        return;
    }
    // This operation holds the table's rows now; they go on to the counterpart.
    if (counterpart != nullptr && !counterpart->m_savedRows->Exchange(*m_savedRows))
        counterpart->m_savedRows->Assign(*m_savedRows);
    m_savedRows->RemoveAll();
}

void OperazioneUndo::ExecuteReplace(bool first) {
    if (first) m_inverse.reset(MakeInverse(ReplaceRows, -1, 0));
    RestoreParameters(first);
    if (m_table != nullptr) {
        ReplaceTableRows();
        MarkRowsChanged();
    }
    RestoreViews(first);
    RestoreState();
    Notify(HintTableChanged, 0, 0);
}

void OperazioneUndo::ExecuteReplaceTold(bool first) {
    if (first) m_inverse.reset(MakeInverse(ReplaceRowsTold, -1, 0));
    RestoreParameters(first);
    if (m_table != nullptr) {
        WaitToolAccess progress(m_table->RowCount() + m_savedRows->RowCount(),
                                m_isInverse != 0 ? kLabelRedoExtraction : kLabelUndoExtraction);
        AzioniTabella* kind = m_table->GetAction();
        const int id = m_table->GetId();
        if (kind != nullptr) kind->NotifyAllRowsChanging(id, m_table->RowCount());
        ReplaceTableRows();
        // RowCount is read again: the kind hears the old number before the exchange and the new
        // one after it.
        if (kind != nullptr) kind->NotifyAllRowsChanged(id, m_table->RowCount());
        MarkRowsChanged();
    }
    RestoreViews(first);
    RestoreState();
    Notify(HintTableChanged, 0, 0);
}

// The step keeps the sort's order and what it wrote, a few bytes a row, where a copy of the
// rows would double a large table; its inverse redoes the sort from the same record.
bool OperazioneUndo::ExecuteReorder(bool first) {
    if (first) m_inverse.reset(MakeInverse(ReorderRows, -1, 0));
    RestoreParameters(first);
    const OrdinePrecedente* order = FormerOrder();
    if (m_table != nullptr && order != nullptr) {
        RigaList& rows = m_table->GetRows();
        // Undo and redo read the same record through a const pointer, so the step needs no second
        // one.
        if (!(m_isInverse != 0 ? order->DoAgain(rows) : order->TakeBack(rows))) return false;
        MarkRowsChanged();
    }
    RestoreViews(first);
    RestoreState();
    Notify(HintTableChanged, 0, 0);
    return true;
}

void OperazioneUndo::ExecuteMemorized(bool first) {
    KelCartella* document = Document();
    if (first) {
        m_inverse.reset(MakeInverse(ReplaceMemorized, -1, 0));
        // Taken before SetMemorizedLines below replaces them; later runs of either operation reuse
        // the list it holds.
        if (m_table != nullptr) m_inverse->m_savedRows->Assign(m_table->GetSecondRows());
    }
    RestoreParameters(first);
    RestoreViews(first);
    if (m_table == nullptr) return;
    m_table->SetModified(m_modified != 0);
    m_table->SetMemorizedLines(*m_savedRows);
    KDTabDati* lines = document != nullptr ? document->FindTable(kIdMemorizedLines) : nullptr;
    // The document's table of memorized lines is refreshed only when its source is this table;
    // with another source it is left alone.
    if (lines != nullptr && lines->GetSourceTableId() == m_table->GetId()) {
        lines->ReplaceAllRows(*m_savedRows);
        lines->SetModified(false);
        NotifyWholeUnit(lines);
    }
    RestoreState();
}
