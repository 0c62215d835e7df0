#include "base/lavoroinblocchi.h"

#include "base/coridelprocesso.h"

#include <algorithm>
#include <system_error>
#include <thread>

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
      m_prepared(static_cast<size_t>(m_slots), -1) {}

void LavoroInBlocchi::Help(const Prepare& prepare, int helper) {
    std::unique_lock<std::mutex> held(m_lock);
    for (;;) {
        // A block goes into the slot of the block m_slots before it, once that one was taken.
        m_forHelpers.wait(held, [&] {
            return m_stop || m_next >= m_blocks || (!m_paused && m_next < m_taken + m_slots);
        });
        if (m_stop || m_next >= m_blocks) return;
        const int block = m_next++;
        ++m_busy;
        held.unlock();
        prepare(helper, block, block % m_slots);
        held.lock();
        --m_busy;
        m_prepared[static_cast<size_t>(block % m_slots)] = block;
        // The caller waits for the block after the last it took, or, paused, for no one busy.
        if (block == m_taken || m_paused) m_forCaller.notify_one();
    }
}

bool LavoroInBlocchi::Run(const Prepare& prepare, const Take& take) {
    std::vector<std::thread> helpers;
    for (int h = 0; h < m_helpers && m_blocks > 1; ++h) {
        try {
            helpers.emplace_back(&LavoroInBlocchi::Help, this, std::cref(prepare), h);
            ++g_helpersStarted;
        } catch (const std::system_error&) {
            break;  // the ones started do the work
        }
    }
    bool accepted = true;
    for (int block = 0; block < m_blocks && accepted; ++block) {
        const size_t slot = static_cast<size_t>(block % m_slots);
        if (helpers.empty()) {
            prepare(0, block, static_cast<int>(slot));
        } else {
            std::unique_lock<std::mutex> held(m_lock);
            m_forCaller.wait(held, [&] { return m_prepared[slot] == block; });
        }
        accepted = take(block, static_cast<int>(slot));
        std::lock_guard<std::mutex> held(m_lock);
        m_taken = block + 1;
        m_forHelpers.notify_one();  // room for one more block
    }
    Stop();
    for (std::thread& t : helpers) t.join();
    return accepted;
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
