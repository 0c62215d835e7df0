// One operation of an undo step: how to bring one table (or the document's settings) back to
// the state it had before a command. Executing it the first time builds its inverse, the
// operation that redoes what the undo took back.
#pragma once
#include "base/posizione.h"
#include "platform/core.h"

#include <memory>

class KDTabDati;
class KelCartella;
class KelDataUnit;
class KelDataView;
class OrdinePrecedente;
class RigaList;
class TipoRiga;
class TipoVisteList;

class OperazioneUndo {
public:
    enum Tipo : u32 {
        InsertSavedRows = 1,   // inserts the saved rows at the start row
        RemoveRows = 2,        // removes start..start+count
        PutRowsBack = 3,       // puts each saved row back at the index it carries
        ReplaceRows = 4,       // the saved rows become the table's rows
        ReplaceRowsTold = 5,   // as 4, the kind told of every row before and after
        ReplaceMemorized = 6,  // the saved rows become the table's memorized lines
        StateOnly = 7,         // views, parameters, modified flag and cursor only
        ReorderRows = 8,       // the table's rows back in their order before a sort
    };

    // The view's table; its cursor when the view has one; the table's modified flag.
    OperazioneUndo(int kind, KelDataView* view, int startRow, int count);
    // The cursor from the document's main view. A null table makes an operation of the
    // document, whose document the caller sets.
    OperazioneUndo(int kind, KelDataUnit* table, int startRow, int count);
    // Also deletes the rest of the chain and the inverse.
    ~OperazioneUndo();
    OperazioneUndo(const OperazioneUndo&) = delete;
    OperazioneUndo& operator=(const OperazioneUndo&) = delete;

    void Reset();

    // A copy of the row, carrying its index.
    void SaveRow(const TipoRiga& row, int index);
    static int IndexOf(const TipoRiga& savedRow);

    u32 GetKind() const { return m_kind; }
    KDTabDati* GetUnit() const { return m_table; }
    int GetStartRow() const { return m_startRow; }
    int GetCount() const { return m_count; }
    KelDataView* GetView() const { return m_view; }
    Posizione GetCursor() const { return m_cursor; }
    bool GetSavedModified() const { return m_modified != 0; }
    // For a step recorded after its change, which knows the flag of before.
    void SetSavedModified(bool modified) { m_modified = modified ? 1 : 0; }
    bool IsInverse() const { return m_isInverse != 0; }
    OperazioneUndo* GetInverse() const { return m_inverse.get(); }
    RigaList& GetSavedRows() { return *m_savedRows; }
    const RigaList& GetSavedRows() const { return *m_savedRows; }

    // Filled in by the command that records the change.
    int GetName() const { return m_name; }
    void SetName(int stringId) { m_name = stringId; }
    KelCartella* GetDocument() const { return m_document; }
    void SetDocument(KelCartella* document) { m_document = document; }
    OperazioneUndo* GetNext() const { return m_next.get(); }
    void SetNext(OperazioneUndo* next);  // takes ownership of the chain
    void SetSavedViews(const TipoVisteList& views);
    const TipoVisteList* GetSavedViews() const { return m_savedViews.get(); }
    void SetSavedParameters(const RigaList& parameters);
    const RigaList* GetSavedParameters() const { return m_savedParameters.get(); }
    // Kind 8: what the sort changed; its inverse, the redo, reads the same.
    void SetFormerOrder(std::unique_ptr<OrdinePrecedente> order);

    // This operation or one after it in the chain concerns the table.
    bool ChainHasUnit(const KelDataUnit* table) const;
    // The chain, or an inverse built along it, concerns the table.
    bool ChainRefersTo(const KelDataUnit* table) const;
    // The view is going: the chain and its inverses forget it.
    void ForgetView(const KelDataView* view);

    // The change marks of the table's rows (RigaList::GetChangeMark) when the operation was
    // made, before its command changed them, and when its step went onto the history, after.
    u64 GetRowsBefore() const { return m_rowsBefore; }
    u64 GetRowsAfter() const { return m_rowsAfter; }
    // The step is on the history: each operation of the chain notes its table's mark of now.
    void NoteRecorded();
    // For a step made after its change, which knows the mark of before.
    void SetRowsBefore(u64 mark) { m_rowsBefore = mark; }

    // Whether the table still holds the rows the operation names: kind 3 a row at each saved
    // index, kind 8 the sort's number of rows. Only a road that records no step breaks it.
    bool CanExecute() const;
    // False, and nothing changes, when the operation cannot be carried out.
    bool Execute();
    // Made as this operation was, with the cursor and modified flag of the moment.
    OperazioneUndo* MakeInverse(int kind, int startRow, int count);

private:
    bool IsFirstExecution() const { return m_inverse == nullptr && m_isInverse == 0; }
    KelCartella* Document() const;
    void Notify(int code, int first, int second) const;
    void RestoreParameters(bool first);
    void RestoreViews(bool first);
    void RestoreState();
    void MarkRowsChanged();
    void ExecuteInsert(bool first);
    void ExecuteRemove(bool first);
    void ExecutePutBack(bool first);
    void ExecuteReplace(bool first);
    void ExecuteReplaceTold(bool first);
    // The operation that puts back what this one replaces: its inverse, or for an inverse the
    // operation it belongs to.
    OperazioneUndo* Counterpart() const { return m_isInverse != 0 ? m_inverseOf : m_inverse.get(); }
    // Kinds 4 and 5: the table takes the saved rows and the counterpart the table's rows.
    void ReplaceTableRows();
    void ExecuteMemorized(bool first);
    bool ExecuteReorder(bool first);
    // Kind 8: the record of the sort, which an inverse shares with its operation.
    const OrdinePrecedente* FormerOrder() const;

    u32 m_kind = 0;
    KDTabDati* m_table = nullptr;
    std::unique_ptr<RigaList> m_savedRows;
    u8 m_isInverse = 0;
    KelCartella* m_document = nullptr;
    std::unique_ptr<OperazioneUndo> m_next;
    std::unique_ptr<OperazioneUndo> m_inverse;
    OperazioneUndo* m_inverseOf = nullptr;  // the owner of an inverse
    KelDataView* m_view = nullptr;
    std::unique_ptr<TipoVisteList> m_savedViews;
    std::unique_ptr<RigaList> m_savedParameters;
    std::unique_ptr<OrdinePrecedente> m_formerOrder;
    u8 m_modified = 1;
    Posizione m_cursor;
    i32 m_startRow = -1;
    i32 m_count = 0;
    i32 m_name = 0;
    u64 m_rowsBefore = 0;
    u64 m_rowsAfter = 0;
};
