// Input as the hosts deliver it to the model. Keys pass the accelerator tables first: a modal
// window's own while one runs, else the active document window's (its client window's table,
// then the child frame's), then the main frame's, wherever the focus is. What no table takes
// goes to the focus window as WM_KEYDOWN / WM_CHAR.
#pragma once
#include "platform/core.h"
#include "platform/messages.h"

#include <string>
#include <vector>

namespace pl {

class TWindow;

// Modifier state the hosts give with each key.
struct KeyMods {
    bool shift = false, ctrl = false, alt = false;
};

// True when an accelerator turned the key into a command (then no character follows).
bool DeliverKeyDown(u32 vk, KeyMods mods);
// The accelerator part alone, for hosts whose widgets take the key themselves otherwise.
bool TranslateAccelerator(u32 vk, KeyMods mods);
void DeliverKeyUp(u32 vk, KeyMods mods);
// An 8-bit character of the program's code page.
void DeliverChar(u8 ch, KeyMods mods);
// A typed character the code page has no byte for: no accelerator takes it; the focus window
// gets WM_CHAR with kCharNotInCodePage.
void DeliverCharNotInCodePage(KeyMods mods);

// Mouse messages in the target's client coordinates; while a window holds the capture they
// go to it instead, in its coordinates. A press inside a document child activates it.
void DeliverMouse(TWindow& target, u32 msg, TPoint client, u32 modKeys);
// The wheel's turn goes to the focus window (the system's rule), the point in screen terms.
void DeliverWheel(int delta, TPoint screen, u32 modKeys);
void DeliverDropFiles(TWindow& target, const std::vector<std::string>& utf8Paths);

// Screen positions from the model's geometry: each window's place in its parent's client area.
TPoint ClientToScreen(const TWindow& w, TPoint p);
TPoint ScreenToClient(const TWindow& w, TPoint p);

// Modal windows (dialogs, the preview) take the keyboard while they run.
void PushModal(TWindow& w);
void PopModal(TWindow& w);
TWindow* GetModalWindow();

}  // namespace pl
