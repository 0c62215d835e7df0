// The container library: containers own their elements and their nodes; everything else
// reaches elements through navigators, access objects and creators (navigator.h, lock.h).
// One thread only: a "lock" pins an element against removal, it never excludes anyone.
#pragma once
#include "base/node.h"
#include "base/slotpool.h"
#include "platform/core.h"

#include <cstddef>
#include <type_traits>
#include <vector>

class Navigator;

using ForEachFn = void (*)(void* element, void* context);

class Container {
public:
    static constexpr u32 kNoPosition = 0xFFFFFFFFu;

    Container() = default;
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    virtual ~Container();

    virtual Node* GetRoot() const = 0;
    virtual Node* GetFirst() const { return GetRoot(); }
    virtual Node* GetLast() const { return GetRoot(); }
    // Subclasses link the element first, then call the base, which counts it.
    virtual void Add(void* element, const void* keySource);
    virtual bool InsertAt(void* element, const void* keySource, u32 index);
    // False, and nothing changes, while an access object pins the node.
    virtual bool Remove(Node* node);
    // All or nothing: false, with every element still in place, while any element is pinned.
    virtual bool RemoveAll();
    virtual void ForEach(ForEachFn fn, void* context) = 0;

    template <class F>
    void ForEachElement(F&& fn) {
        ForEach([](void* e, void* c) { (*static_cast<std::remove_reference_t<F>*>(c))(e); }, &fn);
    }

    u32 Count() const { return m_count; }
    void* GetOwner() const { return m_owner; }

    // Any number of navigators may be registered; each is moved off a node being removed.
    void RegisterNavigator(Navigator* nav);
    void UnregisterNavigator(Navigator* nav);

    // Raw storage of an element, taken by a creator and given back by the container when
    // the element goes; null when it cannot be had.
    virtual void* NewElementStorage(std::size_t size) noexcept;
    virtual void FreeElementStorage(void* block) noexcept;

protected:
    // Runs the element's destructor; the container frees its storage afterwards.
    virtual void DestroyElement(void* element) = 0;
    virtual bool AnyPinned() const = 0;

    // Steps shared by every container's removal: refuse a pinned or empty node, move the
    // navigators, destroy and free the element, count it out. pos is the node's position
    // in a sequential container (kNoPosition otherwise), so that rings keep true indexes.
    bool RemoveProtocol(Node* node, u32 pos);
    bool HasNavigators() const { return m_navigatori != nullptr; }
    // A new element now stands at pos: rings at or after it shift up by one.
    void NotifyInserted(u32 pos);

    void* m_owner = nullptr;
    u32 m_count = 0;

private:
    Navigator* m_navigatori = nullptr;  // intrusive list through the navigators themselves
};

class SeqContainer : public Container {
public:
    void ForEach(ForEachFn fn, void* context) override;
    // The node at a 0-based position, null beyond the end; walks from the nearer end.
    virtual SeqNode* NodeAt(u32 index);
    // Node hops taken by positional look-ups so far; shows what positioning costs.
    u64 WalkSteps() const { return m_passi; }

protected:
    u64 m_passi = 0;
};

// Doubly linked list. Beside the links it keeps a lazily filled index of node pointers by
// position, valid up to a prefix, and remembers the last node reached by walking, so that
// positional access on long lists stays cheap: a list change only shortens the valid prefix.
// Its nodes, and the elements of a typed list, live in blocks of the list's own (SlotPool).
class ListContainer : public SeqContainer {
public:
    ListContainer() = default;
    ~ListContainer() override;

    void* NewElementStorage(std::size_t size) noexcept override;
    void FreeElementStorage(void* block) noexcept override;
    // The blocks the list's nodes and elements live in; none once it is empty.
    std::size_t StorageBlocks() const { return m_nodi.Blocks() + m_elementi.Blocks(); }
    // About to receive that many elements: the next blocks take them all.
    void ExpectElements(u32 count) noexcept {
        m_nodi.Expect(count);
        m_elementi.Expect(count);
    }

    Node* GetRoot() const override { return m_primo; }
    Node* GetLast() const override { return m_ultimo; }
    void Add(void* element, const void* keySource) override;
    bool InsertAt(void* element, const void* keySource, u32 index) override;
    bool Remove(Node* node) override;
    // Without a navigator to move, the nodes go in one walk instead of one removal each.
    bool RemoveAll() override;
    SeqNode* NodeAt(u32 index) override;
    // Access by position that walks nothing and writes nothing, so that several threads may
    // use it at once while the list does not change: CompleteIndex first, on the list's own
    // thread, then ElementAt until the list changes.
    void CompleteIndex();
    void* ElementAt(u32 index) const { return m_indice[index]->GetElement(); }

protected:
    // Elements of this size come from the list's blocks; others from the general allocator.
    explicit ListContainer(std::size_t elementSize) : m_elementi(elementSize) {}
    bool AnyPinned() const override;
    // Moves every node of from, in order, to the end of this list, with the blocks they and
    // their elements live in: nothing is copied or allocated again. Refused (false, nothing
    // moved) while from has a pinned element or a navigator. The caller sees to it that both
    // lists hold elements of one type.
    bool TakeAllFrom(ListContainer& from);
    // Whether this list's nodes may go to another list at once: none pinned, no navigator.
    bool CanHandOver() const { return !HasNavigators() && !AnyPinned(); }
    // Each list takes the other's nodes and the blocks they and their elements live in, at
    // once, whatever their number. Both lists can hand over and hold elements of one type.
    void SwapNodes(ListContainer& other) noexcept;

private:
    ListNode* NewNode(void* element);
    void DeleteNode(ListNode* node) noexcept;
    // An emptied list gives its blocks back.
    void ReleaseBlocksIfEmpty() noexcept;
    void LinkAtEnd(ListNode* node);
    ListNode* ExtendIndexTo(u32 index);         // fills the prefix up to index
    u32 PositionOf(ListNode* node);             // kNoPosition: not in this list
    void Shorten(u32 pos);                      // entries from pos on are stale

    ListNode* m_primo = nullptr;
    ListNode* m_ultimo = nullptr;
    std::vector<ListNode*> m_indice;  // one entry per element; entries from m_validi on are stale
    u32 m_validi = 0;
    ListNode* m_dito = nullptr;        // last node reached by walking outside the prefix
    u32 m_posDito = 0;
    SlotPool m_nodi{sizeof(ListNode)};
    SlotPool m_elementi{0};
    std::vector<void*> m_altrove;  // elements of another size, from the general allocator
};

// Sequential container over one array of node pointers. The nodes themselves stay where
// they are, so access objects and navigators keep valid pointers when the array grows or
// its elements shift.
class ArrayContainer : public SeqContainer {
public:
    explicit ArrayContainer(u32 capacity = 16);
    ~ArrayContainer() override;

    Node* GetRoot() const override { return m_nodi.empty() ? nullptr : m_nodi.front(); }
    Node* GetLast() const override { return m_nodi.empty() ? nullptr : m_nodi.back(); }
    void Add(void* element, const void* keySource) override;
    bool InsertAt(void* element, const void* keySource, u32 index) override;
    bool Remove(Node* node) override;
    SeqNode* NodeAt(u32 index) override;

    u32 Capacity() const { return m_capacita; }
    bool Grow(u32 newCapacity);

protected:
    bool AnyPinned() const override;

private:
    friend class ArrayNode;
    void Renumber(u32 from);
    bool MakeRoom();

    std::vector<ArrayNode*> m_nodi;
    u32 m_capacita;
};
