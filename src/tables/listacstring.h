// A list of texts that owns copies of them.
#pragma once
#include "base/lock.h"
#include "base/navigator.h"
#include "base/cstringa.h"

class ListaCString : public ListaDi<CStringA> {
public:
    ListaCString() = default;
    ListaCString(const ListaCString& from);
    ListaCString& operator=(const ListaCString& from) { return Assign(from); }
    ~ListaCString();

    ListaCString& Assign(const ListaCString& from);
    void Add(const CStringA& text);
    // Removes every text equal to text, in one walk.
    void Remove(const CStringA& text);

private:
    // The untyped forms serve the container machinery; callers use the typed ones.
    using ListContainer::Add;
    using ListContainer::Remove;
};

using CStringLock = LockDi<CStringA>;
using CStringCreator = CreatorDi<CStringA>;
