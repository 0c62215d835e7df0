// A list of texts that owns copies of them.
#pragma once
#include "base/containers.h"
#include "base/cstringa.h"

#include <new>

class ListaCString : public ListContainer {
public:
    ListaCString() = default;
    ListaCString(const ListaCString& from);
    ListaCString& operator=(const ListaCString& from) { return Assign(from); }
    ~ListaCString();

    void DestroyElement(void* element) override;

    ListaCString& Assign(const ListaCString& from);
    void Add(const CStringA& text);
    // Removes every text equal to text, in one walk.
    void Remove(const CStringA& text);
};

class CStringLock : public Lock {
public:
    explicit CStringLock(Navigator& at) : Lock(at) {}
    CStringA* operator->() const { return static_cast<CStringA*>(GetElement()); }
    operator CStringA*() const { return static_cast<CStringA*>(GetElement()); }
};

class CStringCreator : public Creator {
public:
    explicit CStringCreator(ListaCString& list) : Creator(list) {}
};

inline void* operator new(size_t size, CStringCreator& creator) { return creator.Create(size); }
inline void operator delete(void*, CStringCreator&) noexcept {}
