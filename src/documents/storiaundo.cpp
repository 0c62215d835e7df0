#include "documents/storiaundo.h"

#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "tables/kdtabdati.h"
#include "tables/keldataunit.h"
#include "tables/rigalist.h"

namespace {

OperazioneUndo* StepOf(void* data) { return static_cast<OperazioneUndo*>(data); }

// What runs of an operation: itself for an undo, its inverse for a redo.
OperazioneUndo* Runner(OperazioneUndo* op, bool redo) { return redo ? op->GetInverse() : op; }

// The mark the table's rows had before the step's command: that of the operation of the
// chain made first, as marks only grow while a command runs.
u64 RowsBefore(const OperazioneUndo* step, const KDTabDati* table) {
    u64 mark = ~u64{0};
    for (const OperazioneUndo* op = step; op != nullptr; op = op->GetNext())
        if (op->GetUnit() == table && op->GetRowsBefore() < mark) mark = op->GetRowsBefore();
    return mark;
}

// The mark the table's rows have where the step can be carried out: after its command for
// an undo, before it for a redo.
u64 RowsExpected(const OperazioneUndo* step, const OperazioneUndo* op, bool redo) {
    return redo ? RowsBefore(step, op->GetUnit()) : op->GetRowsAfter();
}

// The first operation of the step that cannot be carried out on its table as it stands: its
// rows changed in number or order since the step was recorded (or, for a redo, since it was
// undone), or they no longer hold what the operation names. Null when every one can. Asked
// before any runs, so that no step is carried out in part.
OperazioneUndo* FirstStuck(OperazioneUndo* step, bool redo) {
    for (OperazioneUndo* op = step; op != nullptr; op = op->GetNext()) {
        KDTabDati* table = op->GetUnit();
        if (table != nullptr && table->GetRows().GetChangeMark() != RowsExpected(step, op, redo))
            return op;
        OperazioneUndo* runner = Runner(op, redo);
        if (runner != nullptr && !runner->CanExecute()) return runner;
    }
    return nullptr;
}

// The step ran: its tables' rows stand where the other direction expects them.
void SetRowsMarks(OperazioneUndo* step, bool redo) {
    for (OperazioneUndo* op = step; op != nullptr; op = op->GetNext())
        if (KDTabDati* table = op->GetUnit())
            table->GetRows().SetChangeMark(redo ? op->GetRowsAfter() : RowsBefore(step, table));
}

KelCartella* DocumentOf(const OperazioneUndo* step) {
    for (const OperazioneUndo* op = step; op != nullptr; op = op->GetNext()) {
        if (KelCartella* doc = CartellaOf(op->GetUnit())) return doc;
        if (op->GetDocument() != nullptr) return op->GetDocument();
    }
    return nullptr;
}

// The tables a step changes; an operation of the document changes its settings, which live
// in the Basic table.
std::vector<KDTabDati*> TablesOf(const OperazioneUndo* step, KelCartella* document) {
    std::vector<KDTabDati*> tables;
    for (const OperazioneUndo* op = step; op != nullptr; op = op->GetNext()) {
        KDTabDati* table = op->GetUnit();
        if (table == nullptr && document != nullptr) table = document->GetBasicTable();
        if (table != nullptr) tables.push_back(table);
    }
    return tables;
}

}  // namespace

StoriaUndo::StoriaUndo(int maxLevels)
    : m_maxLevels(maxLevels < 0 || maxLevels > kMaxLevels ? kDefaultLevels : maxLevels),
      m_copiedRows(std::make_unique<RigaList>()) {
    AddDataWatcher(this);
}

StoriaUndo::~StoriaUndo() {
    RemoveDataWatcher(this);
    Clear();
}

void StoriaUndo::DeleteStep(OperazioneUndo* step) {
    if (m_savePointKnown && step != nullptr && step == m_savedHead) ForgetSavePoint();
    delete step;
}

void StoriaUndo::ForgetSavePoint() {
    m_savePointKnown = false;
    m_savedHead = nullptr;
}

void StoriaUndo::DeleteAll(CDLinked_List& list) {
    list.First();
    while (list.Count() > 0) {
        DeleteStep(StepOf(list.GetFirst()));
        list.First();
        list.RemoveCurrent();
    }
}

void StoriaUndo::MarkSavePoint() {
    m_savedHead = GetUndoOp();
    m_savePointKnown = true;
}

bool StoriaUndo::IsAtSavePoint() { return m_savePointKnown && GetUndoOp() == m_savedHead; }

void StoriaUndo::SettleModified(KelCartella* document, const std::vector<KDTabDati*>& touched) {
    if (!IsAtSavePoint()) {
        for (KDTabDati* table : touched) table->SetModified(true);
        return;
    }
    // The document's own mark stays: it stands for changes no step records (the password,
    // the header texts), which an undo does not take back.
    if (document != nullptr) {
        for (int i = 0; i < document->CountDataUnits(); ++i)
            document->GetDataUnitAt(i)->SetModified(false);
        return;
    }
    for (KDTabDati* table : touched) table->SetModified(false);
}

bool StoriaUndo::Push(OperazioneUndo* step) {
    if (step == nullptr) return false;
    if (m_maxLevels == 0) {
        DeleteStep(step);
        return false;
    }
    while (m_undo.Count() > 0 && static_cast<int>(m_undo.Count()) >= m_maxLevels) DropOldest(m_undo);
    step->NoteRecorded();
    m_undo.AddHead(step);
    ClearRedo();
    return true;
}

OperazioneUndo* StoriaUndo::GetUndoOp() { return StepOf(m_undo.GetFirst()); }

OperazioneUndo* StoriaUndo::GetRedoOp() { return StepOf(m_redo.GetFirst()); }

bool StoriaUndo::CanRun(OperazioneUndo* head, KelDataUnit* table) {
    if (table == nullptr || head == nullptr) return false;
    return (head->GetDocument() != nullptr && head->GetDocument() == CartellaOf(table)) ||
           head->ChainHasUnit(table);
}

bool StoriaUndo::CanUndo(KelDataUnit* table) { return CanRun(GetUndoOp(), table); }

bool StoriaUndo::CanRedo(KelDataUnit* table) { return CanRun(GetRedoOp(), table); }

bool StoriaUndo::MoveUndoToRedo() {
    OperazioneUndo* head = GetUndoOp();
    if (head == nullptr) return false;
    m_undo.First();
    m_undo.RemoveCurrent();
    if (head->GetInverse() == nullptr) {
        DeleteStep(head);
        return false;
    }
    m_redo.AddHead(head);
    return true;
}

bool StoriaUndo::MoveRedoToUndo() {
    OperazioneUndo* head = GetRedoOp();
    if (head == nullptr) return false;
    m_redo.First();
    m_redo.RemoveCurrent();
    if (m_maxLevels <= 0 || head->GetInverse() == nullptr) {
        // What the step redid is on no list now: no undo leads back to the saved state.
        ForgetSavePoint();
        DeleteStep(head);
        return false;
    }
    m_undo.AddHead(head);
    return true;
}

bool StoriaUndo::RunHead(CDLinked_List& list, bool redo) {
    OperazioneUndo* head = StepOf(list.GetFirst());
    OperazioneUndo* stuck = FirstStuck(head, redo);
    for (OperazioneUndo* op = head; stuck == nullptr && op != nullptr; op = op->GetNext()) {
        OperazioneUndo* runner = Runner(op, redo);
        if (runner != nullptr && !runner->Execute()) stuck = runner;
    }
    if (stuck == nullptr) {
        SetRowsMarks(head, redo);
        return true;
    }
    // The table changed where no step recorded it: the step would fail alike each time, and
    // so would the steps behind it on the list that concern the table, which assume the rows
    // this one would have given. The states on the lists are no longer those the document
    // went through.
    KDTabDati* table = stuck->GetUnit();
    list.First();
    list.RemoveCurrent();
    DeleteStep(head);
    if (table != nullptr) DropSteps(list, table);
    ForgetSavePoint();
    if (MsgMgr* messages = GetMsgMgr())
        messages->ShowMessageAt(table, redo ? kMsgNothingRedone : kMsgNothingUndone,
                                Posizione(-1, -1));
    return false;
}

bool StoriaUndo::Undo(KelDataUnit* table) {
    if (!CanUndo(table)) return false;
    OperazioneUndo* head = GetUndoOp();
    KelCartella* document = DocumentOf(head);
    const std::vector<KDTabDati*> touched = TablesOf(head, document);
    if (!RunHead(m_undo, false)) return false;
    MoveUndoToRedo();
    SettleModified(document, touched);
    return true;
}

bool StoriaUndo::Redo(KelDataUnit* table) {
    if (!CanRedo(table)) return false;
    OperazioneUndo* head = GetRedoOp();
    KelCartella* document = DocumentOf(head);
    const std::vector<KDTabDati*> touched = TablesOf(head, document);
    if (!RunHead(m_redo, true)) return false;
    MoveRedoToUndo();
    SettleModified(document, touched);
    return true;
}

void StoriaUndo::DropOldest(CDLinked_List& list) {
    if (list.Last() == nullptr) return;
    OperazioneUndo* oldest = StepOf(list.GetLast());
    if (&list == &m_undo && m_savePointKnown) {
        // Saved after the oldest step: that state is now the bottom of the list. Saved
        // before it: no undo reaches that state any more.
        if (oldest == m_savedHead) m_savedHead = nullptr;
        else if (m_savedHead == nullptr) m_savePointKnown = false;
    }
    DeleteStep(oldest);
    list.Last();
    list.RemoveCurrent();
}

void StoriaUndo::ClearRedo() { DeleteAll(m_redo); }

void StoriaUndo::Clear() {
    SetCurrentUnit(nullptr);
    DeleteAll(m_undo);
    DeleteAll(m_redo);
    // The history is cleared before changes it cannot take back (a merge, the exchange-rate
    // commands): from here no undo leads to the saved state, until the next save.
    ForgetSavePoint();
}

void StoriaUndo::SetMaxLevels(int n) {
    if (n < 0 || n > kMaxLevels) return;
    // While undo was off, changes were made without steps: none of them can be undone.
    if (m_maxLevels == 0 && n > 0) ForgetSavePoint();
    m_maxLevels = n;
    if (n == 0) {
        Clear();
        return;
    }
    while (static_cast<int>(m_undo.Count()) > n) DropOldest(m_undo);
}

void StoriaUndo::SetCurrentUnit(KelDataUnit* table) {
    m_copiedFrom = table;
    m_copiedBaseRows = table != nullptr ? table->GetReportBaseRowsMark() : KelDataUnit::kNoRowsMark;
    m_copiedRows->RemoveAll();
}

void StoriaUndo::DropSteps(CDLinked_List& list, const KelDataUnit* unit) {
    // A step is undone whole or not at all, so one operation on the table takes its step.
    // The walk starts again after each removal; a list holds at most a few dozen steps.
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (CDLink* link = list.First(); link != nullptr; link = list.Next()) {
            OperazioneUndo* step = StepOf(link->GetData());
            if (!step->ChainRefersTo(unit)) continue;
            DeleteStep(step);
            list.RemoveCurrent();
            dropped = true;
            break;
        }
    }
}

void StoriaUndo::DataUnitGone(const KelDataUnit* unit) {
    if (unit == m_copiedFrom) SetCurrentUnit(nullptr);
    DropSteps(m_undo, unit);
    DropSteps(m_redo, unit);
}

void StoriaUndo::DataUnitRefilled(const KelDataUnit* unit) {
    // Edits of the memorized lines are in their table by now, which the file keeps.
    const bool keptEdits =
        unit != nullptr && HoldsMemorizedLines(*unit) && ListHasStepsOn(m_undo, unit);
    DropSteps(m_undo, unit);
    DropSteps(m_redo, unit);
    // Rows the file keeps changed where no undo reaches: the saved state is out of reach.
    if (unit != nullptr && (unit->IsPersistent() || keptEdits)) ForgetSavePoint();
}

bool StoriaUndo::ListHasStepsOn(CDLinked_List& list, const KelDataUnit* unit) {
    for (CDLink* link = list.First(); link != nullptr; link = list.Next())
        if (StepOf(link->GetData())->ChainRefersTo(unit)) return true;
    return false;
}

bool StoriaUndo::HasStepsOn(const KelDataUnit* unit) {
    return ListHasStepsOn(m_undo, unit) || ListHasStepsOn(m_redo, unit);
}

void StoriaUndo::DataViewGone(const KelDataView* view) {
    for (CDLink* link = m_undo.First(); link != nullptr; link = m_undo.Next())
        StepOf(link->GetData())->ForgetView(view);
    for (CDLink* link = m_redo.First(); link != nullptr; link = m_redo.Next())
        StepOf(link->GetData())->ForgetView(view);
}
