#include "platform/input.h"

#include "platform/accel.h"
#include "platform/frame.h"
#include "platform/vkeys.h"

#include <algorithm>

namespace pl {

namespace {

std::vector<TWindow*> g_modal;

u32 MouseKeys(u32 modKeys) {
    u32 mk = modKeys;
    if (GetKeyState(VK_SHIFT) < 0) mk |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) mk |= MK_CONTROL;
    return mk;
}

// Runs the command unless its menu item, asked through its enabler, is disabled; the key
// is taken either way.
void AcceleratorCommand(TWindow& start, int id) {
    TFrameWindow* frame = GetMainFrame();
    if (frame != nullptr && frame->GetMenu() != nullptr && frame->GetMenu()->FindCommand(id)) {
        TCommandEnabler ce(id);
        start.RouteCommandEnable(ce);
        if (!ce.IsEnabled()) return;
    }
    start.RouteCommand(id);
    DeleteCondemnedWindows();
}

// The window a command from that window's table starts at: the focus when it lies inside;
// otherwise a frame's keys go where its menu's commands go (the active document window or
// the MDI client), so that a key and its menu item always do the same.
TWindow& StartFor(TWindow& owner) {
    TWindow* focus = TWindow::GetFocus();
    if (focus != nullptr && focus != &owner && focus->IsChildOf(&owner)) return *focus;
    if (auto* frame = dynamic_cast<TFrameWindow*>(&owner)) return *frame->CommandTarget();
    return owner;
}


std::vector<TWindow*> AcceleratorOwners() {
    std::vector<TWindow*> owners;
    if (TWindow* modal = GetModalWindow()) {
        owners.push_back(modal);
        return owners;
    }
    TFrameWindow* frame = GetMainFrame();
    if (frame == nullptr) return owners;
    // A pane of the frame with keys of its own, or a window inside it, holds the focus: its
    // keys come first, and a document window's keys do not reach it.
    if (TWindow* focus = TWindow::GetFocus(); focus != nullptr && !focus->IsChildOf(frame->GetClientWindow()))
        for (TWindow* w = focus; w != nullptr && w != frame; w = w->GetParent())
            if (w->GetAcceleratorTable() != nullptr) owners.push_back(w);
    if (!owners.empty()) {
        owners.push_back(frame);
        return owners;
    }
    if (auto* mdi = dynamic_cast<TMDIClient*>(frame->GetClientWindow()))
        if (TMDIChild* child = mdi->GetActiveMDIChild()) {
            if (TWindow* inner = child->GetClientWindow()) owners.push_back(inner);
            owners.push_back(child);
        }
    owners.push_back(frame);
    return owners;
}

TWindow* KeyTarget() {
    if (TWindow* focus = TWindow::GetFocus()) return focus;
    if (TWindow* modal = GetModalWindow()) return modal;
    return GetMainFrame();
}

}  // namespace

bool TranslateAccelerator(u32 vk, KeyMods mods) {
    SetKeyDown(vk, true);
    SetKeyDown(VK_SHIFT, mods.shift);
    SetKeyDown(VK_CONTROL, mods.ctrl);
    SetKeyDown(VK_MENU, mods.alt);
    for (TWindow* owner : AcceleratorOwners()) {
        const TAccelTable* table = owner->GetAcceleratorTable();
        if (table == nullptr) continue;
        const int cmd = table->TranslateKey(vk, mods.shift, mods.ctrl, mods.alt);
        if (cmd < 0) continue;
        AcceleratorCommand(StartFor(*owner), cmd);
        return true;
    }
    return false;
}

bool DeliverKeyDown(u32 vk, KeyMods mods) {
    if (TranslateAccelerator(vk, mods)) return true;
    // A dialog takes Enter and Escape before its controls do.
    if (TWindow* target = KeyTarget())
        for (TWindow* w = target; w != nullptr; w = w->GetParent())
            if (w->GetKind() == WindowKind::Dialog) {
                if (w->PreProcessKey(vk, mods.shift, mods.ctrl, mods.alt)) {
                    DeleteCondemnedWindows();
                    return true;
                }
                break;
            }
    if (TWindow* target = KeyTarget()) {
        target->SendMessage(mods.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
        DeleteCondemnedWindows();
    }
    return false;
}

void DeliverKeyUp(u32 vk, KeyMods mods) {
    SetKeyDown(vk, false);
    if (TWindow* target = KeyTarget()) {
        target->SendMessage(mods.alt ? WM_SYSKEYUP : WM_KEYUP, vk, 1);
        // The context key, and Shift+F10, ask for the context menu at no point (-1, -1).
        if ((vk == VK_APPS && !mods.alt) || (vk == VK_F(10) && mods.shift && !mods.ctrl && !mods.alt))
            target->SendMessage(WM_CONTEXTMENU, reinterpret_cast<TParam1>(target), MAKELPARAM(-1, -1));
        DeleteCondemnedWindows();
    }
    SetKeyDown(VK_SHIFT, false);
    SetKeyDown(VK_CONTROL, false);
    SetKeyDown(VK_MENU, false);
}

void DeliverChar(u8 ch, KeyMods mods) {
    for (TWindow* owner : AcceleratorOwners()) {
        const TAccelTable* table = owner->GetAcceleratorTable();
        if (table == nullptr) continue;
        const int cmd = table->TranslateChar(ch, mods.alt);
        if (cmd < 0) continue;
        AcceleratorCommand(StartFor(*owner), cmd);
        return;
    }
    if (TWindow* target = KeyTarget()) {
        target->SendMessage(mods.alt ? WM_SYSCHAR : WM_CHAR, ch, 1);
        DeleteCondemnedWindows();
    }
}

void DeliverCharNotInCodePage(KeyMods mods) {
    if (mods.alt) return;  // no menu's mnemonic is such a character
    if (TWindow* target = KeyTarget()) {
        target->SendMessage(WM_CHAR, kCharNotInCodePage, 1);
        DeleteCondemnedWindows();
    }
}

TPoint ClientToScreen(const TWindow& w, TPoint p) {
    for (const TWindow* x = &w; x != nullptr; x = x->GetParent()) {
        if (x->Attr.X != CW_USEDEFAULT) p = p.OffsetBy(x->Attr.X, x->Attr.Y);
    }
    return p;
}

TPoint ScreenToClient(const TWindow& w, TPoint p) {
    const TPoint origin = ClientToScreen(w, TPoint());
    return {p.x - origin.x, p.y - origin.y};
}

void DeliverMouse(TWindow& target, u32 msg, TPoint client, u32 modKeys) {
    TWindow* to = &target;
    TPoint at = client;
    if (TWindow* capture = TWindow::GetCapture(); capture != nullptr && capture != &target) {
        at = ScreenToClient(*capture, ClientToScreen(target, client));
        to = capture;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
        msg == WM_LBUTTONDBLCLK) {
        for (TWindow* w = to; w != nullptr; w = w->GetParent()) {
            if (w->GetKind() != WindowKind::MdiChild) continue;
            if (auto* mdi = dynamic_cast<TMDIClient*>(w->GetParent()))
                if (mdi->GetActiveMDIChild() != w) mdi->ActivateChild(static_cast<TMDIChild*>(w));
            break;
        }
    }
    to->SendMessage(msg, MouseKeys(modKeys), MAKELPARAM(at.x, at.y));
    DeleteCondemnedWindows();
}

void DeliverWheel(int delta, TPoint screen, u32 modKeys) {
    if (TWindow* target = KeyTarget()) {
        target->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(modKeys), static_cast<u32>(delta)),
                            MAKELPARAM(screen.x, screen.y));
        DeleteCondemnedWindows();
    }
}

void DeliverDropFiles(TWindow& target, const std::vector<std::string>& utf8Paths) {
    target.SendMessage(WM_DROPFILES, reinterpret_cast<TParam1>(&utf8Paths));
    DeleteCondemnedWindows();
}

void PushModal(TWindow& w) { g_modal.push_back(&w); }

void PopModal(TWindow& w) {
    g_modal.erase(std::remove(g_modal.begin(), g_modal.end(), &w), g_modal.end());
}

TWindow* GetModalWindow() { return g_modal.empty() ? nullptr : g_modal.back(); }

}  // namespace pl
