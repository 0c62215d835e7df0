// The program's real host on Qt 6 Widgets. Making one installs it as the window host, the
// question host and the screen's DC source; the model and the program speak only to those
// interfaces. This header stays free of Qt so that the program's start-up can include it.
#pragma once
#include "platform/core.h"

#include <memory>
#include <string>

namespace pl {

class TWindow;
class UiHost;

class QtHost {
public:
    // Needs a display (or QT_QPA_PLATFORM=offscreen); see DisplayAvailable.
    QtHost(int& argc, char** argv);
    ~QtHost();
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // True when a Qt platform can start here: a display, or a platform chosen by environment.
    static bool DisplayAvailable();
    // Saves what the window shows now (frame, menu bar, children) as a PNG; false on failure.
    static bool GrabToPng(TWindow& window, const std::string& utf8Path);
    // The family Qt draws a face with here, after the system's substitutions: what a width
    // measured with that face hangs on.
    static std::string DrawnFamily(const std::string& face);
    // Runs the event loop until nothing is pending (tests and start-up checks).
    static void ProcessEvents();
    // The question host it installed: tests, which answer questions by script, put it back for
    // a test of the native dialogs themselves.
    UiHost* GetUi();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace pl
