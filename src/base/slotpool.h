// Storage of one size, handed out from large blocks. A list takes its nodes and elements
// from pools of its own: a table of a million rows then makes a few hundred allocations
// instead of two million, keeps its rows close together, and gives everything back at once
// when it is emptied. A pool belongs to its list and is used by one thread at a time.
#pragma once
#include <cstddef>
#include <vector>

class SlotPool {
public:
    explicit SlotPool(std::size_t slotSize);
    ~SlotPool();  // frees every block, whatever is still in use
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // A slot of SlotSize() bytes; null when no block could be had.
    void* Take() noexcept;
    // A slot taken from this pool, or from one it took over.
    void Give(void* slot) noexcept;
    // Every block and free slot of other, which is left empty: what was taken from other is
    // given back here. Both pools have the same slot size.
    void TakeOver(SlotPool& other);
    // Every block and slot of each pool goes to the other, in use or free: nothing moves in
    // memory. Both pools have the same slot size.
    void Swap(SlotPool& other) noexcept;
    // Frees every block when no slot is in use.
    void ReleaseIfUnused() noexcept;
    // The next block holds at least slots slots: a list about to receive that many elements
    // takes them in one block rather than in blocks that double and leave half the last unused.
    void Expect(std::size_t slots) noexcept;

    std::size_t SlotSize() const { return m_slot; }
    std::size_t InUse() const { return m_inUse; }
    std::size_t Blocks() const { return m_blocks.size(); }

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    void FreeBlocks() noexcept;
    bool NewBlock() noexcept;

    std::size_t m_slot;
    std::vector<void*> m_blocks;
    FreeSlot* m_free = nullptr;  // given back, taken first
    char* m_next = nullptr;      // the rest of the newest block
    char* m_end = nullptr;
    std::size_t m_inUse = 0;
    std::size_t m_blockSlots;  // slots of the next block: few for the many small lists
};
