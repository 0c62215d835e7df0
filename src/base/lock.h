// Access objects and creators. An access object pins the node of the element it publishes,
// so the element cannot be removed while it is in use; a creator hands out raw storage in
// which the caller constructs an element, and gives the element to its container.
#pragma once
#include "base/container.h"

#include <cstddef>

class Navigator;

class Lock {
public:
    explicit Lock(const Navigator& nav);
    Lock(void* owner, void* element);
    ~Lock() { Release(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void* Acquire();
    void Release();
    bool IsValid() const { return m_pubblicato != nullptr; }
    void* GetElement() const { return m_pubblicato; }
    void* GetOwner() const { return m_owner; }

protected:
    void* m_owner;
    void* m_elemento;
    Node* m_nodo = nullptr;
    void* m_pubblicato = nullptr;
    bool m_fissato = false;  // a second Acquire must not pin twice
};

// Publishes an element without a node; used while the library calls element callbacks.
class NakedLock : public Lock {
public:
    NakedLock(void* owner, void* element) : Lock(owner, element) {}
};

class Creator : public Lock {
public:
    explicit Creator(Container& target);
    ~Creator();

    // Commits a pending element, then returns a new raw block of size bytes (null when
    // the allocation fails); the caller constructs the element in it.
    void* Create(std::size_t size);
    void Commit();
    // Commits the pending element at a position instead of the end.
    bool InsertAt(u32 index);
    bool HasPending() const { return m_elemento != nullptr; }

private:
    Container* m_target;
};

// Element construction in a creator's block: new (creator) T(...).
void* operator new(std::size_t size, Creator& creator) noexcept;
void operator delete(void* block, Creator& creator) noexcept;

// The typed forms every element type kept in a container has: an access object
// (`XxxLock`), a creator (`XxxCreator`) and the list that destroys its elements.
// LockDi<const T> reads an element of a list walked through a const reference.
template <class T>
class LockDi : public Lock {
public:
    explicit LockDi(const Navigator& nav) : Lock(nav) {}
    T* Get() const { return static_cast<T*>(GetElement()); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
};

template <class T>
class CreatorDi : public Creator {
public:
    explicit CreatorDi(Container& target) : Creator(target) {}
};

template <class T>
class ListaDi : public ListContainer {
public:
    ListaDi() : ListContainer(sizeof(T)) {}
    ~ListaDi() override { RemoveAll(); }

    // Moves every element of from to the end of this list without copying it; from ends
    // empty. False, and nothing moves, while from has a pinned element or a navigator.
    bool TakeAll(ListaDi& from) { return TakeAllFrom(from); }

protected:
    void DestroyElement(void* element) override { static_cast<T*>(element)->~T(); }
};
