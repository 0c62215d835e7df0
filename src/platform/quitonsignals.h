// The end of the user's session: SIGTERM and SIGHUP quit the program's loop the way Quit
// does, asking nothing. The handler only writes a byte to a pipe the loop watches; the quit
// itself, and all that follows the loop (settings, the command service's socket), run on the
// program's thread as after any other quit.
#pragma once
#include "platform/iosource.h"

#include <vector>

namespace pl {

class WindowHost;

class QuitOnSignals : public IoSource {
public:
    // Installs the handlers and lets the window host watch the pipe; one at a time.
    QuitOnSignals();
    ~QuitOnSignals() override;  // the handlers before come back
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

    bool Installed() const { return m_pipe[0] >= 0; }
    std::vector<int> WatchedFds() const override;
    void OnReadable() override;

private:
    int m_pipe[2] = {-1, -1};
    WindowHost* m_host = nullptr;
};

}  // namespace pl
