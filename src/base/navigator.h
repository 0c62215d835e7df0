// Iterators of the container library. They register with their container, which moves
// them off a node being removed, so that walking and removing can be mixed freely.
#pragma once
#include "base/container.h"

class KeyContainer;

class Navigator {
public:
    explicit Navigator(Container& container);
    // Walks and pins (bookkeeping only) but never removes: RemoveCurrent answers false.
    explicit Navigator(const Container& container);
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    bool IsValid() const { return m_current != nullptr; }
    Container* GetContainer() const { return m_container; }
    void* GetElement() const { return m_current ? m_current->GetElement() : nullptr; }
    Node* GetCurrentNode() const { return m_current; }

    bool First();
    bool Last();
    void Invalidate() { m_current = nullptr; }
    // On success the navigator already stands on the following element.
    bool RemoveCurrent();

    // Called by the container while it removes or inserts a node.
    void OnNodeRemoved(Node* removed, u32 pos);
    void OnNodeInserted(u32 pos);

protected:
    Container* m_container;
    Node* m_current = nullptr;
    u32 m_index = 0;           // kept by rings
    bool m_posizionale = false;  // true for rings: their index follows list changes
    bool m_soloLettura = false;  // made on a const container

private:
    friend class Container;
    Navigator* m_prossimo = nullptr;
    Navigator* m_precedente = nullptr;
};

// Positional walk over a sequential container.
class Ring : public Navigator {
public:
    explicit Ring(SeqContainer& container);
    explicit Ring(const SeqContainer& container);

    bool First();
    bool Last();
    bool Next();
    bool Prev();
    bool Goto(u32 index);
    u32 GetIndex() const { return m_index; }

protected:
    SeqContainer* Seq() const { return static_cast<SeqContainer*>(m_container); }
};

// A ring that shows the node it stands on, for the sort that swaps element pointers.
class MioRing : public Ring {
public:
    using Ring::Ring;
    SeqNode* GetNode() const { return static_cast<SeqNode*>(m_current); }
};

// Keyed walk over a key container: by key, or all entries in bucket and chain order.
class Table : public Navigator {
public:
    explicit Table(KeyContainer& container);
    explicit Table(const KeyContainer& container);

    bool Find(const void* key);
    bool Next();
};
