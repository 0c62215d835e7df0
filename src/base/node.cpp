/*
 * Defines how each kind of node reaches its neighbours and where a navigator goes when its node is
 * removed. List nodes follow their links, array nodes compute a slot and ask their owner for it,
 * and hash entries follow their chain, then look in other buckets through the HashNode that holds
 * the chain heads and tails. For linked nodes SuccessorOnRemove has to run before Unlink, which
 * clears the links it reads.
 */
#include "base/node.h"

#include "base/container.h"
#include "base/hashtable.h"
#include "base/lock.h"

// ---- ListNode --------------------------------------------------------------------------

Node* ListNode::SuccessorOnRemove(Node* current) { return current == this ? m_next : current; }

SeqNode* ListNode::Forward(u32 n) {
    // Takes n steps or stops at null: from the first of three nodes, 2 gives the last and 3 gives
    // null.
    ListNode* node = this;
    while (node && n--) node = node->m_next;
    return node;
}

SeqNode* ListNode::Back(u32 n) {
    ListNode* node = this;
    while (node && n--) node = node->m_prev;
    return node;
}

void ListNode::LinkAfter(ListNode* nuovo) {
    // The old m_next has to be copied before it is overwritten below, or the rest of the chain is
    // lost.
    nuovo->m_next = m_next;
    nuovo->m_prev = this;
    m_next = nuovo;
}

void ListNode::Unlink() {
    // Only the neighbours are joined; a head or tail pointer kept elsewhere is left for the caller
    // to update.
    if (m_prev) m_prev->m_next = m_next;
    if (m_next) m_next->m_prev = m_prev;
    m_prev = m_next = nullptr;
}

// ---- ArrayNode -------------------------------------------------------------------------

// The slot keeps its place while the elements above it shift down: a navigator on the
// removed slot meets the following element there, one on a later slot keeps its element.
Node* ArrayNode::SuccessorOnRemove(Node* current) {
    if (current != this) return current;
    return m_owner->NodeAt(m_slot + 1);
}

SeqNode* ArrayNode::Forward(u32 n) {
    // The sum is made in 64 bits because 32 would wrap: slot 5 plus 4294967295 would come out as
    // slot 4 instead of past the end.
    u64 slot = static_cast<u64>(m_slot) + n;
    return slot < m_owner->Count() ? m_owner->NodeAt(static_cast<u32>(slot)) : nullptr;
}

SeqNode* ArrayNode::Back(u32 n) {
    // Testing n first keeps the unsigned subtraction from wrapping.
    return n <= m_slot ? m_owner->NodeAt(m_slot - n) : nullptr;
}

// ---- KeyNode ---------------------------------------------------------------------------

const void* KeyNode::GetKey() const {
    return m_elemento ? m_owner->KeyOf(m_elemento) : nullptr;
}

int KeyNode::KeyDiffers(const void* key) const {
    if (m_elemento == nullptr) return 1;
    // The lock lasts until CompareKeys has returned, and the key is taken from the element the
    // lock hands out.
    NakedLock lock(m_owner->GetOwner(), m_elemento);
    return m_owner->CompareKeys(key, m_owner->KeyOf(lock.GetElement()));
}

Node* KeyNode::SuccessorOnRemove(Node* current) {
    if (current != this) return current;
    return NextEqual(GetKey());
}

KeyNode* KeyNode::NextEqual(const void* key) {
    // Looks at the direct neighbour only, so it needs equal keys to stand side by side; HListNode
    // overrides it because a chain can mix keys.
    KeyNode* next = NextInOrder();
    return next && next->KeyDiffers(key) == 0 ? next : nullptr;
}

KeyNode* KeyNode::PrevEqual(const void* key) {
    KeyNode* prev = PrevInOrder();
    return prev && prev->KeyDiffers(key) == 0 ? prev : nullptr;
}

// ---- HListNode -------------------------------------------------------------------------

KeyNode* HListNode::Find(const void* key) {
    for (HListNode* node = this; node; node = node->m_next)
        if (node->KeyDiffers(key) == 0) return node;
    return nullptr;
}

KeyNode* HListNode::NextEqual(const void* key) {
    // Searching the rest of this chain is enough as long as equal keys share a bucket.
    return m_next ? m_next->Find(key) : nullptr;
}

KeyNode* HListNode::PrevEqual(const void* key) {
    for (HListNode* node = m_prev; node; node = node->m_prev)
        if (node->KeyDiffers(key) == 0) return node;
    return nullptr;
}

KeyNode* HListNode::NextInOrder() {
    if (m_next) return m_next;
    if (m_elemento == nullptr) return nullptr;
    HashNode* root = static_cast<HashNode*>(m_owner->GetRoot());
    // Empty buckets are skipped: from the end of bucket 2, with 3 and 4 empty, the answer is the
    // head of 5.
    for (u32 b = m_bucket + 1; b < root->BucketCount(); ++b)
        if (HListNode* head = root->GetBucket(b)) return head;
    return nullptr;
}

KeyNode* HListNode::PrevInOrder() {
    if (m_prev) return m_prev;
    HashNode* root = static_cast<HashNode*>(m_owner->GetRoot());
    // The test comes before the decrement, so the scan starts at m_bucket - 1, includes bucket 0
    // and does not wrap. Taking tails makes this the reverse of NextInOrder.
    for (u32 b = m_bucket; b-- > 0;)
        if (HListNode* tail = root->GetBucketTail(b)) return tail;
    return nullptr;
}

void HListNode::LinkAfter(HListNode* nuovo) {
    nuovo->m_next = m_next;
    nuovo->m_prev = this;
    m_next = nuovo;
}

void HListNode::Unlink() {
    // The bucket's head and tail in the HashNode are not changed here.
    if (m_prev) m_prev->m_next = m_next;
    if (m_next) m_next->m_prev = m_prev;
    m_prev = m_next = nullptr;
}

// ---- HashNode --------------------------------------------------------------------------

HashNode::HashNode(KeyContainer* owner, u32 buckets)
    : KeyNode(owner, nullptr), m_teste(buckets ? buckets : 1, nullptr),
      m_code(buckets ? buckets : 1, nullptr) {}

KeyNode* HashNode::Find(const void* key) {
    // The cast requires the owner to be a HashTable. Only the key's own bucket is searched.
    HListNode* head = GetBucket(static_cast<HashTable*>(m_owner)->BucketOf(key));
    return head ? head->Find(key) : nullptr;
}
