#include "platform/placement.h"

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
    if (g_placementHost == nullptr || window == nullptr) return false;
    return g_placementHost->GetWindowPlacement(window, out);
}

}  // namespace pl
