/*
 * Adds, removes and finds elements for a linked list and an array of node pointers, on top of
 * steps they share. Removals here, except the list's quick RemoveAll, pass through RemoveProtocol,
 * which moves the navigators and destroys the element while the node is still linked; the subclass
 * then takes the node out. On adding, the base counts last, so m_count is the position of an
 * element being appended. The list answers positions from an index of which the first m_validi
 * entries hold; changes cut that prefix back and look-ups fill it again.
 */
#include "base/container.h"

#include "base/lock.h"
#include "base/navigator.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

// ---- Container -------------------------------------------------------------------------

Container::~Container() {
    // Navigators must end first; one that outlives its container is left harmless.
    while (m_navigatori) {
        Navigator* nav = m_navigatori;
        // Unregistering the head moves m_navigatori on to the next navigator, which is what ends
        // this loop.
        UnregisterNavigator(nav);
        nav->m_container = nullptr;
        nav->m_current = nullptr;
    }
}

void Container::Add(void*, const void*) { ++m_count; }

bool Container::InsertAt(void* element, const void* keySource, u32) {
    Add(element, keySource);
    return true;
}

bool Container::Remove(Node* node) { return RemoveProtocol(node, kNoPosition); }

bool Container::RemoveAll() {
    // Pins are looked for before the first removal, since a pinned element met halfway would leave
    // the container partly emptied.
    if (AnyPinned()) return false;
    while (m_count != 0) {
        Node* last = GetLast();
        if (last == nullptr || !Remove(last)) return false;
    }
    return true;
}

void Container::RegisterNavigator(Navigator* nav) {
    if (nav == nullptr) return;
    nav->m_precedente = nullptr;
    nav->m_prossimo = m_navigatori;
    if (m_navigatori) m_navigatori->m_precedente = nav;
    m_navigatori = nav;
}

void Container::UnregisterNavigator(Navigator* nav) {
    if (nav == nullptr) return;
    // Only the head has no predecessor, so a navigator without one that is not the head is not in
    // the list. Both links are cleared on leaving, which makes a second call for the same
    // navigator do nothing.
    if (nav->m_precedente) {
        nav->m_precedente->m_prossimo = nav->m_prossimo;
    } else if (m_navigatori == nav) {
        m_navigatori = nav->m_prossimo;
    } else {
        return;  // not registered here
    }
    if (nav->m_prossimo) nav->m_prossimo->m_precedente = nav->m_precedente;
    nav->m_prossimo = nav->m_precedente = nullptr;
}

void* Container::NewElementStorage(std::size_t size) noexcept {
    // malloc(0) may return null, which a caller would take for a failure, so an empty request asks
    // for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void Container::FreeElementStorage(void* block) noexcept { std::free(block); }

bool Container::RemoveProtocol(Node* node, u32 pos) {
    if (node == nullptr || node->IsLocked()) return false;
    void* element = node->GetElement();
    // Checked before the navigators move, so a refused removal changes nothing at all.
    if (element == nullptr) return false;
    // Each navigator is told while the node is still linked and its element still alive. The next
    // pointer is read after the call, so a handler must not unregister its navigator here: its
    // cleared link would end the loop early.
    for (Navigator* nav = m_navigatori; nav; nav = nav->m_prossimo) nav->OnNodeRemoved(node, pos);
    {
        NakedLock guard(m_owner, element);
        DestroyElement(element);
    }
    // The node lets go of the element before the block is freed, so it never holds a dangling
    // pointer. The node itself stays in the container until the caller unlinks it.
    node->SetElement(nullptr);
    FreeElementStorage(element);
    --m_count;
    return true;
}

void Container::NotifyInserted(u32 pos) {
    for (Navigator* nav = m_navigatori; nav; nav = nav->m_prossimo) nav->OnNodeInserted(pos);
}

// ---- SeqContainer ----------------------------------------------------------------------

void SeqContainer::ForEach(ForEachFn fn, void* context) {
    SeqNode* node = static_cast<SeqNode*>(GetFirst());
    while (node && node->GetElement()) {
        node->AddLock();  // fn cannot remove the element it is given
        {
            NakedLock lock(m_owner, node->GetElement());
            fn(lock.GetElement(), context);
        }
        // The successor is read only after fn has run, because fn may remove or insert elements
        // behind this one; the pin keeps the current node in place until then.
        SeqNode* next = node->Forward(1);
        node->ReleaseLock();
        node = next;
    }
}

SeqNode* SeqContainer::NodeAt(u32 index) {
    if (index >= m_count) return nullptr;
    // With 10 elements, index 7 has back = 2 and is reached by two hops from the last node; index
    // 3 has back = 6 and takes three hops from the first.
    u32 back = m_count - 1 - index;
    if (back < index) {
        SeqNode* node = static_cast<SeqNode*>(GetLast());
        m_passi += back;
        return node && back ? node->Back(back) : node;
    }
    SeqNode* node = static_cast<SeqNode*>(GetFirst());
    m_passi += index;
    return node && index ? node->Forward(index) : node;
}

// ---- ListContainer ---------------------------------------------------------------------

// Typed lists have removed their elements; what is left was pinned past its time, and goes
// with the list's blocks.
ListContainer::~ListContainer() {
    // These blocks came from malloc one by one and belong to no pool, so each needs its own free.
    // No element destructor runs here.
    for (void* element : m_altrove) std::free(element);
}

ListNode* ListContainer::NewNode(void* element) {
    void* slot = m_nodi.Take();
    // The callers have no way to report a missing node, so running out of memory leaves as an
    // exception.
    if (slot == nullptr) throw std::bad_alloc();
    return new (slot) ListNode(element);
}

void ListContainer::DeleteNode(ListNode* node) noexcept {
    node->~ListNode();
    m_nodi.Give(node);
}

void* ListContainer::NewElementStorage(std::size_t size) noexcept {
    // A slot size of 0 means that no element size was given, and all storage then comes from the
    // base. With slots of 48 bytes, a request for 40 takes a whole slot, while one for 64 goes to
    // malloc and is noted in m_altrove, so that FreeElementStorage can tell the two kinds apart.
    if (m_elementi.SlotSize() == 0) return Container::NewElementStorage(size);
    if (size != 0 && size <= m_elementi.SlotSize()) return m_elementi.Take();
    void* block = Container::NewElementStorage(size);
    if (block == nullptr) return nullptr;
    try {
        // push_back may throw and this method is noexcept, so the exception is caught and the
        // unrecorded block freed before null is returned.
        m_altrove.push_back(block);
    } catch (...) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void ListContainer::FreeElementStorage(void* block) noexcept {
    if (m_elementi.SlotSize() == 0) {
        Container::FreeElementStorage(block);
        return;
    }
    if (block == nullptr) return;
    if (!m_altrove.empty()) {
        // A block found here came from malloc and must not go to the pool. Its entry is
        // overwritten by the last one, since the order of m_altrove has no meaning.
        auto it = std::find(m_altrove.begin(), m_altrove.end(), block);
        if (it != m_altrove.end()) {
            *it = m_altrove.back();
            m_altrove.pop_back();
            std::free(block);
            return;
        }
    }
    m_elementi.Give(block);
}

void ListContainer::ReleaseBlocksIfEmpty() noexcept {
    if (m_count != 0) return;
    m_nodi.ReleaseIfUnused();
    m_elementi.ReleaseIfUnused();
}

void ListContainer::CompleteIndex() {
    // The check for an empty list keeps m_count - 1 from wrapping. Afterwards the prefix covers
    // the whole list, which ElementAt relies on because it checks nothing.
    if (m_count != 0 && m_validi < m_count) ExtendIndexTo(m_count - 1);
}

void ListContainer::LinkAtEnd(ListNode* node) {
    node->m_prev = m_ultimo;
    node->m_next = nullptr;
    if (m_ultimo) m_ultimo->m_next = node; else m_primo = node;
    m_ultimo = node;
    // The node extends the prefix only if the prefix was complete. With 5 elements all valid it
    // gets position 5 and m_validi becomes 6; with 3 valid it waits outside, since entries 3 and 4
    // are still unknown. Either way the index grows by one entry, and the caller must raise
    // m_count after this call, not before.
    if (m_validi == m_count) {
        node->m_pos = m_count;
        ++m_validi;
    }
    m_indice.push_back(node);
}

void ListContainer::Add(void* element, const void* keySource) {
    LinkAtEnd(NewNode(element));
    Container::Add(element, keySource);
}

bool ListContainer::InsertAt(void* element, const void* keySource, u32 index) {
    // Appending shifts no element, so this path sends no notice to the navigators.
    if (m_count == 0 || index >= m_count) {
        Add(element, keySource);
        return true;
    }
    ListNode* node = NewNode(element);
    if (index == 0) {
        node->m_next = m_primo;
        m_primo->m_prev = node;
        m_primo = node;
    } else {
        ListNode* before = static_cast<ListNode*>(NodeAt(index - 1));
        ListNode* after = before->m_next;
        before->LinkAfter(node);
        if (after) after->m_prev = node;
    }
    // The null only keeps the index as long as the list. It is never read, because Shorten ends
    // the prefix at or before index and ExtendIndexTo writes an entry before the prefix covers it.
    m_indice.push_back(nullptr);
    Shorten(index);
    Container::Add(element, keySource);
    NotifyInserted(index);
    return true;
}

bool ListContainer::Remove(Node* base) {
    ListNode* node = static_cast<ListNode*>(base);
    if (node == nullptr || node->IsLocked() || node->GetElement() == nullptr) return false;
    // The position is needed before anything changes, as the navigators are told it; the search
    // also turns away a node of another list.
    u32 pos = PositionOf(node);
    if (pos == kNoPosition) return false;
    if (!RemoveProtocol(node, pos)) return false;
    // Both ends are moved while the node's own links can still be read, that is, before Unlink.
    if (m_primo == node) m_primo = node->m_next;
    if (m_ultimo == node) m_ultimo = node->m_prev;
    node->Unlink();
    // Which entry is dropped does not matter, only the length does. Removing position 2 of 5 with
    // all entries valid leaves 4 entries and a prefix of 2; the entry that still names the deleted
    // node lies outside it.
    m_indice.pop_back();
    Shorten(pos);
    DeleteNode(node);
    ReleaseBlocksIfEmpty();
    return true;
}

bool ListContainer::RemoveAll() {
    // Navigators have to be moved off each node, which the quick walk below does not do.
    if (HasNavigators()) return Container::RemoveAll();
    if (AnyPinned()) return false;
    // From the last element back, as the removals one by one went.
    while (m_count != 0) {
        ListNode* node = m_ultimo;
        void* element = node != nullptr ? node->GetElement() : nullptr;
        if (element == nullptr) break;
        {
            NakedLock guard(m_owner, element);
            DestroyElement(element);
        }
        node->SetElement(nullptr);
        FreeElementStorage(element);
        m_ultimo = node->m_prev;
        if (m_ultimo != nullptr) m_ultimo->m_next = nullptr;
        else m_primo = nullptr;
        DeleteNode(node);
        --m_count;
    }
    ReleaseBlocksIfEmpty();
    // After a complete walk all of this comes to zero. If a node without an element stopped the
    // walk, the index, the prefix and the remembered node are cut to the elements that remain.
    m_indice.resize(m_count);
    m_validi = std::min(m_validi, m_count);
    if (m_dito != nullptr && m_posDito >= m_count) m_dito = nullptr;
    if (m_count != 0) return false;
    std::vector<ListNode*>().swap(m_indice);  // an emptied long list gives its index back
    return true;
}

bool ListContainer::TakeAllFrom(ListContainer& from) {
    if (&from == this || from.m_count == 0) return true;
    if (from.HasNavigators() || from.AnyPinned()) return false;
    // The pools are merged below, so their slots must be of one size.
    if (from.m_elementi.SlotSize() != m_elementi.SlotSize()) return false;
    // Grown as push_back grows it: a list that takes many lists in turn must not copy its
    // index each time.
    const std::size_t needed = static_cast<std::size_t>(m_count) + from.m_count;
    // With a capacity of 100 and 110 needed, 200 entries are reserved. Reserving before the loop
    // also keeps push_back from reallocating while nodes are half moved.
    if (needed > m_indice.capacity()) m_indice.reserve(std::max(needed, 2 * m_indice.capacity()));
    for (ListNode* node = from.m_primo; node != nullptr;) {
        // LinkAtEnd clears m_next, so the successor is saved first.
        ListNode* next = node->m_next;
        LinkAtEnd(node);
        // Called on the base, as ListContainer::Add would make a second node; it only counts,
        // after LinkAtEnd has used the old count as position.
        Container::Add(node->GetElement(), nullptr);
        node = next;
    }
    m_nodi.TakeOver(from.m_nodi);
    m_elementi.TakeOver(from.m_elementi);
    m_altrove.insert(m_altrove.end(), from.m_altrove.begin(), from.m_altrove.end());
    from.m_altrove.clear();
    from.m_primo = from.m_ultimo = nullptr;
    std::vector<ListNode*>().swap(from.m_indice);
    from.m_validi = 0;
    from.m_dito = nullptr;
    from.m_count = 0;
    return true;
}

// Owners, registered navigators and step counters stay where they are, which is why neither list
// may have a navigator.
void ListContainer::SwapNodes(ListContainer& other) noexcept {
    std::swap(m_primo, other.m_primo);
    std::swap(m_ultimo, other.m_ultimo);
    m_indice.swap(other.m_indice);
    std::swap(m_validi, other.m_validi);
    std::swap(m_dito, other.m_dito);
    std::swap(m_posDito, other.m_posDito);
    m_nodi.Swap(other.m_nodi);
    m_elementi.Swap(other.m_elementi);
    m_altrove.swap(other.m_altrove);
    std::swap(m_count, other.m_count);
}

void ListContainer::Shorten(u32 pos) {
    m_validi = std::min(m_validi, pos);
    if (m_dito && m_posDito >= pos) m_dito = nullptr;
}

// Needs index < m_count. With 3 valid entries and index 5 it starts from entry 2, makes three hops
// and leaves 6 valid; for an index already in the prefix the loop does not run.
ListNode* ListContainer::ExtendIndexTo(u32 index) {
    ListNode* node;
    if (m_validi == 0) {
        node = m_primo;
        node->m_pos = 0;
        m_indice[0] = node;
        m_validi = 1;
    } else {
        node = m_indice[m_validi - 1];
    }
    while (m_validi <= index) {
        node = node->m_next;
        ++m_passi;
        node->m_pos = m_validi;
        m_indice[m_validi++] = node;
    }
    return m_indice[index];
}

u32 ListContainer::PositionOf(ListNode* node) {
    // m_pos may be out of date after a change or stem from another list, so it counts only if it
    // lies in the prefix and the index entry there names this very node.
    if (node->m_pos < m_validi && m_indice[node->m_pos] == node) return node->m_pos;
    if (node == m_ultimo) return m_count - 1;
    if (node == m_dito) return m_posDito;
    // Beyond the valid prefix: extend it until the node turns up. Removing while walking
    // forward pays for this only once per node.
    while (m_validi < m_count) {
        if (ExtendIndexTo(m_validi) == node) return m_validi - 1;
    }
    return kNoPosition;
}

SeqNode* ListContainer::NodeAt(u32 index) {
    if (index >= m_count) return nullptr;
    if (index < m_validi) return m_indice[index];
    if (index == m_count - 1) return m_ultimo;
    // Three ways there: extend the index prefix, walk back from the last node, or walk from
    // the last node reached; the cheapest wins, extending on a tie since it pays later.
    u32 extend = m_validi == 0 ? index : index - m_validi + 1;
    u32 back = m_count - 1 - index;
    u32 finger = kNoPosition;
    if (m_dito) finger = index > m_posDito ? index - m_posDito : m_posDito - index;
    if (extend <= back && extend <= finger) return ExtendIndexTo(index);
    ListNode* node;
    if (back <= finger) {
        node = m_ultimo;
        for (u32 i = 0; i < back; ++i) node = node->m_prev;
        m_passi += back;
    } else {
        node = m_dito;
        if (index > m_posDito) {
            for (u32 i = 0; i < finger; ++i) node = node->m_next;
        } else {
            for (u32 i = 0; i < finger; ++i) node = node->m_prev;
        }
        m_passi += finger;
    }
    m_dito = node;
    m_posDito = index;
    return node;
}

bool ListContainer::AnyPinned() const {
    for (ListNode* node = m_primo; node; node = node->m_next)
        if (node->IsLocked()) return true;
    return false;
}

// ---- ArrayContainer --------------------------------------------------------------------

ArrayContainer::ArrayContainer(u32 capacity) : m_capacita(capacity < 2 ? 2 : capacity) {
    m_nodi.reserve(m_capacita);
}

ArrayContainer::~ArrayContainer() {
    for (ArrayNode* node : m_nodi) delete node;
}

bool ArrayContainer::Grow(u32 newCapacity) {
    // Nodes are never dropped to fit, so a capacity below the count is refused. A lower one that
    // still fits changes only m_capacita, since reserve does not shrink the array.
    if (newCapacity < m_count) return false;
    m_nodi.reserve(newCapacity);
    m_capacita = newCapacity;
    return true;
}

bool ArrayContainer::MakeRoom() {
    if (m_count < m_capacita) return true;
    // A capacity of 2 grows to 3, then 4, then 6. From 1 the integer division would give 1 again,
    // which is why the constructor starts at 2.
    return Grow(m_capacita * 3 / 2);
}

void ArrayContainer::Renumber(u32 from) {
    for (u32 i = from; i < m_nodi.size(); ++i) m_nodi[i]->m_slot = i;
}

void ArrayContainer::Add(void* element, const void* keySource) {
    // Capacities start at 2 or more, so growth by half always makes room.
    MakeRoom();
    m_nodi.push_back(new ArrayNode(this, element, m_count));
    Container::Add(element, keySource);
}

bool ArrayContainer::InsertAt(void* element, const void* keySource, u32 index) {
    // The test for zero comes first because m_count - 1 would wrap in an empty container.
    if (m_count == 0 || index > m_count - 1) {
        Add(element, keySource);
        return true;
    }
    if (!MakeRoom()) return false;
    m_nodi.insert(m_nodi.begin() + index, new ArrayNode(this, element, index));
    // The new node already carries its slot; those behind it moved up by one and must match their
    // index again, as Remove erases by m_slot.
    Renumber(index + 1);
    Container::Add(element, keySource);
    NotifyInserted(index);
    return true;
}

bool ArrayContainer::Remove(Node* base) {
    ArrayNode* node = static_cast<ArrayNode*>(base);
    // The owner is compared before the slot is used, since a slot number means nothing in another
    // container's array.
    if (node == nullptr || node->m_owner != this) return false;
    u32 slot = node->m_slot;
    if (!RemoveProtocol(node, slot)) return false;
    m_nodi.erase(m_nodi.begin() + slot);
    Renumber(slot);
    delete node;
    return true;
}

SeqNode* ArrayContainer::NodeAt(u32 index) {
    return index < m_nodi.size() ? m_nodi[index] : nullptr;
}

bool ArrayContainer::AnyPinned() const {
    for (const ArrayNode* node : m_nodi)
        if (node->IsLocked()) return true;
    return false;
}
