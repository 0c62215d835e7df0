// Shared, reference-counted character buffers and the pool that recycles released ones.
#pragma once
#include "platform/core.h"

#include <cstddef>
#include <new>

// Header of every buffer.
struct CRiferimenti {
    // The count of the shared empty buffers, which nothing counts: far above any real count,
    // so that every test for a shared buffer sees one.
    static constexpr i32 kFixedCount = 1 << 30;

    i32 count = 1;     // string objects sharing the buffer
    u32 length = 0;    // characters in use, the terminating zero not counted
    u32 capacity = 0;  // characters allocated, the zero included; 0 without storage

    void Init(i32 n) { count = n; length = 0; capacity = 0; }
    i32 AddRef() { return ++count; }
    i32 Release() { return --count; }
    i32 GetCount() const { return count; }
};

// A request for n characters (n > 0) gets a multiple of 64, so small growth needs no new
// storage: 1..64 give 64, 65..128 give 128. 0 when n is 0 or beyond the largest buffer.
u32 RoundStringCapacity(u32 n);

// The largest capacity a buffer may have; a larger request fails as an allocation would.
// Tests lower it to see what happens when a string cannot grow. Returns the previous limit.
u32 SetStringCapacityLimit(u32 limit);
u32 StringCapacityLimit();

// Storage shared by the 8-bit and the wide buffers; Ch is the character type.
template <class Ch>
class CStringRefT : public CRiferimenti {
private:
    u32 m_inline = 0;  // characters of storage right after the header, in its block

public:
    Ch* data = nullptr;

    struct Fisso {};

    CStringRefT() = default;                 // count 1, no storage
    constexpr explicit CStringRefT(Fisso) { count = kFixedCount; }  // a shared empty buffer
    explicit CStringRefT(u32 cap);           // count 1, storage for cap (rounded), empty text
    CStringRefT(const CStringRefT& other);   // count 1, same capacity, same text
    CStringRefT& operator=(const CStringRefT&) = delete;
    ~CStringRefT() {
        if (data != nullptr) FreeData();  // most headers that go held an empty text
    }

    // Headers and storage are recycled by the thread that frees them (see the .cpp).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

    // New storage of the rounded capacity, empty text; capacity 0 when it cannot be had.
    void Allocate(u32 cap);
    // Characters of storage that came in the header's own block (NewExact below); the text
    // may have outgrown them since.
    u32 InlineCapacity() const { return m_inline; }
    void FreeData();
    // Grows the storage keeping the text. ~0u -> false; 0 -> storage released; false when the
    // new storage cannot be had, the old one then kept as it was.
    bool Resize(u32 cap);
    // Ends the text at n (n below the capacity).
    void SetLen(u32 n) { length = n; data[n] = 0; }

protected:
    template <class Ref>
    static Ref* NewWithInline(u32 cap);
    template <class Ref>
    static void DeleteWithBlock(Ref* ref);

private:
    Ch* InlineStorage() { return reinterpret_cast<Ch*>(this + 1); }
};

// The final buffer classes. A text read once and kept, such as a row's record, costs one
// allocation through NewExact: count 1, storage of exactly cap characters (cap > 0) right
// after the header in its block, empty text; null when the block cannot be had. Deleting a
// buffer gives back its whole block, which is why it goes through the final class; the
// sized form only takes back the block of a header whose construction failed.
class CStringRefA final : public CStringRefT<char> {
public:
    using CStringRefT<char>::CStringRefT;
    CStringRefA() = default;
    CStringRefA(const CStringRefA& other) = default;
    explicit CStringRefA(const char* text);  // null or empty text: no storage

    static CStringRefA* NewExact(u32 cap);
    static void* operator new(std::size_t bytes) { return CStringRefT::operator new(bytes); }
    static void operator delete(void* p, std::size_t bytes) { CStringRefT::operator delete(p, bytes); }
    static void operator delete(CStringRefA* ref, std::destroying_delete_t);
};

class CStringRefW final : public CStringRefT<WChar> {
public:
    using CStringRefT<WChar>::CStringRefT;
    CStringRefW() = default;
    CStringRefW(const CStringRefW& other) = default;

    static CStringRefW* NewExact(u32 cap);
    static void* operator new(std::size_t bytes) { return CStringRefT::operator new(bytes); }
    static void operator delete(void* p, std::size_t bytes) { CStringRefT::operator delete(p, bytes); }
    static void operator delete(CStringRefW* ref, std::destroying_delete_t);
};

// The pool of released buffers. One global instance exists between CreateStringPool and
// DestroyStringPool; without it, strings allocate and delete their buffers directly.
class ListaCStringRefSalvati {
public:
    static constexpr int kSlots = 200;
    static constexpr u32 kMaxKeptCapacity = 1024;
    static constexpr int kSmallLimit = 100;  // above this many held, small buffers are not kept
    static constexpr u32 kSmallCapacity = 100;

    ListaCStringRefSalvati() = default;
    ListaCStringRefSalvati(const ListaCStringRefSalvati&) = delete;
    ListaCStringRefSalvati& operator=(const ListaCStringRefSalvati&) = delete;
    ~ListaCStringRefSalvati() { FreeAll(); }

    // A buffer of at least cap characters with count 1 and an empty text: the first pooled
    // one large enough, else a new one. cap 0 takes the first pooled buffer of any size.
    CStringRefA* TakeA(u32 cap);
    CStringRefW* TakeW(u32 cap);
    // Keeps a buffer whose count has reached 0, or deletes it (see the limits above).
    void GiveBackA(CStringRefA* buf);
    void GiveBackW(CStringRefW* buf);

    bool TryLock();
    void Unlock() { m_busy = 0; }
    void FreeAll();

    i32 Held() const { return m_held; }
    i32 Requests() const { return m_requests; }
    i32 Hits() const { return m_hits; }
    i32 Releases() const { return m_releases; }
    i32 Keeps() const { return m_keeps; }

private:
    // One bit per slot, set while the slot holds a buffer: the slots are searched in order,
    // and a mostly empty pool would otherwise be walked slot by slot on every request.
    static constexpr int kWords = (kSlots + 63) / 64;
    template <class Ref> Ref* Take(Ref* (&slots)[kSlots], u64 (&used)[kWords], u32 cap);
    template <class Ref> void GiveBack(Ref* (&slots)[kSlots], u64 (&used)[kWords], Ref* buf);

    CStringRefA* m_slotsA[kSlots] = {};
    CStringRefW* m_slotsW[kSlots] = {};
    u64 m_usedA[kWords] = {};
    u64 m_usedW[kWords] = {};
    u8 m_busy = 0;
    i32 m_held = 0;
    i32 m_requests = 0, m_hits = 0, m_releases = 0, m_keeps = 0;
};

// The pool belongs to the thread that created it, the program's own: a recheck's helper
// threads see none and allocate directly, from storage each thread recycles for itself, so
// the pool is never searched or filled by two threads at once. Null before CreateStringPool
// and after DestroyStringPool.
namespace cstringref_detail {
inline thread_local ListaCStringRefSalvati* t_pool = nullptr;
}  // namespace cstringref_detail
// Asked on every text's birth and death.
inline ListaCStringRefSalvati* StringPool() { return cstringref_detail::t_pool; }
void CreateStringPool();   // replaces any existing pool of this thread by an empty one
void DestroyStringPool();  // from now on released buffers are deleted directly

// The shared empty buffers that every empty string points to once the library has started.
// Null before CreateSharedEmptyBuffers and after ReleaseSharedEmptyBuffers. They are never
// written, counted or freed: texts on every thread take and drop them without a lock, and a
// string that still points to one after the library has ended stays valid.
namespace cstringref_detail {
extern CStringRefA* g_emptyA;
extern CStringRefW* g_emptyW;
extern CStringRefA g_fixedEmptyA;
extern CStringRefW g_fixedEmptyW;
}  // namespace cstringref_detail
// True for the shared empty buffers, which copies share without counting.
inline bool IsFixedBuffer(const CStringRefA* buf) {
    return buf == &cstringref_detail::g_fixedEmptyA;
}
inline bool IsFixedBuffer(const CStringRefW* buf) {
    return buf == &cstringref_detail::g_fixedEmptyW;
}
inline CStringRefA* SharedEmptyBufferA() { return cstringref_detail::g_emptyA; }
inline CStringRefW* SharedEmptyBufferW() { return cstringref_detail::g_emptyW; }
inline CStringRefA* SharedEmptyBuffer(CStringRefA*) { return cstringref_detail::g_emptyA; }
inline CStringRefW* SharedEmptyBuffer(CStringRefW*) { return cstringref_detail::g_emptyW; }
void CreateSharedEmptyBuffers();
void ReleaseSharedEmptyBuffers();
