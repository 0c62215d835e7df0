// A long run of rows worked on by helper threads a block at a time, while the calling thread
// takes the finished blocks back one after another, in order. What each row comes to may be
// worked out in any order; what follows from it (postings, messages, the row written back)
// stays on the calling thread, in row order, so the outcome never depends on the threads'
// timing.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class LavoroInBlocchi {
public:
    // The helper threads a pass may start: by default one per core this process may run on
    // but the one the calling thread keeps busy, and no more than kMaxHelperThreads.
    static int HelperThreads();
    // Each helper holds blocks of its own in flight; past this many, more cores add memory
    // faster than they save time.
    static constexpr int kMaxHelperThreads = 15;
    static int HelpersFor(int cores);
    // -1 gives back the default; returns the previous setting. Tests use it to run a pass on
    // a given number of threads, 0 for the calling thread alone.
    static int SetHelperThreads(int threads);
    // Helper threads started so far by the passes of this process, for tests and tools that
    // want to know that a pass was shared.
    static int HelpersStarted();

    // A table of fewer rows is quicker on the calling thread alone.
    static constexpr int kMinRowsOnHelpers = 64;
    // A pass over the rows from first to end (excluded) on helpers threads: prepare(helper,
    // row, item) fills the row's item on a helper, take(work, row, item) takes it back on the
    // calling thread in row order (work for a Pausa or Stop there) and answers false to stop
    // at that row. True when every row was taken. The items are made once per slot and used
    // again for later rows.
    template <class Item, class PrepareRow, class TakeRow>
    static bool OverRows(int first, int end, int helpers, const PrepareRow& prepare,
                         const TakeRow& take);

    // prepare(helper, block, slot) runs on helper number helper (0 to helpers - 1) and fills
    // slot with what block comes to; take(block, slot) runs on the calling thread, block after
    // block. A slot is prepared again, for a later block, only once take has given it back.
    using Prepare = std::function<void(int helper, int block, int slot)>;
    using Take = std::function<bool(int block, int slot)>;

    LavoroInBlocchi(int blocks, int slots, int helpers);
    LavoroInBlocchi(const LavoroInBlocchi&) = delete;
    LavoroInBlocchi& operator=(const LavoroInBlocchi&) = delete;

    // True when take accepted every block. take answers false to stop: no block is started
    // after that, those under way are finished, and every helper has ended when Run returns.
    // What prepare or take throws leaves Run, once every helper has ended, at the block where
    // the calling thread alone would have met it: the blocks before it were taken.
    bool Run(const Prepare& prepare, const Take& take);

    // Made in take: while it lives no helper works, those at work finishing their block first.
    // Whatever take does then (a dialog, whose loop may run anything) meets no helper.
    class Pausa {
    public:
        explicit Pausa(LavoroInBlocchi& work);
        ~Pausa();
        Pausa(const Pausa&) = delete;
        Pausa& operator=(const Pausa&) = delete;

    private:
        LavoroInBlocchi& m_work;
    };
    // From take: no block is started any more, not even once a pause has ended, and take is
    // not called again, whatever it answers now (over rows: not for the rows left in the block).
    void Stop();

private:
    // How a pass over rows is cut among helpers: about four blocks each, of rows within
    // bounds, and two slots in flight each, two more for the calling thread.
    struct Taglio {
        int blockRows, blocks, slots;
    };
    static Taglio Cut(int rows, int helpers);
    void Help(const Prepare& prepare, int helper);
    bool TakeAll(const Prepare& prepare, const Take& take, bool onHelpers);

    const int m_blocks;
    const int m_slots;
    const int m_helpers;
    std::mutex m_lock;
    // Each side is woken only for what it waits for: a thousand blocks woke every thread
    // twice each, and a wake-up costs more than a small block.
    std::condition_variable m_forHelpers;
    std::condition_variable m_forCaller;
    int m_next = 0;   // the next block a helper starts
    int m_taken = 0;  // blocks the calling thread has taken back
    int m_busy = 0;   // helpers inside prepare
    bool m_stop = false;    // written on the calling thread only
    bool m_failed = false;  // a prepare on a helper threw
    bool m_paused = false;
    std::vector<int> m_prepared;  // the block each slot holds, -1 none
    std::vector<std::exception_ptr> m_failures;  // what preparing the slot's block threw
};

template <class Item, class PrepareRow, class TakeRow>
bool LavoroInBlocchi::OverRows(int first, int end, int helpers, const PrepareRow& prepare,
                               const TakeRow& take) {
    const Taglio cut = Cut(end - first, helpers);
    std::vector<std::vector<Item>> items(static_cast<std::size_t>(cut.slots));
    for (std::vector<Item>& slot : items) slot.resize(static_cast<std::size_t>(cut.blockRows));
    LavoroInBlocchi work(cut.blocks, cut.slots, helpers);
    auto rowsOf = [&](int block) {
        const int from = first + block * cut.blockRows;
        return std::pair{from, std::min(from + cut.blockRows, end)};
    };
    return work.Run(
        [&](int helper, int block, int slot) {
            const auto [from, to] = rowsOf(block);
            std::vector<Item>& mine = items[static_cast<std::size_t>(slot)];
            for (int r = from; r < to; ++r)
                prepare(helper, r, mine[static_cast<std::size_t>(r - from)]);
        },
        [&](int block, int slot) {
            const auto [from, to] = rowsOf(block);
            std::vector<Item>& done = items[static_cast<std::size_t>(slot)];
            for (int r = from; r < to; ++r)
                if (!take(work, r, done[static_cast<std::size_t>(r - from)]) || work.m_stop)
                    return false;
            return true;
        });
}
