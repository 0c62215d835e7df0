/*
 * Counts nested modal loops in one global; the guard that brings the count back to zero notifies
 * the window host.
 */
#include "platform/modalloops.h"

#include "platform/uihost.h"
#include "platform/winhost.h"

namespace pl {

namespace {
int g_modalLoops = 0;  // the program's one thread only
}

int ModalLoops() { return g_modalLoops; }

ModalLoop::ModalLoop() { ++g_modalLoops; }

ModalLoop::~ModalLoop() {
    if (--g_modalLoops == 0)
        if (WindowHost* host = GetWindowHost()) host->ModalLoopsEnded();
}

int RunModal(TWindow& window) {
    WindowHost* host = GetWindowHost();
    // With nobody to answer, the window is not run and counts as cancelled.
    if (host == nullptr || Unattended::Active()) return IDCANCEL;
    ModalLoop loop;
    return host->RunModal(window);
}

}  // namespace pl
