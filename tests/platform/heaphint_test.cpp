#include "platform/heaphint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

// The sanitizers bring their own allocators, which the heap cannot be asked about.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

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
