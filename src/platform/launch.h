// Opening a document or a web page with the program the desktop associates with it. The
// target goes to the opener as one argument (no shell ever reads it). The program's host
// installs the real opener; the headless host records what would have been opened; without
// either nothing is launched.
#pragma once
#include <string>

namespace pl {

class LaunchHost {
public:
    virtual ~LaunchHost() = default;
    virtual bool Launch(const std::string& utf8Target) = 0;
};

LaunchHost* SetLaunchHost(LaunchHost* host);  // returns the previous one
// False without a host, for an empty target or one the opener would read as an option.
bool LaunchDocument(const std::string& utf8Target);

// The desktop's opener ("xdg-open"), started detached with the target as its one argument.
class DesktopLauncher : public LaunchHost {
public:
    bool Launch(const std::string& utf8Target) override;
};

}  // namespace pl
