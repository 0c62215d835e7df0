// Keyed containers: a hash table with a fixed number of buckets, each a chain in insertion
// order. Equal keys are allowed; later entries follow earlier ones in the same chain.
#pragma once
#include "base/container.h"

using GetKeyFn = const void* (*)(const void* element);
using CompareKeyFn = int (*)(const void* a, const void* b);  // 0: equal
using HashKeyFn = u32 (*)(const void* key);

// Byte comparison of two zero-terminated texts; the default key comparison.
int CompareKeyStrings(const void* a, const void* b);

// h = (h * 2) XOR c over the bytes taken as signed values; the empty text hashes to 0.
u32 HashString(const char* text);

class KeyContainer : public Container {
public:
    KeyContainer(GetKeyFn getKey, CompareKeyFn compare);

    const void* KeyOf(const void* element) const { return m_getKey(element); }
    int CompareKeys(const void* a, const void* b) const { return m_compare(a, b); }

private:
    GetKeyFn m_getKey;
    CompareKeyFn m_compare;
};

class HashTable : public KeyContainer {
public:
    HashTable(GetKeyFn getKey, CompareKeyFn compare, HashKeyFn hash, u32 buckets);
    ~HashTable() override;

    Node* GetRoot() const override;
    Node* GetFirst() const override;
    Node* GetLast() const override;
    void Add(void* element, const void* keySource) override;
    bool Remove(Node* node) override;
    void ForEach(ForEachFn fn, void* context) override;

    u32 BucketCount() const;
    u32 BucketOf(const void* key) const;  // the hash as unsigned, modulo the bucket count

protected:
    bool AnyPinned() const override;

private:
    friend class HListNode;
    HashKeyFn m_hash;
    HashNode* m_radice;
};
