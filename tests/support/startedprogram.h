// The whole program on the Qt host, started and closed as a user does. The test's
// configuration folder should hold the settings of a program started before
// (ConfigFolder::WriteStartedBefore), so that no first-start question comes.
#pragma once
#include "platform/qt/qthost.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"

#include <string>
#include <vector>

// Starts app on the files (none: without a document) and delivers what the start left to do;
// false if it did not start.
inline bool StartProgram(Vt2App& app, const std::vector<std::string>& files = {}) {
    std::vector<const char*> argv = {"kelmor"};
    for (const std::string& file : files) argv.push_back(file.c_str());
    app.SetArguments(static_cast<int>(argv.size()), argv.data());
    if (!app.Start()) return false;
    pl::QtHost::ProcessEvents();
    return true;
}

// Closes the main window, if there is one still, as the user does, and delivers what follows.
inline void CloseProgram() {
    if (GetFrame() != nullptr) GetFrame()->CloseWindow();
    pl::QtHost::ProcessEvents();
}
