/*
 * Maps each key text to one row index and refreshes that map by mark and sweep, so entries whose
 * keys survive stay in place. Rebuild marks every entry with row -1, gives each key found in the
 * rows its first row or a new entry, and then removes what is still marked. Searches and walks use
 * a Table cursor over the container, and an entry's row is reached through a TipoChiaveLock on
 * that cursor.
 */
#include "tables/tipochiavicontainer.h"

#include "tables/rigalist.h"

TipoChiaviContainer::TipoChiaviContainer()
    : HashTable(&TipoChiaviContainer::GetEntryKey, &TipoChiaviContainer::CompareKeys,
                &TipoChiaviContainer::HashKey, kBuckets) {}

// Emptied here because virtual calls made from the base destructor no longer reach this class's
// DestroyElement.
TipoChiaviContainer::~TipoChiaviContainer() { RemoveAll(); }

void TipoChiaviContainer::DestroyElement(void* element) {
    // Ends the object that AddKey built by placement new; the memory itself is not freed here.
    static_cast<TipoChiave*>(element)->~TipoChiave();
}

const void* TipoChiaviContainer::GetEntryKey(const void* element) {
    return &static_cast<const TipoChiave*>(element)->key;
}

// The index only asks whether two keys are the same, and the text rule calls two keys the same
// only when their bytes are: comparing the bytes answers that without the rule's three passes.
int TipoChiaviContainer::CompareKeys(const void* a, const void* b) {
    return static_cast<const CStringA*>(a)->View().compare(static_cast<const CStringA*>(b)->View());
}

u32 TipoChiaviContainer::HashKey(const void* key) {
    const CStringA& text = *static_cast<const CStringA*>(key);
    return text.HasText() ? HashString(text.CStr()) : 0;
}

bool TipoChiaviContainer::AddKey(const CStringA& key, int row) {
    Table table(*this);
    if (table.Find(&key)) return false;
    TipoChiaveCreator creator(*this);
    new (creator) TipoChiave(key, row);
    creator.Commit();
    return true;
}

void TipoChiaviContainer::MarkAllStale() {
    Table table(*this);
    for (bool on = table.First(); on; on = table.Next()) {
        TipoChiaveLock entry(table);
        if (entry != nullptr) entry->row = -1;
    }
}

// Starting over revisits entries already kept, but the loop still ends, since each restart follows
// a removal.
void TipoChiaviContainer::RemoveStale() {
    Table table(*this);
    bool on = table.First();
    while (on) {
        // The inner block releases the lock before the table moves on or removes the entry.
        bool stale = false;
        {
            TipoChiaveLock entry(table);
            stale = entry != nullptr && entry->row == -1;
        }
        if (!stale) {
            on = table.Next();
        } else if (table.RemoveCurrent()) {
            // The table moved to the next entry with the same key, if any; otherwise start over.
            on = table.IsValid() || table.First();
        } else {
            on = table.Next();
        }
    }
}

// On false, row keeps the caller's value.
bool TipoChiaviContainer::FindRow(const CStringA& key, int& row) const {
    Table table(*this);
    if (!table.Find(&key)) return false;
    TipoChiaveLock entry(table);
    if (entry == nullptr) return false;
    row = entry->row;
    return true;
}

// With old entries A and C and rows A, B, A, entry A gets 0, B is added with 1, the second A finds
// row 0 instead of -1 and changes nothing, and C goes.
void TipoChiaviContainer::Rebuild(const RigaList& rows, int keyField) {
    MarkAllStale();
    CStringA key;
    Ring ring(rows);
    int index = 0;
    for (bool on = ring.First(); on; on = ring.Next(), ++index) {
        {
            const TipoRiga* row = static_cast<const TipoRiga*>(ring.GetElement());
            // Skipped rows still advance index, so later keys keep their true row positions.
            if (row == nullptr) continue;
            row->GetFieldText(keyField, key);
        }
        if (!key.HasText()) continue;
        Table table(*this);
        if (table.Find(&key)) {
            TipoChiaveLock entry(table);
            if (entry != nullptr && entry->row == -1) entry->row = index;
        } else {
            AddKey(key, index);
        }
    }
    RemoveStale();
}
