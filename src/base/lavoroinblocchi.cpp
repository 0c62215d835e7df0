#include "base/lavoroinblocchi.h"

#include "base/coridelprocesso.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace {

int g_helperThreads = -1;  // -1: as the cores the process may run on allow
int g_helpersStarted = 0;  // only the calling threads of passes count

}  // namespace

int LavoroInBlocchi::HelperThreads() {
    if (g_helperThreads >= 0) return g_helperThreads;
    return HelpersFor(CoriDelProcesso::Count());
}

int LavoroInBlocchi::HelpersFor(int cores) {
    // The calling thread has work of its own all along.
    return std::clamp(cores - 1, 0, kMaxHelperThreads);
}

int LavoroInBlocchi::HelpersStarted() { return g_helpersStarted; }

LavoroInBlocchi::Taglio LavoroInBlocchi::Cut(int rows, int helpers) {
    constexpr int kMinBlockRows = 16, kMaxBlockRows = 512;
    Taglio cut;
    cut.blockRows = std::clamp(rows / (std::max(helpers, 1) * 4), kMinBlockRows, kMaxBlockRows);
    cut.blocks = (rows + cut.blockRows - 1) / cut.blockRows;
    cut.slots = std::min(cut.blocks, 2 * helpers + 2);
    return cut;
}

int LavoroInBlocchi::SetHelperThreads(int threads) {
    const int previous = g_helperThreads;
    g_helperThreads = threads >= 0 ? threads : -1;
    return previous;
}

LavoroInBlocchi::LavoroInBlocchi(int blocks, int slots, int helpers)
    : m_blocks(blocks),
      m_slots(slots > 0 ? slots : 1),
      m_helpers(helpers),
      m_prepared(static_cast<size_t>(m_slots), -1),
      m_failures(static_cast<size_t>(m_slots)) {}

void LavoroInBlocchi::Help(const Prepare& prepare, int helper) {
    std::unique_lock<std::mutex> held(m_lock);
    for (;;) {
        // A block goes into the slot of the block m_slots before it, once that one was taken.
        m_forHelpers.wait(held, [&] {
            return m_stop || m_failed || m_next >= m_blocks ||
                   (!m_paused && m_next < m_taken + m_slots);
        });
        if (m_stop || m_failed || m_next >= m_blocks) return;
        const int block = m_next++;
        const size_t slot = static_cast<size_t>(block % m_slots);
        ++m_busy;
        held.unlock();
        std::exception_ptr failure;
        try {
            prepare(helper, block, static_cast<int>(slot));
        } catch (...) { failure = std::current_exception(); }
        held.lock();
        --m_busy;
        if (failure) {
            // The calling thread meets it at this block, as it would alone: the blocks before
            // it were all started already, and no later one starts now.
            m_failures[slot] = failure;
            m_failed = true;
            m_forHelpers.notify_all();
        }
        m_prepared[slot] = block;
        // The caller waits for the block after the last it took, or, paused, for no one busy.
        if (block == m_taken || m_paused) m_forCaller.notify_one();
    }
}

bool LavoroInBlocchi::TakeAll(const Prepare& prepare, const Take& take, bool onHelpers) {
    for (int block = 0; block < m_blocks; ++block) {
        const size_t slot = static_cast<size_t>(block % m_slots);
        if (!onHelpers) {
            prepare(0, block, static_cast<int>(slot));
        } else {
            std::unique_lock<std::mutex> held(m_lock);
            m_forCaller.wait(held, [&] { return m_prepared[slot] == block; });
            if (m_failures[slot]) std::rethrow_exception(std::exchange(m_failures[slot], nullptr));
        }
        const bool accepted = take(block, static_cast<int>(slot));
        std::lock_guard<std::mutex> held(m_lock);
        m_taken = block + 1;
        m_forHelpers.notify_one();  // room for one more block
        if (!accepted) return false;
        // Stopped from take: no helper starts the next block, so no one waits for it either.
        if (m_stop) return m_taken == m_blocks;
    }
    return true;
}

bool LavoroInBlocchi::Run(const Prepare& prepare, const Take& take) {
    std::vector<std::thread> helpers;
    std::exception_ptr failure;
    bool all = false;
    // Nothing leaves before every helper has ended: a thread destroyed unjoined ends the
    // program, and one still at work would use what the caller's frames hold.
    try {
        for (int h = 0; h < m_helpers && m_blocks > 1; ++h) {
            try {
                helpers.emplace_back(&LavoroInBlocchi::Help, this, std::cref(prepare), h);
                ++g_helpersStarted;
            } catch (const std::system_error&) {
                break;  // the ones started do the work
            }
        }
        all = TakeAll(prepare, take, !helpers.empty());
    } catch (...) { failure = std::current_exception(); }
    Stop();
    for (std::thread& t : helpers) t.join();
    if (failure) std::rethrow_exception(failure);
    return all;
}

void LavoroInBlocchi::Stop() {
    std::lock_guard<std::mutex> held(m_lock);
    m_stop = true;
    m_forHelpers.notify_all();
}

LavoroInBlocchi::Pausa::Pausa(LavoroInBlocchi& work) : m_work(work) {
    std::unique_lock<std::mutex> held(m_work.m_lock);
    m_work.m_paused = true;
    m_work.m_forCaller.wait(held, [&] { return m_work.m_busy == 0; });
}

LavoroInBlocchi::Pausa::~Pausa() {
    std::lock_guard<std::mutex> held(m_work.m_lock);
    m_work.m_paused = false;
    m_work.m_forHelpers.notify_all();
}
