/*
 * Implements a list that holds its own copies of texts. Assign empties the list and adds the
 * other's texts one by one; Add builds the copy in place and then commits it.
 */
#include "tables/listacstring.h"


ListaCString::ListaCString(const ListaCString& from) : ListaDi<CStringA>() { Assign(from); }

ListaCString::~ListaCString() { RemoveAll(); }

ListaCString& ListaCString::Assign(const ListaCString& from) {
    // Emptying the list first would lose the texts on self-assignment.
    if (&from == this) return *this;
    RemoveAll();
    Ring ring(from);
    for (bool on = ring.First(); on; on = ring.Next()) {
        CStringLock text(ring);
        if (text != nullptr) Add(*text);
    }
    return *this;
}

void ListaCString::Add(const CStringA& text) {
    CStringCreator creator(*this);
    new (creator) CStringA(text);
    creator.Commit();
}

void ListaCString::Remove(const CStringA& text) {
    Ring ring(*this);
    bool on = ring.First();
    while (on) {
        bool equal = false;
        {
            // The lock ends with this scope, before RemoveCurrent takes the element away.
            CStringLock item(ring);
            equal = item != nullptr && *item == text;
        }
        if (equal && ring.RemoveCurrent())
            on = ring.IsValid();
        else
            on = ring.Next();
    }
}
