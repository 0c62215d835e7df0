/*
 * Walks a container by holding a current node and, for rings, an index that has to match it.
 * Construction registers the navigator with its container and destruction takes it off again; in
 * between, OnNodeRemoved and OnNodeInserted correct node and index as the contents change. A null
 * current node means "not started" or "run off the end", and Next then begins again at the first
 * element, a ring's Prev at the last.
 */
#include "base/navigator.h"

#include "base/hashtable.h"

// ---- Navigator -------------------------------------------------------------------------

Navigator::Navigator(Container& container) : m_container(&container) {
    container.RegisterNavigator(this);
}

// Registration and positioning are the container's bookkeeping, not its content, so a
// const container can be walked; removal stays refused.
Navigator::Navigator(const Container& container) : Navigator(const_cast<Container&>(container)) {
    m_soloLettura = true;
}

Navigator::~Navigator() {
    if (m_container) m_container->UnregisterNavigator(this);
}

bool Navigator::First() {
    m_current = m_container ? m_container->GetFirst() : nullptr;
    return m_current != nullptr;
}

bool Navigator::Last() {
    m_current = m_container ? m_container->GetLast() : nullptr;
    return m_current != nullptr;
}

bool Navigator::RemoveCurrent() {
    if (m_current == nullptr || m_container == nullptr || m_soloLettura) return false;
    // m_current is not touched here: it moves through OnNodeRemoved, which the container calls
    // during Remove.
    return m_container->Remove(m_current);
}

void Navigator::OnNodeRemoved(Node* removed, u32 pos) {
    if (removed == nullptr || m_current == nullptr) return;
    // Must be read before the next line replaces m_current. With the node at position 2 removed, a
    // ring at index 4 goes to 3, while a ring at 2 stays at 2.
    bool onRemoved = m_current == removed;
    m_current = removed->SuccessorOnRemove(m_current);
    // A ring on the removed node now stands on its successor at the same index; one
    // further on keeps its element, which has moved one place down.
    if (!onRemoved && m_posizionale && pos != Container::kNoPosition && m_index > pos) --m_index;
}

void Navigator::OnNodeInserted(u32 pos) {
    // An insertion at the ring's own index pushes its element up too: at index 3, inserting at 3
    // gives 4, inserting at 4 leaves 3.
    if (m_current && m_posizionale && m_index >= pos) ++m_index;
}

// ---- Ring ------------------------------------------------------------------------------

Ring::Ring(SeqContainer& container) : Navigator(container) { m_posizionale = true; }

Ring::Ring(const SeqContainer& container) : Navigator(container) { m_posizionale = true; }

bool Ring::First() {
    m_index = 0;
    return Navigator::First();
}

bool Ring::Last() {
    bool ok = Navigator::Last();
    // An empty container gives 0, since Count() - 1 would wrap around in unsigned arithmetic.
    m_index = m_container && m_container->Count() ? m_container->Count() - 1 : 0;
    return ok;
}

bool Ring::Next() {
    if (m_current == nullptr) return First();
    ++m_index;
    // Past the end the index stays equal to Count(), and the next call resets it through First.
    if (m_index >= m_container->Count()) {
        Invalidate();
        return false;
    }
    m_current = static_cast<SeqNode*>(m_current)->Forward(1);
    return m_current != nullptr;
}

bool Ring::Prev() {
    if (m_current == nullptr) return Last();
    if (m_index == 0) {
        Invalidate();
        return false;
    }
    --m_index;
    m_current = static_cast<SeqNode*>(m_current)->Back(1);
    return m_current != nullptr;
}

bool Ring::Goto(u32 index) {
    if (m_container == nullptr) return false;
    u32 count = m_container->Count();
    if (index >= count) {
        Invalidate();  // the stored index stays as it was
        return false;
    }
    // Both ends go through First and Last, which set the index themselves.
    if (index == 0) return First();
    if (index == count - 1) return Last();
    m_current = Seq()->NodeAt(index);
    if (m_current == nullptr) return false;
    m_index = index;
    return true;
}

// ---- Table -----------------------------------------------------------------------------

Table::Table(KeyContainer& container) : Navigator(container) {}

Table::Table(const KeyContainer& container) : Navigator(container) {}

bool Table::Find(const void* key) {
    KeyNode* root = m_container ? static_cast<KeyNode*>(m_container->GetRoot()) : nullptr;
    m_current = root ? root->Find(key) : nullptr;
    return m_current != nullptr;
}

bool Table::Next() {
    if (m_current == nullptr) return First();
    // This step crosses from one key to the next, so a walk begun with Find is not confined to the
    // key it found.
    m_current = static_cast<KeyNode*>(m_current)->NextInOrder();
    return m_current != nullptr;
}
