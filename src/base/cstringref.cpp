#include "base/cstringref.h"

#include <cstring>
#include <new>

namespace {

// Well above any text the program holds, well below what would exhaust the machine.
constexpr u32 kDefaultCapacityLimit = 1u << 30;
u32 g_capacityLimit = kDefaultCapacityLimit;

ListaCStringRefSalvati* g_pool = nullptr;

template <class Ref>
void DropLibraryReference(Ref*& global) {
    Ref* buf = global;
    global = nullptr;
    if (buf != nullptr && buf->Release() <= 0) delete buf;
}

}  // namespace

namespace cstringref_detail {
CStringRefA* g_emptyA = nullptr;
CStringRefW* g_emptyW = nullptr;
}  // namespace cstringref_detail
using cstringref_detail::g_emptyA;
using cstringref_detail::g_emptyW;

u32 RoundStringCapacity(u32 n) {
    if (n == 0 || n > g_capacityLimit) return 0;
    return ((n - 1) & ~63u) + 64;
}

u32 SetStringCapacityLimit(u32 limit) {
    const u32 old = g_capacityLimit;
    g_capacityLimit = limit == 0 ? kDefaultCapacityLimit : limit;
    return old;
}

u32 StringCapacityLimit() { return g_capacityLimit; }

template <class Ch>
CStringRefT<Ch>::CStringRefT(u32 cap) {
    Allocate(cap);
}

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
    data = new (std::nothrow) Ch[rounded];
    if (data == nullptr) return;
    capacity = rounded;
    data[0] = 0;
}

template <class Ch>
void CStringRefT<Ch>::AllocateExact(u32 cap) {
    FreeData();
    if (cap == 0 || cap > g_capacityLimit) return;
    data = new (std::nothrow) Ch[cap];
    if (data == nullptr) return;
    capacity = cap;
    data[0] = 0;
}

template <class Ch>
void CStringRefT<Ch>::FreeData() {
    delete[] data;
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
    Ch* fresh = new (std::nothrow) Ch[rounded];
    if (fresh == nullptr) return false;
    u32 n = length < rounded ? length : rounded - 1;
    if (data != nullptr) std::memcpy(fresh, data, n * sizeof(Ch));
    else n = 0;
    delete[] data;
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
    if (n >= g_capacityLimit) return;
    Allocate(static_cast<u32>(n + 1));
    if (capacity == 0) return;
    std::memcpy(data, text, n);
    SetLen(static_cast<u32>(n));
}

// --- pool ----------------------------------------------------------------------------------

bool ListaCStringRefSalvati::TryLock() {
    if (m_busy) return false;
    m_busy = 1;
    return true;
}

template <class Ref>
Ref* ListaCStringRefSalvati::Take(Ref* (&slots)[kSlots], u32 cap) {
    ++m_requests;
    if (m_held > 0 && TryLock()) {
        for (Ref*& slot : slots) {
            if (slot == nullptr || slot->capacity < cap) continue;
            Ref* buf = slot;
            slot = nullptr;
            ++m_hits;
            --m_held;
            Unlock();
            if (buf->data != nullptr) buf->SetLen(0);
            else buf->length = 0;
            buf->count = 1;
            return buf;
        }
        Unlock();
    }
    return new Ref(cap);  // the header is tiny; only the storage may fail
}

template <class Ref>
void ListaCStringRefSalvati::GiveBack(Ref* (&slots)[kSlots], Ref* buf) {
    if (buf == nullptr) return;
    ++m_releases;
    const bool keep = buf->capacity <= kMaxKeptCapacity
                      && !(m_held > kSmallLimit && buf->capacity < kSmallCapacity)
                      && m_held < kSlots && TryLock();
    if (!keep) { delete buf; return; }
    for (Ref*& slot : slots) {
        if (slot != nullptr) continue;
        slot = buf;
        ++m_held;
        ++m_keeps;
        Unlock();
        return;
    }
    Unlock();
    delete buf;
}

CStringRefA* ListaCStringRefSalvati::TakeA(u32 cap) { return Take(m_slotsA, cap); }
CStringRefW* ListaCStringRefSalvati::TakeW(u32 cap) { return Take(m_slotsW, cap); }
void ListaCStringRefSalvati::GiveBackA(CStringRefA* buf) { GiveBack(m_slotsA, buf); }
void ListaCStringRefSalvati::GiveBackW(CStringRefW* buf) { GiveBack(m_slotsW, buf); }

void ListaCStringRefSalvati::FreeAll() {
    for (CStringRefA*& slot : m_slotsA) { delete slot; slot = nullptr; }
    for (CStringRefW*& slot : m_slotsW) { delete slot; slot = nullptr; }
    m_held = 0;
}

ListaCStringRefSalvati* StringPool() { return g_pool; }

void CreateStringPool() {
    delete g_pool;
    g_pool = new ListaCStringRefSalvati();
}

void DestroyStringPool() {
    delete g_pool;
    g_pool = nullptr;
}

void CreateSharedEmptyBuffers() {
    if (g_emptyA == nullptr) g_emptyA = new CStringRefA();
    if (g_emptyW == nullptr) g_emptyW = new CStringRefW();
}

void ReleaseSharedEmptyBuffers() {
    DropLibraryReference(g_emptyA);
    DropLibraryReference(g_emptyW);
}
