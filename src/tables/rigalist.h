// The rows of a table (or its memorized lines, or a document's parameter rows) as a list.
#pragma once
#include "base/lock.h"
#include "base/navigator.h"
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "tables/strurighesort.h"
#include "tables/tiporiga.h"

#include <functional>
#include <vector>

class OrdinePrecedente;
class WaitTool;

class RigaList : public ListaDi<TipoRiga> {
public:
    RigaList();
    RigaList(const RigaList& from);
    RigaList& operator=(const RigaList& from) {
        Assign(from);
        return *this;
    }
    ~RigaList();

    int RowCount() const { return static_cast<int>(Count()); }
    // Numbers carried with the list: the tag and the list id (1 rows, 2 memorized lines) are
    // saved with it, extra is not.
    i32 GetTag() const { return m_tag; }
    void SetTag(i32 tag) { m_tag = tag; }
    i32 GetListId() const { return m_listId; }
    void SetListId(i32 id) { m_listId = id; }
    i32 GetExtra() const { return m_extra; }
    void SetExtra(i32 extra) { m_extra = extra; }
    // The rows' order before the last sort is kept in their system field 3; not saved.
    bool IsOrderSaved() const { return m_orderSaved; }
    void SetOrderSaved(bool on) { m_orderSaved = on; }
    static constexpr int kFieldFormerPosition = 3;
    // Whether any row holds a value in that field.
    bool CarriesField(int field) const;

    // Every change of the number or the order of the rows gives the list a new mark, one it
    // never had before; a write into a row is no such change. The undo history keeps the mark
    // a step was recorded at and sets the mark of before back once it undoes the step, so
    // that it carries a step out only on the rows the step was recorded against.
    u64 GetChangeMark() const { return m_mark; }
    void SetChangeMark(u64 mark) { m_mark = mark; }
    // For what moves rows from node to node itself (a sort, its undo and redo).
    void MarkChanged() { m_mark = ++m_lastMark; }
    void Add(void* element, const void* keySource) override;
    bool InsertAt(void* element, const void* keySource, u32 index) override;
    bool Remove(Node* node) override;
    bool RemoveAll() override;
    bool TakeAll(RigaList& from);

    void Assign(const RigaList& from);
    // As Assign with only the rows keep answers true for, in their order. With a progress
    // indicator, two steps for each row of from: one as keep looks at it, one as it is copied
    // or, left out, as the copying begins.
    void AssignWhere(const RigaList& from, const std::function<bool(const TipoRiga&)>& keep,
                     WaitTool* progress = nullptr);
    void AppendRows(const RigaList& from);
    // The two lists trade their rows and the numbers and flags carried with them, whatever
    // the number of rows, without copying one; false, and nothing changes, while either has a
    // row in use or a walk under way.
    bool Exchange(RigaList& other);
    void AddRow(const TipoRiga& row);  // a copy (context null) at the end
    bool RemoveRow(int row);           // false when the row does not exist or is pinned

    // Row access by 0-based index. Cell writes give 0, 10 (the record is full) or 2 (no such row).
    bool GetCellText(int row, int field, CStringA& out) const;
    int SetCellText(int row, int field, const CStringA& text);
    int SetCellEnteredText(int row, int field, const CStringA& text);
    int CalcCell(int row, int field, const CStringA& operand, DecimalFormat format, int op);
    bool GetRow(int row, TipoRiga& out) const;
    bool SetRow(int row, const TipoRiga& from);
    bool SetRowMark(int row, int mark);
    bool IsRowUnprotected(int row) const;
    // The row itself, valid until the list changes; null when there is no such row. For
    // readers that would otherwise copy every row they look at (painting, hit tests).
    TipoRiga* RowAt(int row);
    const TipoRiga* RowAt(int row) const;
    // Row access that walks nothing and changes nothing, for threads that read rows at once
    // while the list does not change: PrepareIndexedAccess on the list's own thread first,
    // then IndexedRow (row below RowCount) until the list changes.
    void PrepareIndexedAccess() { CompleteIndex(); }
    TipoRiga* IndexedRow(int row) {
        return static_cast<TipoRiga*>(ElementAt(static_cast<u32>(row)));
    }
    const TipoRiga* IndexedRow(int row) const {
        return static_cast<const TipoRiga*>(ElementAt(static_cast<u32>(row)));
    }

    // Lookups and column-wide operations, one pass each.
    bool FindRow(int field, const CStringA& text, int& index) const;
    int CountMatches(int field, const CStringA& text, int max) const;
    int CountRows(int kind, int field) const;
    bool HasAnyField(int a, int b, int c) const;
    bool RemoveField(int field);
    void RenumberField(int from, int to);
    bool ReplaceFieldValue(int field, const CStringA& oldValue, const CStringA& newValue);
    bool ReformatNumberField(int field, DecimalFormat format, bool keepZero);

    // A check value over the listed fields of every row (only locked rows when asked), each
    // link the MD5 of the row's values followed by the chain so far.
    CStringA ChainDigest(const ContCampo& fieldNumbers, bool lockedOnly) const;

    // Stable: rows with equal keys keep their order. With former, each row goes through
    // former->Mark before its keys are read, and former learns the order made.
    void Sort(const StruRigheSort& order, OrdinePrecedente* former = nullptr);

    // Parameter rows: keys in fields 10, 11 and 12, the value in field 20.
    bool GetParameter(CStringA& value, const CStringA& key1, const CStringA& key2,
                      const CStringA& key3) const;
    bool GetParameterInt(int& value, const CStringA& key1, const CStringA& key2,
                         const CStringA& key3) const;
    bool GetParameterBool(bool& value, const CStringA& key1, const CStringA& key2,
                          const CStringA& key3) const;
    bool HasParameter(const CStringA& key1, const CStringA& key2, const CStringA& key3) const;
    bool SetParameter(const CStringA& value, const CStringA& key1, const CStringA& key2,
                      const CStringA& key3);
    bool SetParameterInt(int value, const CStringA& key1, const CStringA& key2,
                         const CStringA& key3);
    bool SetParameterBool(bool value, const CStringA& key1, const CStringA& key2,
                          const CStringA& key3);
    // Called on the target list: the matching rows of source are written into this one.
    bool CopyParameters(const RigaList& source, const CStringA& key1, const CStringA& key2,
                        const CStringA& key3);
    bool UpdateParameters(const RigaList& from);
    bool DeleteParameters(const CStringA& key1, const CStringA& key2, const CStringA& key3);
    bool RekeyParameters(const CStringA& old1, const CStringA& old2, const CStringA& old3,
                         const CStringA& new1, const CStringA& new2, const CStringA& new3);

    // Field numbers of a parameter row.
    static constexpr int kKey1Field = 10;
    static constexpr int kKey2Field = 11;
    static constexpr int kKey3Field = 12;
    static constexpr int kValueField = 20;

private:
    // The numbers and flags carried with from's rows.
    void TakeNumbersOf(const RigaList& from);
    // Copies of the rows at the end; with a progress indicator, a step for each.
    void AddRows(const std::vector<const TipoRiga*>& rows, WaitTool* progress = nullptr);
    TipoRiga* FindParameterRow(const CStringA& key1, const CStringA& key2, const CStringA& key3);
    const TipoRiga* FindParameterRow(const CStringA& key1, const CStringA& key2,
                                     const CStringA& key3) const;
    template <class Fn> void ForEachRow(Fn fn);
    template <class Fn> void ForEachRow(Fn fn) const;

    i32 m_tag = 0;
    i32 m_listId = 0;
    i32 m_extra = 0;
    bool m_orderSaved = false;
    u64 m_mark = 0;
    u64 m_lastMark = 0;
};

using TipoRigaLock = LockDi<TipoRiga>;
using TipoRigaCreator = CreatorDi<TipoRiga>;

// Walks the rows in order while fn answers true.
template <class Fn> inline void RigaList::ForEachRow(Fn fn) {
    Ring ring(*this);
    for (bool on = ring.First(); on; on = ring.Next()) {
        TipoRigaLock row(ring);
        if (row != nullptr && !fn(*static_cast<TipoRiga*>(row))) return;
    }
}

template <class Fn> inline void RigaList::ForEachRow(Fn fn) const {
    Ring ring(*this);
    for (bool on = ring.First(); on; on = ring.Next()) {
        TipoRigaLock row(ring);
        if (row != nullptr && !fn(static_cast<const TipoRiga&>(*row))) return;
    }
}
