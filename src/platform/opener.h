// Opening a file or a web address with the desktop's own program for it, as a user's double
// click would. The address goes to the opener as one argument of its argument vector, never
// through a shell, so nothing in it can change what runs.
#pragma once
#include <string>

namespace pl {

class OpenerHost {
public:
    virtual ~OpenerHost() = default;
    // True when the opener was started.
    virtual bool Open(const std::string& utf8Target) = 0;
};

// Without an installed host the desktop's "xdg-open" runs, detached from the program.
OpenerHost* SetOpenerHost(OpenerHost* host);  // returns the previous one
bool OpenWithDesktop(const std::string& utf8Target);

}  // namespace pl
