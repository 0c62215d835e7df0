// A hint to the heap before a large, long-lived allocation such as a big document's rows.
#pragma once
#include <cstddef>

namespace pl {

// While it lives, the heap has grown by about bytes in one piece that the system is asked to
// back with huge pages where it offers them on request, and keeps that room when blocks are
// freed; afterwards the heap trims as usual. Touching fresh memory one small page at a time
// costs a page fault per 4 KB, which dominates reading a document of some hundred megabytes.
// Where the heap cannot be asked this way (another allocator, no huge pages), it does nothing.
class HeapGrowthHint {
public:
    explicit HeapGrowthHint(std::size_t bytes);
    ~HeapGrowthHint();
    HeapGrowthHint(const HeapGrowthHint&) = delete;
    HeapGrowthHint& operator=(const HeapGrowthHint&) = delete;

    // The bytes now advised for huge pages, 0 when nothing was done.
    std::size_t Advised() const { return m_advised; }

    // Below this a hint is not worth a system call.
    static constexpr std::size_t kMinBytes = std::size_t{32} << 20;

private:
    std::size_t m_advised = 0;
    bool m_padded = false;
};

// Gives the pages that only freed blocks occupy back to the system, wherever they lie in the
// heap: for a pass that frees much of the heap while new blocks come from other threads' heaps,
// which would otherwise not reuse them. Nothing where the heap cannot be asked.
void ReleaseFreedMemory();

}  // namespace pl
