/*
 * Answers where a window's frame stands, from the installed host or else from the window model.
 * The host is a borrowed pointer, so its installer keeps it alive until it is replaced.
 */
#include "platform/placement.h"

#include "platform/window.h"

namespace pl {

namespace {
PlacementHost* g_placementHost = nullptr;
}

PlacementHost* SetPlacementHost(PlacementHost* host) {
    PlacementHost* previous = g_placementHost;
    g_placementHost = host;
    return previous;
}

PlacementHost* GetPlacementHost() { return g_placementHost; }

bool GetWindowPlacement(TWindow* window, WindowPlacement& out) {
    if (window == nullptr) return false;
    if (g_placementHost != nullptr) return g_placementHost->GetWindowPlacement(window, out);
    // The model's own answer: the frame that holds the window.
    TWindow* frame = window;
    // The nearest match wins: a window inside a document child gets that child's placement, not
    // the outer frame's.
    while (frame != nullptr && frame->GetKind() != WindowKind::Frame &&
           frame->GetKind() != WindowKind::MdiChild)
        frame = frame->GetParent();
    if (frame == nullptr || !frame->IsWindow()) return false;
    out.showCmd = frame->GetShowState();
    out.normalPosition = frame->GetNormalRect();
    return true;
}

}  // namespace pl
