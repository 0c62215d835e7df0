// The nested loops the program is inside. A message box, a dialog, a file or print chooser, a
// popup menu and a modal window each run one, in which the host goes on delivering what
// arrives (the box's input, timers, the command service) while the code that opened it is
// still on the stack, half way through its work.
#pragma once

namespace pl {

int ModalLoops();

// Held for as long as a nested loop runs.
class ModalLoop {
public:
    ModalLoop();
    // The outermost one tells the window host, so that work held back while it ran goes on.
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
};

}  // namespace pl
