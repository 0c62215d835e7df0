// Message codes, window styles and show commands. The numbers are those the program's code
// and its stored data quote; handlers decode the parameters the way the comments say.
#pragma once
#include "platform/core.h"
#include "platform/placement.h"  // the first show commands

#include <cstdint>

namespace pl {

using TParam1 = std::uintptr_t;  // "wParam"
using TParam2 = std::intptr_t;   // "lParam"
using TResult = std::intptr_t;

enum : u32 {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,          // p1 SIZE_*, p2 MAKELPARAM(width, height)
    WM_ACTIVATE = 0x0006,      // p1 WA_*, p2 the other window
    WM_SETFOCUS = 0x0007,      // p1 the window that lost the focus
    WM_KILLFOCUS = 0x0008,     // p1 the window that gets it
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_SHOWWINDOW = 0x0018,
    WM_WININICHANGE = 0x001A,  // p2 a const char* naming the section ("intl", "windows")
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_NOTIFY = 0x004E,
    WM_CONTEXTMENU = 0x007B,   // p1 the window, p2 MAKELPARAM(screen x, screen y); -1,-1 from the key
    WM_KEYDOWN = 0x0100,       // p1 virtual key, p2 repeat count and flags
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,          // p1 the 8-bit character, or kCharNotInCodePage
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,       // p1 MAKEWPARAM(id, notify code), p2 the control or 0
    WM_SYSCOMMAND = 0x0112,    // p1 SC_*
    WM_TIMER = 0x0113,         // p1 timer id
    WM_HSCROLL = 0x0114,       // p1 MAKEWPARAM(SB_* code, position), p2 the scroll bar or 0
    WM_VSCROLL = 0x0115,
    WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F,
    WM_MOUSEMOVE = 0x0200,     // p1 MK_* flags, p2 MAKELPARAM(x, y) in client coordinates
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,    // p1 MAKEWPARAM(MK_* flags, delta), p2 screen point
    WM_MDIACTIVATE = 0x0222,   // p1 the child deactivated, p2 the child activated
    WM_DROPFILES = 0x0233,     // p1 a const std::vector<std::string>* of UTF-8 paths
    WM_CANCELMODE = 0x001F,
    WM_CAPTURECHANGED = 0x0215,
    WM_DESTROYCLIPBOARD = 0x0307,
    WM_USER = 0x0400,
};

// WM_CHAR's p1 for a typed character the code page has no byte for: a window that keeps text
// marks its place and refuses the text, rather than drop the key or keep another character.
inline constexpr u32 kCharNotInCodePage = 0x100;

// Private to the window model: routes a command enabler (p2 the TCommandEnabler*).
inline constexpr u32 WM_COMMAND_ENABLE = 0x7FFF;

enum : u32 { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
enum : u32 { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
enum : u32 {
    SC_SIZE = 0xF000,
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_NEXTWINDOW = 0xF040,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};
// Scroll codes of WM_HSCROLL and WM_VSCROLL.
enum : u32 {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };

// Window styles.
enum : u32 {
    WS_OVERLAPPED = 0x00000000,
    WS_TABSTOP = 0x00010000,
    WS_GROUP = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_THICKFRAME = 0x00040000,
    WS_SYSMENU = 0x00080000,
    WS_HSCROLL = 0x00100000,
    WS_VSCROLL = 0x00200000,
    WS_DLGFRAME = 0x00400000,
    WS_BORDER = 0x00800000,
    WS_CAPTION = 0x00C00000,
    WS_MAXIMIZE = 0x01000000,
    WS_CLIPCHILDREN = 0x02000000,
    WS_CLIPSIBLINGS = 0x04000000,
    WS_DISABLED = 0x08000000,
    WS_VISIBLE = 0x10000000,
    WS_MINIMIZE = 0x20000000,
    WS_CHILD = 0x40000000,
    WS_POPUP = 0x80000000,
    WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                          WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};
enum : u32 { WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_CLIENTEDGE = 0x00000200, WS_EX_APPWINDOW = 0x00040000 };

// Show commands beyond those of platform/placement.h.
enum : int {
    SW_NORMAL = 1,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
};

// The position the system chooses, for X and W of a window's attributes.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr TParam1 MAKEWPARAM(u32 low, u32 high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); }
constexpr TParam2 MAKELPARAM(int low, int high) {
    return static_cast<TParam2>(static_cast<u32>(low & 0xFFFF) | (static_cast<u32>(high & 0xFFFF) << 16));
}
constexpr u32 LOWORD(std::uintptr_t v) { return static_cast<u32>(v & 0xFFFF); }
constexpr u32 HIWORD(std::uintptr_t v) { return static_cast<u32>((v >> 16) & 0xFFFF); }
// Signed halves, for coordinates and the wheel's delta.
constexpr int LoSigned(std::uintptr_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int HiSigned(std::uintptr_t v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }
constexpr TPoint PointFrom(TParam2 p) {
    return {LoSigned(static_cast<std::uintptr_t>(p)), HiSigned(static_cast<std::uintptr_t>(p))};
}

inline constexpr int WHEEL_DELTA = 120;

}  // namespace pl
