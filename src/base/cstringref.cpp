/*
 * Allocates, resizes and recycles reference-counted character buffers, 8-bit and wide. Headers and
 * storage alike come from TakeBlock and go back through GiveBlock, which keep free lists per
 * thread by exact byte size, so whoever frees a block must state the size it was taken with. A
 * buffer has its text in the header's own block or in a second one, and m_inline tells which
 * blocks belong to it. The pool sits on top and hands whole released buffers out again. Storage
 * that cannot be had shows as capacity 0, false or null, while a header made by plain new throws.
 */
#include "base/cstringref.h"

#include <bit>
#include <cstring>
#include <new>

namespace {

// Well above any text the program holds, well below what would exhaust the machine.
constexpr u32 kDefaultCapacityLimit = 1u << 30;
u32 g_capacityLimit = kDefaultCapacityLimit;

}  // namespace

namespace cstringref_detail {
CStringRefA* g_emptyA = nullptr;
CStringRefW* g_emptyW = nullptr;
// Constant-initialized, so their addresses and counts are valid before any static constructor
// runs. They have no storage, so their destructors have nothing to free at exit.
constinit CStringRefA g_fixedEmptyA{CStringRefA::Fisso{}};
constinit CStringRefW g_fixedEmptyW{CStringRefW::Fisso{}};
}  // namespace cstringref_detail
using cstringref_detail::g_emptyA;
using cstringref_detail::g_emptyW;
using cstringref_detail::t_pool;

u32 RoundStringCapacity(u32 n) {
    // The limit is compared with the request, not with the rounded result: under a limit of 100, a
    // request for 100 still gives 128 and one for 101 gives 0.
    if (n == 0 || n > g_capacityLimit) return 0;
    return ((n - 1) & ~63u) + 64;
}

u32 SetStringCapacityLimit(u32 limit) {
    const u32 old = g_capacityLimit;
    // Buffers already above a lowered limit keep their storage, but a copy of one comes out
    // without any, because the copy asks for the full capacity again.
    g_capacityLimit = limit == 0 ? kDefaultCapacityLimit : limit;
    return old;
}

u32 StringCapacityLimit() { return g_capacityLimit; }

// --- recycled storage ------------------------------------------------------------------
// A recheck or an import makes and drops dozens of texts for every row: the general
// allocator is slow at that rate, a list of blocks of the very size is not. Each thread
// keeps its own lists, each bounded in bytes so that a burst of one size (a file's lines
// freed at once) cannot crowd out the others; a block freed by another thread simply
// joins that thread's lists. Under AddressSanitizer nothing is kept, so that a use after free
// is still caught.
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kStep = 64;         // storage comes in multiples of 64 characters
constexpr std::size_t kLargestKept = 4096;
constexpr std::size_t kHeaderList = 0;    // list 0 holds buffer headers
constexpr std::size_t kLists = kLargestKept / kStep + 1;
constexpr std::size_t kKeptBytesPerList = 256u << 10;  // at most 16 MiB in all

// The link lies inside the freed block itself, so the lists cost no memory of their own. The
// smallest block kept is a header, which has room for a pointer.
struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so it stays usable until the thread's storage goes: a text
// destroyed after the closer below has run frees its storage straight away.
struct BlockLists {
    FreeBlock* head[kLists];
    std::size_t bytes[kLists];
    bool opened;
    bool closed;
};
thread_local BlockLists t_lists;

struct BlockListsCloser {
    ~BlockListsCloser() {
        // From here on GiveBlock frees at once. A block put on a list after this point would stay
        // there, since the closer runs once per thread.
        t_lists.closed = true;
        for (FreeBlock*& head : t_lists.head)
            while (head != nullptr) {
                FreeBlock* b = head;
                head = b->next;
                ::operator delete(b);
            }
        for (std::size_t& b : t_lists.bytes) b = 0;
    }
};
thread_local BlockListsCloser t_closer;

// Returns kLists for a size that is not kept. Wide storage of 64 characters is 128 bytes and goes
// to list 2, the same list as 8-bit storage of 128; 4096 bytes go to list 64, and 4160 are not
// kept.
std::size_t ListFor(std::size_t bytes) {
    if (bytes == sizeof(CStringRefA)) return kHeaderList;
    if (bytes % kStep != 0 || bytes > kLargestKept) return kLists;
    return bytes / kStep;
}

void* TakeBlock(std::size_t bytes) {
    if (kRecycle) {
        const std::size_t list = ListFor(bytes);
        if (list < kLists) {
            // The block freed last is taken first. Its size needs no check, because a list holds
            // blocks of one size only. Before the first release and after the closer the heads are
            // null, and the allocator serves.
            if (FreeBlock* b = t_lists.head[list]) {
                t_lists.head[list] = b->next;
                t_lists.bytes[list] -= bytes;
                return b;
            }
        }
    }
    return ::operator new(bytes, std::nothrow);
}

// Once per thread, out of the way of every later release.
[[gnu::noinline, gnu::cold]] void OpenLists() {
    t_lists.opened = true;
    static_cast<void>(&t_closer);  // its first use arranges the thread's clean-up
}

void GiveBlock(void* p, std::size_t bytes) {
    if (p == nullptr) return;
    if (kRecycle && !t_lists.closed) {
        const std::size_t list = ListFor(bytes);
        // The byte bound allows 4096 blocks of 64 bytes but only 64 blocks of 4096.
        if (list < kLists && t_lists.bytes[list] + bytes <= kKeptBytesPerList) {
            if (!t_lists.opened) [[unlikely]]
                OpenLists();
            auto* b = static_cast<FreeBlock*>(p);
            b->next = t_lists.head[list];
            t_lists.head[list] = b;
            t_lists.bytes[list] += bytes;
            return;
        }
    }
    ::operator delete(p);
}

// List 0 gives a header freed by one class to the other, so both must have the same size.
static_assert(sizeof(CStringRefA) == sizeof(CStringRefW));
static_assert(sizeof(CStringRefA) % kStep != 0, "a header must not share a list with storage");

template <class Ch>
Ch* NewUnits(u32 n) {
    return static_cast<Ch*>(TakeBlock(static_cast<std::size_t>(n) * sizeof(Ch)));
}

template <class Ch>
void FreeUnits(Ch* data, u32 n) {
    GiveBlock(data, static_cast<std::size_t>(n) * sizeof(Ch));
}

}  // namespace

template <class Ch>
void* CStringRefT<Ch>::operator new(std::size_t bytes) {
    // A throwing operator new must not return null, so the null from TakeBlock becomes an
    // exception here.
    if (void* p = TakeBlock(bytes)) return p;
    throw std::bad_alloc();
}

template <class Ch>
void CStringRefT<Ch>::operator delete(void* p, std::size_t bytes) {
    GiveBlock(p, bytes);
}

// The capacity is exactly cap, not rounded, and m_inline keeps it for good: the block's size is
// worked out from it on deletion, even after Resize has moved the text elsewhere.
template <class Ch>
template <class Ref>
Ref* CStringRefT<Ch>::NewWithInline(u32 cap) {
    if (cap == 0 || cap > g_capacityLimit) return nullptr;
    void* block = TakeBlock(sizeof(Ref) + static_cast<std::size_t>(cap) * sizeof(Ch));
    if (block == nullptr) return nullptr;
    Ref* ref = ::new (block) Ref();
    ref->m_inline = cap;
    ref->data = ref->InlineStorage();
    ref->capacity = cap;
    ref->data[0] = 0;
    return ref;
}

template <class Ch>
template <class Ref>
void CStringRefT<Ch>::DeleteWithBlock(Ref* ref) {
    // Computed before the destructor ends the object that holds m_inline. The destructor frees
    // only storage outside the block.
    const std::size_t bytes = sizeof(Ref) + static_cast<std::size_t>(ref->m_inline) * sizeof(Ch);
    ref->~Ref();
    GiveBlock(ref, bytes);
}

void CStringRefA::operator delete(CStringRefA* ref, std::destroying_delete_t) { DeleteWithBlock(ref); }
void CStringRefW::operator delete(CStringRefW* ref, std::destroying_delete_t) { DeleteWithBlock(ref); }
CStringRefA* CStringRefA::NewExact(u32 cap) { return NewWithInline<CStringRefA>(cap); }
CStringRefW* CStringRefW::NewExact(u32 cap) { return NewWithInline<CStringRefW>(cap); }

template <class Ch>
CStringRefT<Ch>::CStringRefT(u32 cap) {
    Allocate(cap);
}

// The base is default-constructed so that the copy starts with count 1 instead of the other's
// count. The capacity is rounded again: a copy of an exact buffer of 10 has 64.
template <class Ch>
CStringRefT<Ch>::CStringRefT(const CStringRefT& other) : CRiferimenti() {
    if (other.capacity == 0) return;
    Allocate(other.capacity);
    if (capacity == 0) return;
    const u32 n = other.length < capacity ? other.length : capacity - 1;
    std::memcpy(data, other.data, n * sizeof(Ch));
    SetLen(n);
}

template <class Ch>
void CStringRefT<Ch>::Allocate(u32 cap) {
    FreeData();
    const u32 rounded = RoundStringCapacity(cap);
    if (rounded == 0) return;
    data = NewUnits<Ch>(rounded);
    if (data == nullptr) return;
    capacity = rounded;
    data[0] = 0;
}

template <class Ch>
void CStringRefT<Ch>::FreeData() {
    // The address alone does not prove that the storage is inline, since a separate block may
    // happen to begin right after the header. With m_inline at 0 it is always separate and must be
    // freed.
    if (data != InlineStorage() || m_inline == 0) FreeUnits(data, capacity);
    data = nullptr;
    length = 0;
    capacity = 0;
}

template <class Ch>
bool CStringRefT<Ch>::Resize(u32 cap) {
    if (cap == ~0u) return false;
    if (cap == 0) { FreeData(); return true; }
    if (cap == capacity) return true;
    const u32 rounded = RoundStringCapacity(cap);
    if (rounded == 0) return false;
    // The old storage is released only after the new is there, so a failure leaves the text
    // untouched.
    Ch* fresh = NewUnits<Ch>(rounded);
    if (fresh == nullptr) return false;
    // One place is kept for the zero: 100 characters resized to 50 get a capacity of 64 and are
    // cut to 63.
    u32 n = length < rounded ? length : rounded - 1;
    if (data != nullptr) std::memcpy(fresh, data, n * sizeof(Ch));
    else n = 0;
    if (data != InlineStorage() || m_inline == 0) FreeUnits(data, capacity);
    data = fresh;
    capacity = rounded;
    SetLen(n);
    return true;
}

template class CStringRefT<char>;
template class CStringRefT<WChar>;

CStringRefA::CStringRefA(const char* text) {
    if (text == nullptr || *text == 0) return;
    const std::size_t n = std::strlen(text);
    // Also keeps n + 1 within the limit and within u32 before the cast.
    if (n >= g_capacityLimit) return;
    Allocate(static_cast<u32>(n + 1));
    if (capacity == 0) return;
    std::memcpy(data, text, n);
    SetLen(static_cast<u32>(n));
}

// --- pool ----------------------------------------------------------------------------------

bool ListaCStringRefSalvati::TryLock() {
    // A plain flag, enough because the pool belongs to one thread. A caller that finds it set does
    // not wait: Take allocates and GiveBack deletes.
    if (m_busy) return false;
    m_busy = 1;
    return true;
}

template <class Ref>
Ref* ListaCStringRefSalvati::Take(Ref* (&slots)[kSlots], u64 (&used)[kWords], u32 cap) {
    ++m_requests;
    if (m_held > 0 && TryLock()) {
        for (int w = 0; w < kWords; ++w) {
            // Visits the set bits from the lowest up, clearing one each round: bit 3 of word 1 is
            // slot 67. A set bit guarantees a non-null slot, which is why the slot is read without
            // a test.
            for (u64 bits = used[w]; bits != 0; bits &= bits - 1) {
                const int bit = std::countr_zero(bits);
                Ref*& slot = slots[w * 64 + bit];
                if (slot->capacity < cap) continue;
                Ref* buf = slot;
                slot = nullptr;
                used[w] &= ~(u64{1} << bit);
                ++m_hits;
                --m_held;
                Unlock();
                // A buffer without storage can be pooled too, and a request with cap 0 may get it;
                // SetLen would write through its null data.
                if (buf->data != nullptr) buf->SetLen(0);
                else buf->length = 0;
                buf->count = 1;
                return buf;
            }
        }
        Unlock();
    }
    return new Ref(cap);  // the header is tiny; only the storage may fail
}

template <class Ref>
void ListaCStringRefSalvati::GiveBack(Ref* (&slots)[kSlots], u64 (&used)[kWords], Ref* buf) {
    if (buf == nullptr) return;
    ++m_releases;
    // TryLock comes last, so that a buffer refused by the limits never leaves the flag set. m_held
    // counts both widths together: with 101 held, a capacity of 64 is deleted and one of 128 is
    // kept.
    const bool keep = buf->capacity <= kMaxKeptCapacity
                      && !(m_held > kSmallLimit && buf->capacity < kSmallCapacity)
                      && m_held < kSlots && TryLock();
    if (!keep) { delete buf; return; }
    for (int w = 0; w < kWords; ++w) {
        u64 empty = ~used[w];
        // The last word covers slots 192 to 199 only. Without the mask its unused bits would look
        // like free slots past the end of the array.
        if (w == kWords - 1 && kSlots % 64 != 0) empty &= (u64{1} << (kSlots % 64)) - 1;
        if (empty == 0) continue;
        const int bit = std::countr_zero(empty);
        slots[w * 64 + bit] = buf;
        used[w] |= u64{1} << bit;
        ++m_held;
        ++m_keeps;
        Unlock();
        return;
    }
    Unlock();
    delete buf;
}

CStringRefA* ListaCStringRefSalvati::TakeA(u32 cap) { return Take(m_slotsA, m_usedA, cap); }
CStringRefW* ListaCStringRefSalvati::TakeW(u32 cap) { return Take(m_slotsW, m_usedW, cap); }
void ListaCStringRefSalvati::GiveBackA(CStringRefA* buf) { GiveBack(m_slotsA, m_usedA, buf); }
void ListaCStringRefSalvati::GiveBackW(CStringRefW* buf) { GiveBack(m_slotsW, m_usedW, buf); }

// Slots, bits and m_held are cleared together, so the pool can go on being used as an empty one.
// The statistics are kept.
void ListaCStringRefSalvati::FreeAll() {
    for (CStringRefA*& slot : m_slotsA) { delete slot; slot = nullptr; }
    for (CStringRefW*& slot : m_slotsW) { delete slot; slot = nullptr; }
    for (u64& w : m_usedA) w = 0;
    for (u64& w : m_usedW) w = 0;
    m_held = 0;
}

void CreateStringPool() {
    delete t_pool;
    t_pool = new ListaCStringRefSalvati();
}

void DestroyStringPool() {
    delete t_pool;
    t_pool = nullptr;
}

void CreateSharedEmptyBuffers() {
    g_emptyA = &cstringref_detail::g_fixedEmptyA;
    g_emptyW = &cstringref_detail::g_fixedEmptyW;
}

void ReleaseSharedEmptyBuffers() {
    g_emptyA = nullptr;
    g_emptyW = nullptr;
}
