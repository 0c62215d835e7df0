// A list of field records that owns copies of them.
#pragma once
#include "base/lock.h"
#include "base/navigator.h"
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "tables/strurighesort.h"

using ContCampoLock = LockDi<ContCampo>;
using ContCampoCreator = CreatorDi<ContCampo>;

class ListaContCampo : public ListaDi<ContCampo> {
public:
    ListaContCampo() = default;
    ListaContCampo(const ListaContCampo& from);
    ListaContCampo& operator=(const ListaContCampo& from) {
        CopyFrom(from);
        return *this;
    }
    ~ListaContCampo();

    void CopyFrom(const ListaContCampo& from);
    void Add(const ContCampo& record);
    bool GetAt(int index, ContCampo& out) const;
    int FindByField(int tag, const CStringA& text) const;
    // The smallest text of the field, the empty text when nothing is below "999999999"; a
    // considered record that lacks the field makes it empty.
    CStringA MinFieldText(int tag, bool includeEmptyRecords) const;
    CStringA MaxFieldText(int tag) const;

    void Sort(const StruRigheSort& order);
    void SortByTag3(bool ascending);

    // Walks the records in order, without copying them, while fn answers true.
    template <class Fn> void ForEachRecord(Fn fn) const {
        Ring ring(*this);
        for (bool on = ring.First(); on; on = ring.Next()) {
            ContCampoLock record(ring);
            if (record != nullptr && !fn(static_cast<const ContCampo&>(*record))) return;
        }
    }

private:
    // The untyped form serves the container machinery; callers use the typed one.
    using ListContainer::Add;
};

