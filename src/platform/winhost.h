// What a host offers the window model: one peer per window that shows it, timers, the
// program's loop and modal runs. Headless (tests) and Qt (the program) implement it; the
// model calls only this.
#pragma once
#include "platform/core.h"
#include "platform/gdi.h"
#include "platform/iosource.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pl {

class TDib;
class TMenu;
class TWindow;

// The host's side of one window. Coordinates are those of the model (parent's client area).
class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    virtual void SetCaption(std::string_view text) = 0;
    virtual void Show(int cmd) = 0;
    virtual void SetBounds(const TRect& r) = 0;
    virtual void Enable(bool) {}
    virtual void Invalidate(const TRect& r, bool erase) = 0;
    virtual void Update() {}  // paint what is invalid now
    virtual void SetFocus() {}
    virtual void BringToTop() {}
    // A DC on the window's retained image; what it draws reaches the screen when it goes.
    virtual std::unique_ptr<TDC> CreateDC() = 0;
    // Moves the pixels of the area by (dx, dy) within it; false when the host cannot, and the
    // caller paints the whole area instead.
    virtual bool ScrollImage(const TRect&, int, int) { return false; }
    // Frames: the menu bar to show (null: none); called again after the model changed it.
    virtual void SetMenuBar(TMenu*) {}
    // MDI clients: cascade (0), tile vertically (1), horizontally (2), arrange icons (3).
    // False leaves the arranging to the model.
    virtual bool ArrangeChildren(int) { return false; }
    // Controls: the model's state changed (text, check, list, selection, range).
    virtual void StateChanged() {}
    // MDI clients: a child to activate (the host reports back through the model).
    virtual void ActivateChild(TWindow*) {}
    // The text shown by the pointer while it rests on the window; empty: none.
    virtual void SetToolTip(std::string_view) {}
    // Frames: the caption's icon (null: the host's own).
    virtual void SetIcon(const TDib*) {}
    // Whether the window takes files dropped on it.
    virtual void AcceptDrops(bool) {}
    // The pointer over the window: the image with its hot spot, or null for the arrow.
    virtual void SetPointer(const TDib*, TPoint) {}
    // A point of the client area on the screen; false leaves it to the model's own sums.
    virtual bool ClientToScreen(TPoint&) { return false; }
    // The text caret: drawn over the window's image, never into it, so what the program
    // inverts in the image stays exact. An empty rectangle: none.
    virtual void SetCaret(const TRect&) {}
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Null is allowed: the window then lives in the model only.
    virtual std::unique_ptr<WindowPeer> CreatePeer(TWindow& window) = 0;
    virtual void SetTimer(TWindow& window, u32 id, u32 ms) = 0;
    virtual void KillTimer(TWindow& window, u32 id) = 0;
    // Delivers a posted message after the current one.
    virtual void Post(TWindow& window, u32 msg, std::uintptr_t p1, std::intptr_t p2) = 0;
    // Runs the task from the loop after the current message, as a posted message would.
    virtual void PostTask(std::function<void()> task) = 0;
    // The program's loop; returns the code Quit gave.
    virtual int RunLoop() = 0;
    virtual void Quit(int code) = 0;
    // A window is about to go: forget its timers, posted messages and peer references.
    virtual void WindowGone(TWindow& window) = 0;
    // Runs a modal loop for the window until EndModal; the code given there. The model calls
    // it through pl::RunModal, which counts the loop.
    virtual int RunModal(TWindow& window) = 0;
    virtual void EndModal(TWindow& window, int code) = 0;
    // The outermost nested loop ended: sources that held work back while it ran are served
    // again from the loop (IoSource::HasPendingWork).
    virtual void ModalLoopsEnded() {}
    virtual TSize ScreenSize() const { return {1024, 768}; }
    // Shows the popup menu at the screen point for the owner until the user picks an item or
    // dismisses it; the command id picked, or 0.
    virtual int TrackPopupMenu(TMenu&, TPoint, TWindow&) { return 0; }
    // Rows one notch of the wheel scrolls.
    virtual int WheelScrollLines() const { return 3; }
    // Descriptors to watch from the loop; a source is removed before it goes.
    virtual void AddIoSource(IoSource*) {}
    virtual void RemoveIoSource(IoSource*) {}
};

WindowHost* SetWindowHost(WindowHost* host);  // returns the previous one
WindowHost* GetWindowHost();
// A modal loop for the window on the host, counted as one of the nested loops; IDCANCEL
// without a host.
int RunModal(TWindow& window);

}  // namespace pl

namespace pl {

// System metrics the program asks for; the host's screen answers the screen sizes.
enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXHSCROLL = 21,
    SM_CYVSCROLL = 20,
    SM_CYMENU = 15,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXVIRTUALSCREEN = 78,
    SM_CYVIRTUALSCREEN = 79,
};
int GetSystemMetrics(int index);

}  // namespace pl
