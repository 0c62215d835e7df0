/*
 * Tests a pass over numbered blocks in which prepare fills slots, possibly on helper threads, and
 * take then receives the blocks one by one in rising order. The Pass object is the shared record:
 * prepare writes the block number into its slot, and take must set the slot back to -1 before it
 * can be used again. Several tests repeat the same pass with no helper, where the calling thread
 * prepares too, and with several, expecting the same outcome. Others cover the ways a pass ends
 * early, the pause, and the number of helpers chosen.
 */
#include "base/lavoroinblocchi.h"

#include "base/coridelprocesso.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A pass whose slots record the block they were prepared for and the thread that did it.
struct Pass {
    // The value -1 marks a free slot. The number given here must match the slots of the
    // LavoroInBlocchi, since slot numbers index the vector directly.
    explicit Pass(int slots) : prepared(static_cast<size_t>(slots), -1) {}
    // Plain ints, although helpers write them and take resets them. This holds only because a slot
    // belongs to one side at a time.
    std::vector<int> prepared;
    std::vector<int> taken;
    // Calls now inside prepare, whereas preparedCount holds those that have finished. Helpers
    // change both at once, hence the atomics.
    std::atomic<int> preparing{0};
    std::atomic<int> preparedCount{0};
    std::atomic<bool> sawOverlap{false};
    // Recorded at construction, so a Pass has to be built on the thread that will call Run.
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> onCaller{0};

    // The returned function keeps a pointer to this Pass, which must therefore outlive the run.
    LavoroInBlocchi::Prepare Prepare() {
        return [this](int, int block, int slot) {
            ++preparing;
            if (std::this_thread::get_id() == caller) ++onCaller;
            // A slot is prepared again only once its block was taken.
            if (prepared[static_cast<size_t>(slot)] != -1) sawOverlap = true;
            prepared[static_cast<size_t>(slot)] = block;
            // Counted before preparing goes down, so whoever reads preparing as 0 also finds the
            // finished blocks in the count.
            ++preparedCount;
            --preparing;
        };
    }
};

}  // namespace

TEST(LavoroInBlocchi, TakesEveryBlockOnceInOrderFromItsOwnSlot) {
    // Covers no helper, a single one, fewer helpers than the 4 slots and more helpers than slots.
    for (int helpers : {0, 1, 3, 8}) {
        Pass pass(4);
        LavoroInBlocchi work(50, 4, helpers);
        const bool all = work.Run(pass.Prepare(), [&](int block, int slot) {
            EXPECT_EQ(pass.prepared[static_cast<size_t>(slot)], block) << helpers;
            // Gives the slot back. Without this the next prepare in it would report an overlap.
            pass.prepared[static_cast<size_t>(slot)] = -1;
            pass.taken.push_back(block);
            return true;
        });
        EXPECT_TRUE(all);
        EXPECT_FALSE(pass.sawOverlap) << helpers;
        ASSERT_EQ(pass.taken.size(), 50u) << helpers;
        for (int b = 0; b < 50; ++b) EXPECT_EQ(pass.taken[static_cast<size_t>(b)], b) << helpers;
        // With no helper the calling thread prepares all 50 blocks; with even one helper it
        // prepares none.
        EXPECT_EQ(pass.onCaller.load(), helpers == 0 ? 50 : 0) << helpers;
    }
}

TEST(LavoroInBlocchi, AFalseTakeStopsThePassBeforeItReturns) {
    Pass pass(3);
    LavoroInBlocchi work(1000, 3, 4);
    const bool all = work.Run(pass.Prepare(), [&](int block, int slot) {
        pass.prepared[static_cast<size_t>(slot)] = -1;
        pass.taken.push_back(block);
        // The block is recorded before the answer, so the refused block 9 counts as taken: 0 to 9
        // makes ten.
        return block < 9;
    });
    EXPECT_FALSE(all);
    EXPECT_EQ(pass.taken.size(), 10u);
    EXPECT_EQ(pass.preparing.load(), 0);
    // Nothing beyond the slots after the last block taken was started, and nothing is.
    EXPECT_LE(pass.preparedCount.load(), 10 + 3);
    // A helper still at work would raise the count between the two readings, and the yield gives
    // it a chance to do so.
    const int after = pass.preparedCount.load();
    std::this_thread::yield();
    EXPECT_EQ(pass.preparedCount.load(), after);
}

TEST(LavoroInBlocchi, NoHelperWorksDuringAPause) {
    Pass pass(6);
    // Six slots for four helpers leave room to prepare ahead of take, and that is the work the
    // pause has to hold back.
    LavoroInBlocchi work(200, 6, 4);
    work.Run(pass.Prepare(), [&](int block, int slot) {
        pass.prepared[static_cast<size_t>(slot)] = -1;
        if (block % 10 == 0) {
            // Its constructor may return only when no prepare is under way, or the first reading
            // below could catch one. The pause lasts until the end of this block.
            LavoroInBlocchi::Pausa pause(work);
            const int count = pass.preparedCount.load();
            for (int i = 0; i < 1000; ++i) {
                EXPECT_EQ(pass.preparing.load(), 0);
                std::this_thread::yield();
            }
            EXPECT_EQ(pass.preparedCount.load(), count);
        }
        return true;
    });
    // The 20 pauses, at blocks 0, 10 and so on up to 190, must not lose or repeat a block.
    EXPECT_EQ(pass.preparedCount.load(), 200);
}

TEST(LavoroInBlocchi, HelperThreadsFollowTheSetting) {
    // The setting is shared by the whole process, so the old value is kept and put back at the
    // end.
    const int previous = LavoroInBlocchi::SetHelperThreads(3);
    EXPECT_EQ(LavoroInBlocchi::HelperThreads(), 3);
    LavoroInBlocchi::SetHelperThreads(0);
    EXPECT_EQ(LavoroInBlocchi::HelperThreads(), 0);
    // A value of -1 drops the fixed number and lets the count of cores decide again.
    LavoroInBlocchi::SetHelperThreads(-1);
    EXPECT_EQ(LavoroInBlocchi::HelperThreads(),
              LavoroInBlocchi::HelpersFor(CoriDelProcesso::Count()));
    // A running total that earlier tests may have raised, so only the difference is checked.
    const int started = LavoroInBlocchi::HelpersStarted();
    Pass pass(2);
    LavoroInBlocchi(10, 2, 2).Run(pass.Prepare(), [&](int, int slot) {
        pass.prepared[static_cast<size_t>(slot)] = -1;
        return true;
    });
    EXPECT_EQ(LavoroInBlocchi::HelpersStarted(), started + 2);
    LavoroInBlocchi::SetHelperThreads(previous);
}

TEST(LavoroInBlocchi, HelpersLeaveTheCallingThreadItsCoreAndStopAtTheCap) {
    struct Caso {
        int cores, helpers;
    };
    // One core is left to the caller, so 8 cores give 7 helpers. Zero cores must give 0 and not
    // -1, and the last two rows meet the cap exactly and far beyond it.
    const Caso casi[] = {
        {0, 0},
        {1, 0},
        {2, 1},
        {8, 7},
        {LavoroInBlocchi::kMaxHelperThreads + 1, LavoroInBlocchi::kMaxHelperThreads},
        {1024, LavoroInBlocchi::kMaxHelperThreads}};
    for (const Caso& c : casi)
        EXPECT_EQ(LavoroInBlocchi::HelpersFor(c.cores), c.helpers) << c.cores;
}

TEST(LavoroInBlocchi, AProcessPinnedToOneCoreStartsNoHelper) {
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    // Core 0 may be outside the set this process is allowed, so the first permitted core is looked
    // up.
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    // Read while the process is pinned but judged after the full set is back, so later tests run
    // with all their cores. The count of cores must not be one remembered from before the pinning.
    const int helpers = LavoroInBlocchi::HelperThreads();
    ::sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(helpers, 0);
}

namespace {

// A type of its own, so that EXPECT_THROW does not accept some other runtime_error from the code
// under test.
struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

// A throw in prepare or take reaches the caller on every road, once no helper runs any more;
// the blocks before the one that failed were taken, in order, as on the calling thread alone.
TEST(LavoroInBlocchi, AThrowReachesTheCallerAfterTheHelpersHaveEnded) {
    struct Caso {
        const char* where;
        bool inPrepare;
        int takenBefore;
    };
    // Both fail at block 7. A throw in prepare leaves blocks 0 to 6 taken, which is 7; a throw in
    // take comes after block 7 was recorded, which makes 8.
    const Caso casi[] = {{"prepare", true, 7}, {"take", false, 8}};
    for (const Caso& c : casi) {
        for (int helpers : {0, 1, 4}) {
            SCOPED_TRACE(std::string(c.where) + ", helpers " + std::to_string(helpers));
            Pass pass(4);
            LavoroInBlocchi work(40, 4, helpers);
            const LavoroInBlocchi::Prepare prepare = [&, inner = pass.Prepare()](int h, int block,
                                                                                 int slot) {
                // Runs to its end before the throw, so preparing is already lowered again and can
                // be expected to be 0 afterwards.
                inner(h, block, slot);
                if (c.inPrepare && block == 7) throw Broken("prepare");
            };
            EXPECT_THROW(work.Run(prepare,
                                  [&](int block, int slot) {
                                      pass.prepared[static_cast<size_t>(slot)] = -1;
                                      pass.taken.push_back(block);
                                      if (!c.inPrepare && block == 7) throw Broken("take");
                                      return true;
                                  }),
                         Broken);
            EXPECT_EQ(pass.preparing.load(), 0);
            ASSERT_EQ(pass.taken.size(), static_cast<size_t>(c.takenBefore));
            for (int b = 0; b < c.takenBefore; ++b)
                EXPECT_EQ(pass.taken[static_cast<size_t>(b)], b);
        }
    }
}

// Stop ends the pass whatever take answers then: no block is taken after it, on any road.
TEST(LavoroInBlocchi, StopEndsThePassEvenWhenTakeAcceptsItsBlock) {
    for (int helpers : {0, 1, 4}) {
        SCOPED_TRACE(helpers);
        Pass pass(3);
        LavoroInBlocchi work(50, 3, helpers);
        const bool all = work.Run(pass.Prepare(), [&](int block, int slot) {
            pass.prepared[static_cast<size_t>(slot)] = -1;
            pass.taken.push_back(block);
            // Called from inside take, so Stop must not wait for the pass to finish. Block 5
            // itself still counts as taken.
            if (block == 5) work.Stop();
            return true;
        });
        EXPECT_FALSE(all);  // blocks were left untaken
        EXPECT_EQ(pass.taken, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(pass.preparing.load(), 0);
    }
    // Stopped at the last block, every block was taken and accepted.
    LavoroInBlocchi last(4, 2, 2);
    EXPECT_TRUE(last.Run([](int, int, int) {},
                         [&](int block, int) {
                             if (block == 3) last.Stop();
                             return true;
                         }));
}

// Over rows, a Stop from one row's take leaves the rest of its block untaken too.
TEST(LavoroInBlocchi, StopOverRowsEndsThePassAtTheRowThatAskedIt) {
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        std::vector<int> taken;
        // The first function fills an item for a row, and the second receives that same item with
        // the work object, through which it can call Stop.
        const bool all = LavoroInBlocchi::OverRows<int>(
            0, 1000, helpers, [](int, int row, int& item) { item = row; },
            [&](LavoroInBlocchi& work, int row, int& item) {
                EXPECT_EQ(item, row);
                taken.push_back(row);
                if (row == 100) work.Stop();
                return true;
            });
        EXPECT_FALSE(all);
        // Rows 0 to 100 were taken, the one that asked for the stop included.
        ASSERT_EQ(taken.size(), 101u);
        EXPECT_EQ(taken.back(), 100);
    }
}
