#include "platform/heaphint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

TEST(HeapGrowthHint, SmallRequestsAreLeftAlone) {
    const pl::HeapGrowthHint hint(pl::HeapGrowthHint::kMinBytes - 1);
    EXPECT_EQ(hint.Advised(), 0u);
}

// The sanitizers bring their own allocators, which the hint leaves alone.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

std::uintptr_t Break() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)); }

// The VmFlags of the mapping that holds the address, empty when none does.
std::string FlagsOfMappingAt(std::uintptr_t address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2) {
            inside = address >= from && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

TEST(HeapGrowthHint, TheHeapGrowsOnceKeepsTheRoomWhileTheHintLivesAndTrimsAfter) {
    constexpr std::size_t bytes = std::size_t{64} << 20;
    ::malloc_trim(0);  // what earlier tests left at the heap's top goes
    const std::uintptr_t before = Break();
    {
        const pl::HeapGrowthHint hint(bytes);
        ASSERT_GE(Break() - before, bytes);
        if (hint.Advised() != 0) {
            EXPECT_GE(hint.Advised(), bytes - (std::size_t{4} << 20));
            EXPECT_NE(FlagsOfMappingAt(before + bytes / 2).find(" hg"), std::string::npos);
        }
        // Blocks freed at the top while the hint lives leave the room in place.
        void* block = std::malloc(100 << 10);
        ASSERT_NE(block, nullptr);
        static_cast<char*>(block)[0] = 1;
        std::free(block);
        EXPECT_GE(Break() - before, bytes);
    }
    // Afterwards the heap gives unused room back as it always did.
    void* block = std::malloc(100 << 10);
    ASSERT_NE(block, nullptr);
    static_cast<char*>(block)[0] = 1;
    std::free(block);
    EXPECT_LT(Break() - before, bytes);
}

// Resident kilobytes of this process.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Freed blocks between blocks still in use give their pages back, not only those at the top.
TEST(ReleaseFreedMemory, GivesBackFreedPagesInTheMiddleOfTheHeap) {
    constexpr int kBlocks = 8192;  // 32 MB in blocks of 4 KB, below the mmap threshold
    std::vector<char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(4096)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, 4096);  // resident
    }
    for (int i = 1; i < kBlocks - 1; ++i) std::free(blocks[static_cast<size_t>(i)]);
    const long freed = ResidentKb();
    pl::ReleaseFreedMemory();
    EXPECT_LT(ResidentKb(), freed - 16 * 1024);  // most of the 32 MB
    EXPECT_EQ(blocks.front()[4095], 1);  // the blocks in use are untouched
    EXPECT_EQ(blocks.back()[0], 1);
    std::free(blocks.front());
    std::free(blocks.back());
}

#endif

}  // namespace
