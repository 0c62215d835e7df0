// The hash index from key text to row index that a table keeps over its key column.
#pragma once
#include "base/hashtable.h"
#include "base/lock.h"
#include "base/navigator.h"
#include "base/cstringa.h"
#include "platform/core.h"

class RigaList;

struct TipoChiave {
    TipoChiave(const CStringA& k, i32 r) : key(k), row(r) {}
    CStringA key;  // first member: the entry is its own key
    i32 row;       // -1 marks an entry that a rebuild has not yet confirmed
};

class TipoChiaviContainer : public HashTable {
public:
    static constexpr u32 kBuckets = 101;

    TipoChiaviContainer();
    ~TipoChiaviContainer();
    TipoChiaviContainer(const TipoChiaviContainer&) = delete;
    TipoChiaviContainer& operator=(const TipoChiaviContainer&) = delete;

    // False, and nothing added, when the key already has an entry.
    bool AddKey(const CStringA& key, int row);
    void MarkAllStale();
    void RemoveStale();

    // The row of the key; false when the index has no entry for it.
    bool FindRow(const CStringA& key, int& row) const;
    // Brings the index up to date with the rows: the first row holding a key wins, entries of
    // keys that survive keep their objects, the others go.
    void Rebuild(const RigaList& rows, int keyField);

protected:
    void DestroyElement(void* element) override;

public:
    static const void* GetEntryKey(const void* element);
    static int CompareKeys(const void* a, const void* b);
    static u32 HashKey(const void* key);
};

using TipoChiaveLock = LockDi<TipoChiave>;
using TipoChiaveCreator = CreatorDi<TipoChiave>;
