#include "base/slotpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Slots handed out at once never overlap, are aligned for any object, and are all written
// without disturbing each other, whatever the order they come back in.
TEST(SlotPool, SlotsInUseNeverOverlap) {
    struct Slot {
        unsigned char* at;
        unsigned char mark;
    };
    for (std::size_t size : {1u, 8u, 40u, 80u, 200u}) {
        SlotPool pool(size);
        ASSERT_GE(pool.SlotSize(), size);
        std::vector<Slot> slots;
        unsigned char mark = 0;
        for (std::size_t round = 0; round < 3; ++round) {
            while (slots.size() < 3000) {
                auto* s = static_cast<unsigned char*>(pool.Take());
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % alignof(std::max_align_t), 0u);
                std::memset(s, ++mark, size);
                slots.push_back({s, mark});
            }
            std::set<unsigned char*> distinct;
            for (const Slot& s : slots) {
                distinct.insert(s.at);
                for (std::size_t k = 0; k < size; ++k) ASSERT_EQ(s.at[k], s.mark) << size;
            }
            EXPECT_EQ(distinct.size(), slots.size());
            EXPECT_EQ(pool.InUse(), slots.size());
            // Every third slot back: the next round takes them again.
            std::vector<Slot> kept;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (i % 3 == round) pool.Give(slots[i].at);
                else kept.push_back(slots[i]);
            }
            slots = kept;
        }
        const std::size_t blocks = pool.Blocks();
        EXPECT_GT(blocks, 1u);
        EXPECT_LT(blocks, 20u) << "blocks grow with the pool";
    }
}

TEST(SlotPool, BlocksGoOnlyWhenNothingIsInUse) {
    SlotPool pool(48);
    void* a = pool.Take();
    void* b = pool.Take();
    pool.Give(a);
    pool.ReleaseIfUnused();
    EXPECT_EQ(pool.Blocks(), 1u);
    pool.Give(b);
    pool.ReleaseIfUnused();
    EXPECT_EQ(pool.Blocks(), 0u);
    EXPECT_EQ(pool.InUse(), 0u);
    EXPECT_NE(pool.Take(), nullptr);  // and it starts again
    EXPECT_EQ(pool.Blocks(), 1u);
}

// What one pool handed out may be given back to the pool that took it over, which keeps the
// other's blocks alive as long as it lives.
TEST(SlotPool, TakingOverMovesBlocksSlotsInUseAndFreeSlots) {
    SlotPool mine(32), theirs(32);
    std::vector<void*> fromMine, fromTheirs;
    for (int i = 0; i < 20; ++i) fromMine.push_back(mine.Take());
    for (int i = 0; i < 50; ++i) fromTheirs.push_back(theirs.Take());
    theirs.Give(fromTheirs.back());
    fromTheirs.pop_back();
    const std::size_t blocks = mine.Blocks() + theirs.Blocks();
    mine.TakeOver(theirs);
    EXPECT_EQ(theirs.Blocks(), 0u);
    EXPECT_EQ(theirs.InUse(), 0u);
    EXPECT_EQ(mine.Blocks(), blocks);
    EXPECT_EQ(mine.InUse(), 69u);
    std::set<void*> live(fromMine.begin(), fromMine.end());
    live.insert(fromTheirs.begin(), fromTheirs.end());
    // Blocks of 8, 16, 32...: 4 slots of mine never handed out, 6 of theirs and the one
    // given back all come out before a new block.
    for (int i = 0; i < 11; ++i) {
        void* s = mine.Take();
        EXPECT_TRUE(live.insert(s).second) << "slot " << i << " handed out twice";
    }
    EXPECT_EQ(mine.Blocks(), blocks);
    EXPECT_TRUE(live.insert(mine.Take()).second);
    EXPECT_EQ(mine.Blocks(), blocks + 1);
    for (void* s : live) mine.Give(s);
    mine.ReleaseIfUnused();
    EXPECT_EQ(mine.Blocks(), 0u);
    theirs.TakeOver(mine);  // an empty pool: nothing moves
    EXPECT_EQ(theirs.Blocks(), 0u);
}

}  // namespace
