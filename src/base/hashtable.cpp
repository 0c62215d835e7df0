/*
 * Stores elements in buckets of linked nodes, with the head and tail of each chain kept in the
 * root node m_radice. The key's hash picks the bucket, and the node remembers it so that Remove
 * need not hash again. Walks go bucket by bucket, so their order follows the hash and, inside a
 * bucket, the order of insertion.
 */
#include "base/hashtable.h"

#include "base/lock.h"

#include <cstring>

int CompareKeyStrings(const void* a, const void* b) {
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

u32 HashString(const char* text) {
    u32 h = 0;
    if (text == nullptr) return 0;
    // Shifts and mixes in one character at a time: "ab" gives 97, then 194 ^ 98 = 160. Bytes from
    // 0x80 up are sign-extended and so flip the high bits too.
    for (const char* p = text; *p; ++p)
        h = (h << 1) ^ static_cast<u32>(static_cast<i32>(static_cast<i8>(*p)));
    return h;
}

KeyContainer::KeyContainer(GetKeyFn getKey, CompareKeyFn compare)
    : m_getKey(getKey), m_compare(compare ? compare : &CompareKeyStrings) {}

HashTable::HashTable(GetKeyFn getKey, CompareKeyFn compare, HashKeyFn hash, u32 buckets)
    : KeyContainer(getKey, compare), m_hash(hash),
      m_radice(new HashNode(this, buckets)) {}

HashTable::~HashTable() {
    // Typed tables have removed their entries; what is left was pinned past its time.
    for (u32 b = 0; b < m_radice->BucketCount(); ++b) {
        HListNode* node = m_radice->GetBucket(b);
        while (node) {
            // Read before the node is deleted.
            HListNode* next = node->Next();
            delete node;
            node = next;
        }
    }
    delete m_radice;
}

u32 HashTable::BucketCount() const { return m_radice->BucketCount(); }

u32 HashTable::BucketOf(const void* key) const {
    // Without a hash function all elements share bucket 0.
    u32 h = m_hash ? m_hash(key) : 0;
    return h % m_radice->BucketCount();
}

Node* HashTable::GetRoot() const { return m_radice; }

Node* HashTable::GetFirst() const {
    for (u32 b = 0; b < m_radice->BucketCount(); ++b)
        if (HListNode* head = m_radice->GetBucket(b)) return head;
    return nullptr;
}

Node* HashTable::GetLast() const {
    // Tests before decrementing, so the unsigned index stops after bucket 0 without wrapping into
    // the loop.
    for (u32 b = m_radice->BucketCount(); b-- > 0;)
        if (HListNode* tail = m_radice->GetBucketTail(b)) return tail;
    return nullptr;
}

void HashTable::Add(void* element, const void* keySource) {
    u32 bucket = BucketOf(KeyOf(keySource));
    HListNode* node = new HListNode(this, element, bucket);
    // New nodes go to the end of the chain, with no check here for an equal key.
    if (HListNode* tail = m_radice->GetBucketTail(bucket)) {
        tail->LinkAfter(node);
    } else {
        m_radice->SetBucket(bucket, node);
    }
    m_radice->SetBucketTail(bucket, node);
    Container::Add(element, keySource);
}

bool HashTable::Remove(Node* base) {
    if (base == nullptr || base == m_radice) return false;
    HListNode* node = static_cast<HListNode*>(base);
    if (node->GetContainer() != this) return false;
    // A refusal leaves the node linked and the table unchanged.
    if (!RemoveProtocol(node, kNoPosition)) return false;
    u32 bucket = node->Bucket();
    // Head and tail must move before Unlink, while the node's neighbours can still be read from
    // it.
    if (m_radice->GetBucket(bucket) == node) m_radice->SetBucket(bucket, node->Next());
    if (m_radice->GetBucketTail(bucket) == node) m_radice->SetBucketTail(bucket, node->Prev());
    node->Unlink();
    delete node;
    return true;
}

void HashTable::ForEach(ForEachFn fn, void* context) {
    for (u32 b = 0; b < m_radice->BucketCount(); ++b) {
        HListNode* node = m_radice->GetBucket(b);
        while (node && node->GetElement()) {
            // The lock holds the node while the callback runs, because its link is needed
            // afterwards.
            node->AddLock();
            {
                NakedLock lock(m_owner, node->GetElement());
                fn(lock.GetElement(), context);
            }
            // Read after the callback but before the lock is released, so a node the callback
            // appended to this chain is visited too.
            HListNode* next = node->Next();
            node->ReleaseLock();
            node = next;
        }
    }
}

bool HashTable::AnyPinned() const {
    for (u32 b = 0; b < m_radice->BucketCount(); ++b)
        for (HListNode* node = m_radice->GetBucket(b); node; node = node->Next())
            if (node->IsLocked()) return true;
    return false;
}
