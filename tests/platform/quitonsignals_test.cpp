#include "platform/quitonsignals.h"

#include "platform/headless/headlesswinhost.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

volatile sig_atomic_t g_caught = 0;
extern "C" void Catch(int) { g_caught = 1; }

// Installs a handler of the test's own for the signal while it lives.
class OwnHandler {
public:
    explicit OwnHandler(int signal) : m_signal(signal) {
        struct sigaction a {};
        a.sa_handler = Catch;
        sigemptyset(&a.sa_mask);
        ::sigaction(signal, &a, &m_before);
        g_caught = 0;
    }
    ~OwnHandler() { ::sigaction(m_signal, &m_before, nullptr); }

private:
    int m_signal;
    struct sigaction m_before {};
};

}  // namespace

// The signal only wakes the loop; the loop then quits, and the handler there before comes back.
TEST(QuitOnSignals, TheSessionsEndQuitsTheLoopFromTheLoop) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        OwnHandler own(signal);
        pl::HeadlessWinHost host;
        {
            pl::QuitOnSignals quit;
            ASSERT_TRUE(quit.Installed());
            EXPECT_FALSE(pl::QuitOnSignals().Installed());  // one at a time: the first keeps it
            ASSERT_EQ(::raise(signal), 0);
            EXPECT_FALSE(host.QuitRequested()) << signal;  // nothing happens in the handler
            EXPECT_TRUE(host.PumpIo(0)) << signal;
            EXPECT_TRUE(host.QuitRequested()) << signal;
            EXPECT_EQ(host.ExitCode(), 0) << signal;
            EXPECT_EQ(g_caught, 0) << signal;
        }
        EXPECT_FALSE(host.PumpIo(0)) << signal;  // no longer watched
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(g_caught, 1) << signal;
    }
}
