/*
 * Turns SIGTERM and SIGHUP into an ordinary Quit(0) of the window host. The handler and the object
 * share g_wakeFd: it is set before the handlers go in and cleared after they come out, and a
 * non-negative value also marks that an instance is active.
 */
#include "platform/quitonsignals.h"

#include "platform/winhost.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace pl {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

volatile sig_atomic_t g_wakeFd = -1;  // the pipe's end the handler writes to, while installed
struct sigaction g_previous[std::size(kSignals)];

extern "C" void WakeTheLoop(int) {
    // The write may change errno under the code the signal interrupted, so it is put back.
    const int saved = errno;
    const int fd = g_wakeFd;
    if (fd >= 0) {
        // Nothing else is safe here. A full pipe already holds a wake-up.
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals() {
    // With an instance already active no pipe is made, and the -1 ends keep this object's
    // destructor from removing the other's handlers.
    if (g_wakeFd >= 0 || ::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    g_wakeFd = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = WakeTheLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_host = GetWindowHost();
    if (m_host != nullptr) m_host->AddIoSource(this);
}

QuitOnSignals::~QuitOnSignals() {
    if (!Installed()) return;
    if (m_host != nullptr) m_host->RemoveIoSource(this);
    // The old handlers return before the pipe closes, so WakeTheLoop cannot write to a closed
    // descriptor.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_wakeFd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

std::vector<int> QuitOnSignals::WatchedFds() const {
    return Installed() ? std::vector<int>{m_pipe[0]} : std::vector<int>{};
}

void QuitOnSignals::OnReadable() {
    char bytes[16];
    bool signalled = false;
    ssize_t n;
    // Empties the non-blocking pipe, so three waiting bytes give one Quit.
    while ((n = ::read(m_pipe[0], bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR))
        signalled = signalled || n > 0;
    if (signalled && m_host != nullptr) m_host->Quit(0);
}

}  // namespace pl
