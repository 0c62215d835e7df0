// Nodes of the container library. Code outside the library never touches them, except the
// sort, which exchanges element pointers between the nodes a ring stands on.
#pragma once
#include "platform/core.h"

#include <vector>

class KeyContainer;
class ArrayContainer;

class Node {
public:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    bool IsLocked() const { return m_blocchi != 0; }
    u32 LockCount() const { return m_blocchi; }
    void AddLock() { ++m_blocchi; }
    void ReleaseLock() { if (m_blocchi != 0) --m_blocchi; }
    void* GetElement() const { return m_elemento; }
    void SetElement(void* element) { m_elemento = element; }

    // Called on the node being removed with a navigator's current node; answers where that
    // navigator stands afterwards.
    virtual Node* SuccessorOnRemove(Node* current) = 0;

protected:
    explicit Node(void* element) : m_elemento(element) {}
    ~Node() = default;  // containers delete their own node classes, never through Node

    void* m_elemento;
    u32 m_blocchi = 0;
};

class SeqNode : public Node {
public:
    // n >= 1; null once the walk leaves the container.
    virtual SeqNode* Forward(u32 n) = 0;
    virtual SeqNode* Back(u32 n) = 0;

protected:
    using Node::Node;
    ~SeqNode() = default;
};

class ListNode final : public SeqNode {
public:
    explicit ListNode(void* element) : SeqNode(element) {}

    Node* SuccessorOnRemove(Node* current) override;
    SeqNode* Forward(u32 n) override;
    SeqNode* Back(u32 n) override;

    ListNode* Next() const { return m_next; }
    ListNode* Prev() const { return m_prev; }
    // The caller sets the old next's prev.
    void LinkAfter(ListNode* nuovo);
    void Unlink();

private:
    friend class ListContainer;
    ListNode* m_next = nullptr;
    ListNode* m_prev = nullptr;
    u32 m_pos = 0;  // position, trusted only inside the list's valid index prefix
};

class ArrayNode final : public SeqNode {
public:
    ArrayNode(ArrayContainer* owner, void* element, u32 slot)
        : SeqNode(element), m_owner(owner), m_slot(slot) {}

    Node* SuccessorOnRemove(Node* current) override;
    SeqNode* Forward(u32 n) override;
    SeqNode* Back(u32 n) override;
    u32 Slot() const { return m_slot; }

private:
    friend class ArrayContainer;
    ArrayContainer* m_owner;
    u32 m_slot;
};

class KeyNode : public Node {
public:
    KeyContainer* GetContainer() const { return m_owner; }

    // A navigator on the removed node moves to the next entry with the same key.
    Node* SuccessorOnRemove(Node* current) override;
    virtual KeyNode* Find(const void* key) = 0;
    virtual KeyNode* NextEqual(const void* key);
    virtual KeyNode* PrevEqual(const void* key);
    virtual KeyNode* NextInOrder() = 0;
    virtual KeyNode* PrevInOrder() = 0;

    // Compare(key, key of the element); a node whose element is gone differs (1).
    int KeyDiffers(const void* key) const;
    const void* GetKey() const;  // null without an element

protected:
    KeyNode(KeyContainer* owner, void* element) : Node(element), m_owner(owner) {}
    ~KeyNode() = default;

    KeyContainer* m_owner;
};

class HListNode final : public KeyNode {
public:
    HListNode(KeyContainer* owner, void* element, u32 bucket)
        : KeyNode(owner, element), m_bucket(bucket) {}

    KeyNode* Find(const void* key) override;
    KeyNode* NextEqual(const void* key) override;
    KeyNode* PrevEqual(const void* key) override;
    KeyNode* NextInOrder() override;
    KeyNode* PrevInOrder() override;

    HListNode* Next() const { return m_next; }
    HListNode* Prev() const { return m_prev; }
    u32 Bucket() const { return m_bucket; }
    void LinkAfter(HListNode* nuovo);
    void Unlink();

private:
    friend class HashTable;
    HListNode* m_next = nullptr;
    HListNode* m_prev = nullptr;
    // Kept rather than recomputed from the key, so that an element whose key text changed
    // after it was added can still be unlinked from the right chain.
    u32 m_bucket;
};

class HashNode final : public KeyNode {
public:
    HashNode(KeyContainer* owner, u32 buckets);

    Node* SuccessorOnRemove(Node* current) override { return current; }
    KeyNode* Find(const void* key) override;
    KeyNode* NextInOrder() override { return nullptr; }
    KeyNode* PrevInOrder() override { return nullptr; }

    u32 BucketCount() const { return static_cast<u32>(m_teste.size()); }
    HListNode* GetBucket(u32 i) const { return i < m_teste.size() ? m_teste[i] : nullptr; }
    HListNode* GetBucketTail(u32 i) const { return i < m_code.size() ? m_code[i] : nullptr; }
    void SetBucket(u32 i, HListNode* head) { if (i < m_teste.size()) m_teste[i] = head; }
    void SetBucketTail(u32 i, HListNode* tail) { if (i < m_code.size()) m_code[i] = tail; }

private:
    std::vector<HListNode*> m_teste;  // chain heads
    std::vector<HListNode*> m_code;   // chain tails: appending to a long chain stays constant-time
};
