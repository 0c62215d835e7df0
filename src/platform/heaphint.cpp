#include "platform/heaphint.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>

namespace pl {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kDefaultTopPad = std::size_t{128} << 10;  // the heap's own default
constexpr std::size_t kProbeBlock = std::size_t{64} << 10;      // below the mmap threshold
constexpr int kMaxProbes = 64;

char* Break() { return static_cast<char*>(::sbrk(0)); }

}  // namespace

// The heap grows by its top padding whenever it grows: a padding of bytes and a few small
// blocks taken from its top make it grow once by that much, before anything is written there.
// The new room is then advised, and the padding stays while the hint lives, so that blocks
// freed meanwhile do not trim it away.
HeapGrowthHint::HeapGrowthHint(std::size_t bytes) {
    if (bytes < kMinBytes) return;
    char* const before = Break();
    if (before == reinterpret_cast<char*>(-1)) return;
    if (::mallopt(M_TOP_PAD, static_cast<int>(bytes > INT32_MAX ? INT32_MAX : bytes)) == 0) return;
    m_padded = true;
    void* probes[kMaxProbes];
    int taken = 0;
    while (taken < kMaxProbes && Break() == before) {
        void* block = std::malloc(kProbeBlock);
        if (block == nullptr) break;
        probes[taken++] = block;
    }
    for (int i = taken - 1; i >= 0; --i) std::free(probes[i]);
    char* const after = Break();
    if (after <= before) return;  // another allocator, or the heap could not grow
    const auto from = (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
    if (to <= from) return;
    if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) m_advised = to - from;
}

HeapGrowthHint::~HeapGrowthHint() {
    if (m_padded) ::mallopt(M_TOP_PAD, static_cast<int>(kDefaultTopPad));
}

void ReleaseFreedMemory() { ::malloc_trim(0); }

#else

HeapGrowthHint::HeapGrowthHint(std::size_t) {}
HeapGrowthHint::~HeapGrowthHint() = default;
void ReleaseFreedMemory() {}

#endif

}  // namespace pl
