// Where a frame window stands: its show state and its normal (restored) rectangle. The
// window model answers for its frames unless another host is installed.
#pragma once
#include "platform/core.h"

namespace pl {

class TWindow;

// Show commands keep their values: documents store them.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MINIMIZE = 6,
};

struct WindowPlacement {
    int showCmd = SW_SHOWNORMAL;
    TRect normalPosition;
};

class PlacementHost {
public:
    virtual ~PlacementHost() = default;
    // The placement of the frame that holds the window; false when it has none.
    virtual bool GetWindowPlacement(TWindow* window, WindowPlacement& out) = 0;
};

PlacementHost* SetPlacementHost(PlacementHost* host);  // returns the previous one
inline PlacementHost* InstallGlobal(PlacementHost* host) { return SetPlacementHost(host); }
PlacementHost* GetPlacementHost();
// The placement of the frame (or document child) that holds the window; false without one.
bool GetWindowPlacement(TWindow* window, WindowPlacement& out);

}  // namespace pl
