#include "documents/storiaundo.h"

#include "documents/operazioneundo.h"
#include "tables/keldataunit.h"
#include "tables/rigalist.h"

namespace {

OperazioneUndo* StepOf(void* data) { return static_cast<OperazioneUndo*>(data); }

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

void StoriaUndo::DeleteAll(CDLinked_List& list) {
    list.First();
    while (list.Count() > 0) {
        delete StepOf(list.GetFirst());
        list.First();
        list.RemoveCurrent();
    }
}

bool StoriaUndo::Push(OperazioneUndo* step) {
    if (step == nullptr) return false;
    if (m_maxLevels == 0) {
        delete step;
        return false;
    }
    while (m_undo.Count() > 0 && static_cast<int>(m_undo.Count()) >= m_maxLevels) DropOldest(m_undo);
    m_undo.AddHead(step);
    ClearRedo();
    return true;
}

OperazioneUndo* StoriaUndo::GetUndoOp() { return StepOf(m_undo.GetFirst()); }

OperazioneUndo* StoriaUndo::GetRedoOp() { return StepOf(m_redo.GetFirst()); }

bool StoriaUndo::CanRun(OperazioneUndo* head, KelDataUnit* table) {
    if (table == nullptr || head == nullptr) return false;
    return (head->GetDocument() != nullptr && head->GetDocument() == table->GetDocument()) ||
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
        delete head;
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
        delete head;
        return false;
    }
    m_undo.AddHead(head);
    return true;
}

bool StoriaUndo::Undo(KelDataUnit* table) {
    if (!CanUndo(table)) return false;
    for (OperazioneUndo* op = GetUndoOp(); op != nullptr; op = op->GetNext()) op->Execute();
    MoveUndoToRedo();
    return true;
}

bool StoriaUndo::Redo(KelDataUnit* table) {
    if (!CanRedo(table)) return false;
    for (OperazioneUndo* op = GetRedoOp(); op != nullptr; op = op->GetNext())
        if (OperazioneUndo* inverse = op->GetInverse()) inverse->Execute();
    MoveRedoToUndo();
    return true;
}

void StoriaUndo::DropOldest(CDLinked_List& list) {
    if (list.Last() == nullptr) return;
    delete StepOf(list.GetLast());
    list.Last();
    list.RemoveCurrent();
}

void StoriaUndo::ClearRedo() { DeleteAll(m_redo); }

void StoriaUndo::Clear() {
    SetCurrentUnit(nullptr);
    DeleteAll(m_undo);
    DeleteAll(m_redo);
}

void StoriaUndo::SetMaxLevels(int n) {
    if (n < 0 || n > kMaxLevels) return;
    m_maxLevels = n;
    if (n == 0) {
        Clear();
        return;
    }
    while (static_cast<int>(m_undo.Count()) > n) DropOldest(m_undo);
}

void StoriaUndo::SetCurrentUnit(KelDataUnit* table) {
    m_copiedFrom = table;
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
            delete step;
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

void StoriaUndo::DataViewGone(const KelDataView* view) {
    for (CDLink* link = m_undo.First(); link != nullptr; link = m_undo.Next())
        StepOf(link->GetData())->ForgetView(view);
    for (CDLink* link = m_redo.First(); link != nullptr; link = m_redo.Next())
        StepOf(link->GetData())->ForgetView(view);
}
