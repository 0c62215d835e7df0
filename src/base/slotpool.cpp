/*
 * Hands out slots of one size, first those given back, then the unused rest of the newest block,
 * then a new block. Free slots form a list whose links lie in the slots themselves, so keeping
 * them costs no memory. Blocks go back to the system only all together, and m_inUse tells when
 * that may happen.
 */
#include "base/slotpool.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Blocks grow from a handful of slots to about 2 MB, so a list of a few columns takes little
// and a table of a million rows a few dozen blocks.
constexpr std::size_t kFirstBlockSlots = 8;
constexpr std::size_t kLargestBlock = std::size_t{2} << 20;

// With an alignment of 16, 20 bytes become 32 and 32 stay 32; every slot of a block is then
// aligned as the block itself is.
constexpr std::size_t RoundToAlignment(std::size_t n) {
    return (n + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}

}  // namespace

SlotPool::SlotPool(std::size_t slotSize)
    : m_slot(slotSize == 0
                 ? 0
                 : RoundToAlignment(slotSize < sizeof(FreeSlot) ? sizeof(FreeSlot) : slotSize)),
      m_blockSlots(kFirstBlockSlots) {}

SlotPool::~SlotPool() { FreeBlocks(); }

void SlotPool::FreeBlocks() noexcept {
    for (void* block : m_blocks) std::free(block);
    m_blocks.clear();
    m_free = nullptr;
    m_next = m_end = nullptr;
    m_inUse = 0;
    m_blockSlots = kFirstBlockSlots;
}

bool SlotPool::NewBlock() noexcept {
    if (m_slot == 0) return false;
    const std::size_t bytes = m_blockSlots * m_slot;
    void* block = std::malloc(bytes);
    if (block == nullptr) return false;
    // The list of blocks may fail to grow; the block is then freed, as nothing else would know of
    // it.
    try {
        m_blocks.push_back(block);
    } catch (...) {
        std::free(block);
        return false;
    }
    m_next = static_cast<char*>(block);
    m_end = m_next + bytes;
    // With slots of 32 bytes the blocks go from 8 slots by doubling to 65536, which is 2 MB.
    if (bytes * 2 <= kLargestBlock) m_blockSlots *= 2;
    return true;
}

void* SlotPool::Take() noexcept {
    void* slot;
    if (m_free != nullptr) {
        slot = m_free;
        m_free = m_free->next;
    } else {
        // Both pointers are null at first, so the first call makes a block. A block is a whole
        // number of slots, so m_next meets m_end exactly.
        if (m_next == m_end && !NewBlock()) return nullptr;
        slot = m_next;
        m_next += m_slot;
    }
    ++m_inUse;
    return slot;
}

void SlotPool::Give(void* slot) noexcept {
    if (slot == nullptr) return;
    // The link overwrites the start of the slot: whatever lived there must be destroyed before.
    // This is why a slot is never smaller than a pointer.
    auto* s = static_cast<FreeSlot*>(slot);
    s->next = m_free;
    m_free = s;
    --m_inUse;
}

// The slot size is not exchanged, hence the rule that both pools share it.
void SlotPool::Swap(SlotPool& other) noexcept {
    std::swap(m_blocks, other.m_blocks);
    std::swap(m_free, other.m_free);
    std::swap(m_next, other.m_next);
    std::swap(m_end, other.m_end);
    std::swap(m_inUse, other.m_inUse);
    std::swap(m_blockSlots, other.m_blockSlots);
}

void SlotPool::TakeOver(SlotPool& other) {
    if (&other == this || other.m_blocks.empty()) return;
    // Reserving first means that a failure here leaves both pools as they were.
    m_blocks.reserve(m_blocks.size() + other.m_blocks.size());
    m_blocks.insert(m_blocks.end(), other.m_blocks.begin(), other.m_blocks.end());
    // The rest of the other's newest block is not lost: its slots join the free ones.
    for (char* at = other.m_next; at != nullptr && at + m_slot <= other.m_end; at += m_slot) {
        auto* s = reinterpret_cast<FreeSlot*>(at);
        s->next = m_free;
        m_free = s;
    }
    // The other's whole list is put before this one; finding its tail takes time in proportion to
    // its free slots.
    FreeSlot* tail = other.m_free;
    if (tail != nullptr) {
        while (tail->next != nullptr) tail = tail->next;
        tail->next = m_free;
        m_free = other.m_free;
    }
    m_inUse += other.m_inUse;
    other.m_blocks.clear();
    other.m_free = nullptr;
    other.m_next = other.m_end = nullptr;
    other.m_inUse = 0;
    other.m_blockSlots = kFirstBlockSlots;
}

void SlotPool::Expect(std::size_t slots) noexcept {
    if (m_slot != 0 && slots > m_blockSlots) m_blockSlots = slots;
}

void SlotPool::ReleaseIfUnused() noexcept {
    if (m_inUse == 0 && !m_blocks.empty()) FreeBlocks();
}
