// What a sort of a list's rows changed, kept so that the undo history can take the sort back
// and do it again without a copy of every row: the order the sort made, and what it did to
// the rows' former-position field, with what that field held before.
#pragma once
#include "base/contcampo.h"
#include "platform/core.h"

#include <memory>
#include <vector>

class RigaList;
class TipoRiga;

class OrdinePrecedente {
public:
    // save: the sort writes into each row's former-position field (RigaList::
    // kFieldFormerPosition) the row's position before the sort; otherwise it removes the
    // field. keep: what taking the sort back needs is kept; without it Mark only writes.
    OrdinePrecedente(bool save, bool keep);
    ~OrdinePrecedente();
    OrdinePrecedente(const OrdinePrecedente&) = delete;
    OrdinePrecedente& operator=(const OrdinePrecedente&) = delete;

    // The sort's side (RigaList::Sort). Begin first; Mark with the rows in their order before
    // the sort writes each row's field as the sort leaves it, one progress step a row, and
    // notes what the field held; SetOrder with where each row came from: order[i] is the
    // position before the sort of the row now at i.
    void Begin(RigaList& rows);
    void Mark(const std::vector<TipoRiga*>& rows);
    void SetOrder(std::vector<u32> order);

    // Undo: the rows in their order before the sort, their field and the list's mark of a
    // saved order as they were then. Redo: the sort's writes and its order again, on the rows
    // as they were before it. Each steps the progress twice per row; false, and nothing
    // changes, when the list does not fit (Fits).
    bool TakeBack(RigaList& rows) const;
    bool DoAgain(RigaList& rows) const;
    // The list holds the sort's number of rows.
    bool Fits(const RigaList& rows) const;

private:
    static constexpr u32 kWholeRecord = 0xFFFFFFFEu;
    // One record of a row as it was where the sort changed it: the field's units and its
    // ordinal among the record's fields, or (ordinal kWholeRecord) the whole record, kept
    // where InsertField could not put the field back exactly.
    struct Campo {
        u32 row;
        u32 ordinal;
        u32 from;  // the first unit in m_units, or the record's index in m_records
        u32 units;
        bool entered;  // the row's entered texts, else its values
    };
    void Note(const ContCampo& record, u32 row, bool entered);
    void Write(TipoRiga& row, u32 position) const;
    // Row at's records as they were; next walks m_fields, which is in row order.
    void Restore(TipoRiga& row, u32 at, const Campo*& next, const Campo* end) const;

    bool m_save;
    bool m_keep;
    bool m_savedBefore = false;  // the list's mark of a saved order before the sort
    std::vector<u32> m_order;
    std::vector<Campo> m_fields;
    std::vector<WChar> m_units;
    std::vector<std::unique_ptr<ContCampo>> m_records;
};
