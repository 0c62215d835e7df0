/*
 * Keeps the tree of windows and carries messages, commands, focus and idle time through it. A
 * window holds its state in members and passes it on to a peer, which the installed host makes in
 * Create; without a host the same code runs with no peer. SendMessage looks for a matching handler
 * first and otherwise lets DefWindowProc unpack the parameters for the Ev methods, while commands
 * climb from parent to parent and end at the application. Focus, capture, key state, host and
 * current application are shared globals. A parent must be created before its children, and its
 * peer goes after theirs.
 */
#include "platform/window.h"

#include "platform/accel.h"
#include "platform/clip.h"
#include "platform/dib.h"
#include "platform/frame.h"
#include "platform/input.h"
#include "platform/quitonsignals.h"
#include "platform/res.h"
#include "platform/vkeys.h"
#include "platform/winhost.h"

#include <algorithm>
#include <cstdlib>

namespace pl {

namespace {

// Windows waiting to be deleted by DeleteCondemnedWindows. Condemn keeps each window in here once,
// and the window's destructor takes it out, so nothing listed here is deleted twice.
std::vector<TWindow*> g_condemned;
// Windows made without a parent: the main window and the windows of their own beside it.
std::vector<TWindow*> g_topLevels;
TWindow* g_focus = nullptr;
TWindow* g_capture = nullptr;
TApplication* g_app = nullptr;
WindowHost* g_host = nullptr;

std::function<const ResModule*()>& ModuleSource() {
    // A static inside the function is built on first use, so a source can be set even while other
    // files' globals are still being initialised.
    static std::function<const ResModule*()> source;
    return source;
}

u32 g_keyState[256] = {};  // bit 0x8000 down, bit 1 toggled

TPoint PointOf(TParam2 p) { return PointFrom(p); }

}  // namespace

// --- module, host, keyboard state ----------------------------------------------------------

const ResModule* CurrentResModule() {
    const auto& source = ModuleSource();
    return source ? source() : ProgramModule();
}

void SetCurrentResModuleSource(std::function<const ResModule*()> source) {
    ModuleSource() = std::move(source);
}

WindowHost* SetWindowHost(WindowHost* host) {
    WindowHost* previous = g_host;
    g_host = host;
    return previous;
}

WindowHost* GetWindowHost() { return g_host; }

short GetKeyState(u32 vk) {
    if (vk > 255) return 0;
    const u32 s = g_keyState[vk];
    // 0x8000 in a short is the sign bit: a key that is down and toggled gives 0x8001, which reads
    // as -32767, so callers can test for a negative value.
    return static_cast<short>(((s & 0x8000) ? 0x8000 : 0) | (s & 1));
}
short GetAsyncKeyState(u32 vk) { return GetKeyState(vk); }

void SetKeyDown(u32 vk, bool down) {
    if (vk > 255) return;
    g_keyState[vk] = down ? (g_keyState[vk] | 0x8000) : (g_keyState[vk] & ~0x8000u);
}

void SetKeyToggled(u32 vk, bool on) {
    if (vk > 255) return;
    g_keyState[vk] = on ? (g_keyState[vk] | 1) : (g_keyState[vk] & ~1u);
}

void ResetKeyboardState() { std::fill(std::begin(g_keyState), std::end(g_keyState), 0u); }

// --- TWindow -------------------------------------------------------------------------------

TWindow::TWindow(TWindow* parent, std::string_view title) : m_parent(parent), m_caption(title) {
    if (parent == nullptr) {
        // A window without a parent starts as an overlapped window with its place left to the
        // host; one with a parent joins the parent's list at once, though it has no peer until
        // Create.
        Attr.Style = WS_OVERLAPPEDWINDOW;
        Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
    } else {
        parent->Adopt(this);
    }
}

TWindow::~TWindow() {
    // By now the derived parts of the object are gone, so virtual calls made from here end in
    // TWindow's own versions. A derived class whose cleanup must run has to be destroyed through
    // Destroy before it is deleted.
    m_destroying = true;
    Destroy();
    // Children still listed belong to this window.
    while (!m_children.empty()) {
        TWindow* child = m_children.back();
        m_children.pop_back();
        // The child is off the list and has no parent before it is deleted, so its destructor does
        // not call Forget on the list this loop is emptying.
        child->m_parent = nullptr;
        delete child;  // NOLINT: the tree owns its children, as the program's code expects
    }
    if (m_parent != nullptr) m_parent->Forget(this);
    if (g_focus == this) g_focus = nullptr;
    if (g_capture == this) g_capture = nullptr;
    if (GetClipboardOwnerWindow() == this) SetClipboardOwnerWindow(nullptr);
    PopModal(*this);
    g_condemned.erase(std::remove(g_condemned.begin(), g_condemned.end(), this), g_condemned.end());
}

void Condemn(TWindow* window) {
    if (window != nullptr &&
        std::find(g_condemned.begin(), g_condemned.end(), window) == g_condemned.end())
        g_condemned.push_back(window);
}

void DeleteCondemnedWindows() {
    while (!g_condemned.empty()) {
        // The last entry is read afresh on each turn and taken off before the delete. Deleting a
        // window also deletes its children, and their destructors may remove further entries,
        // which would upset an iterator held across the delete.
        TWindow* w = g_condemned.back();
        g_condemned.pop_back();
        delete w;  // NOLINT: closed children go as the tree that owned them would delete them
    }
}

void TWindow::Adopt(TWindow* child) { m_children.push_back(child); }

void TWindow::SetParent(TWindow* parent) {
    if (parent == m_parent) return;
    if (m_parent != nullptr) m_parent->Forget(this);
    // g_topLevels lists created windows without a parent, so a created window enters or leaves it
    // here as it loses or gains one. A window not yet created is left to Create.
    if (m_created && m_parent == nullptr) std::erase(g_topLevels, this);
    if (m_created && parent == nullptr) g_topLevels.push_back(this);
    m_parent = parent;
    if (parent != nullptr) parent->Adopt(this);
}

void TWindow::Forget(TWindow* child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

TWindow* TWindow::ChildWithId(int id) const {
    for (TWindow* c : m_children)
        if (c->Attr.Id == id) return c;
    return nullptr;
}

bool TWindow::IsChildOf(const TWindow* ancestor) const {
    for (const TWindow* w = this; w != nullptr; w = w->m_parent)
        if (w == ancestor) return true;
    return false;
}

TWindow* TWindow::GetTopWindow() {
    TWindow* w = this;
    while (w->m_parent != nullptr) w = w->m_parent;
    return w;
}

void TWindow::CreatePeer() {
    // Without a host m_peer stays null, which is why calls on the peer are guarded throughout.
    if (g_host != nullptr) m_peer = g_host->CreatePeer(*this);
}

bool TWindow::Create() {
    if (m_created) return true;
    // A child asked for too early is refused rather than queued. The parent's SetupWindow creates
    // it later if its m_autoCreate is set.
    if (m_parent != nullptr && !m_parent->m_created) return false;
    CreatePeer();  // the host may settle a default place
    if (Attr.W != CW_USEDEFAULT) m_clientSize = {Attr.W, Attr.H};
    m_created = true;
    if (m_parent == nullptr) g_topLevels.push_back(this);
    if (Attr.X != CW_USEDEFAULT && Attr.W != CW_USEDEFAULT) m_normal = GetWindowRect();
    if (m_peer) {
        // Caption, icon, pointer and the rest may have been set while there was no peer. They were
        // kept in members and are replayed here; a new property that can be set before Create
        // needs a line here too.
        m_peer->SetCaption(m_caption);
        if (Attr.X != CW_USEDEFAULT && Attr.W != CW_USEDEFAULT) m_peer->SetBounds(GetWindowRect());
        if (!IsWindowEnabled()) m_peer->Enable(false);
        if (m_icon) m_peer->SetIcon(m_icon.get());
        if (m_acceptDrops) m_peer->AcceptDrops(true);
        if (!m_toolTip.empty()) m_peer->SetToolTip(m_toolTip);
        if (m_pointer) m_peer->SetPointer(m_pointer.get(), m_pointerHotSpot);
    }
    SetupWindow();
    SendMessage(WM_CREATE);
    // SetupWindow or a WM_CREATE handler may have destroyed the window again, so m_created is
    // tested once more and also returned. Windows without a parent are not shown here: the main
    // window gets its Show from InitInstance.
    if (m_created && m_parent != nullptr && (Attr.Style & WS_VISIBLE))
        Show((Attr.Style & WS_MAXIMIZE) ? static_cast<int>(SW_SHOWMAXIMIZED) : static_cast<int>(SW_SHOW));
    return m_created;
}

void TWindow::SetupWindow() {
    // Children made before their parent existed get their windows now.
    const std::vector<TWindow*> children = m_children;
    for (TWindow* c : children)
        if (!c->m_created && c->m_autoCreate) c->Create();
}

void TWindow::CleanupWindow() {}

void TWindow::Destroy(int) {
    if (!m_created) return;
    // WM_DESTROY and CleanupWindow come first, while the peer, the timers and the child windows
    // are still there for handlers to use. A second Destroy returns above, since DestroyPeerTree
    // clears m_created.
    SendMessage(WM_DESTROY);
    CleanupWindow();
    DestroyPeerTree();
}

void TWindow::DestroyPeerTree() {
    const std::vector<TWindow*> children = m_children;
    for (TWindow* c : children)
        if (c->m_created) c->Destroy();
    // Focus and capture are dropped without a message when they lie in this window or anywhere
    // below it, so neither global keeps pointing into a tree without peers.
    if (g_focus != nullptr && g_focus->IsChildOf(this)) g_focus = nullptr;
    if (g_capture != nullptr && g_capture->IsChildOf(this)) g_capture = nullptr;
    if (g_host != nullptr) {
        // Timers are stopped and the host is told before m_peer is reset, so the host hears of the
        // window while its peer still exists.
        for (u32 id : m_timers) g_host->KillTimer(*this, id);
        g_host->WindowGone(*this);
    }
    m_timers.clear();
    m_caret = TRect();
    m_peer.reset();
    if (m_parent == nullptr) std::erase(g_topLevels, this);
    m_created = false;
    m_visible = false;
}

bool TWindow::CanClose() {
    const std::vector<TWindow*> children = m_children;
    // The first child that refuses ends the questions, so later children are not asked. Children
    // that have not been created have no say.
    for (TWindow* c : children)
        if (c->m_created && !c->CanClose()) return false;
    return true;
}

void TWindow::CloseWindow(int retVal) {
    if (!CanClose()) return;
    // For the main window the loop has to end as well, with retVal as the value handed to Quit.
    // Other windows are just destroyed; the object itself is not deleted in either case.
    if (g_app != nullptr && g_app->GetMainWindow() == this) {
        Destroy(retVal);
        if (g_host != nullptr) g_host->Quit(retVal);
        return;
    }
    Destroy(retVal);
}

void TWindow::SetCaption(std::string_view title) {
    m_caption.assign(title);
    if (m_peer) m_peer->SetCaption(m_caption);
}

void TWindow::Show(int cmd) {
    const bool visible = cmd != SW_HIDE;
    // The three minimising commands are all recorded as SW_SHOWMINIMIZED, so m_showState has one
    // value for that state. SW_SHOW and SW_HIDE change visibility and leave it alone: a maximised
    // window hidden and shown again still counts as maximised.
    if (cmd == SW_SHOWMAXIMIZED || cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE ||
        cmd == SW_SHOWMINNOACTIVE)
        m_showState = cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE ? SW_SHOWMINIMIZED : cmd;
    else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)
        m_showState = SW_SHOWNORMAL;
    m_visible = visible;
    if (visible) Attr.Style |= WS_VISIBLE; else Attr.Style &= ~static_cast<u32>(WS_VISIBLE);
    if (m_peer) m_peer->Show(cmd);
}

bool TWindow::IsWindowVisible() const {
    // A window counts as visible when it and all its ancestors are created and shown, so hiding a
    // parent hides its children without touching their own m_visible.
    for (const TWindow* w = this; w != nullptr; w = w->m_parent)
        if (!w->m_created || !w->m_visible) return false;
    return true;
}

void TWindow::EnableWindow(bool enable) {
    if (enable) Attr.Style &= ~static_cast<u32>(WS_DISABLED); else Attr.Style |= WS_DISABLED;
    if (m_peer) m_peer->Enable(enable);
}

void TWindow::MoveWindow(const TRect& r, bool repaint) {
    Attr.X = r.left;
    Attr.Y = r.top;
    Attr.W = r.Width();
    Attr.H = r.Height();
    m_clientSize = r.Size();
    // m_normal holds the rectangle of the normal state, so a move made while maximised or
    // minimised must not overwrite it.
    if (!IsZoomed() && !IsIconic()) m_normal = r;
    if (m_peer) m_peer->SetBounds(r);
    if (m_created) {
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width(), r.Height()));
        if (repaint) Invalidate();
    }
}

TRect TWindow::GetWindowRect() const {
    // Attr.X stands for both coordinates and Attr.W for both sizes: if X is CW_USEDEFAULT, Y is
    // not read either. Places not yet settled count as 0, so a window with both at default gives
    // an empty rectangle at the origin.
    const int x = Attr.X == CW_USEDEFAULT ? 0 : Attr.X;
    const int y = Attr.X == CW_USEDEFAULT ? 0 : Attr.Y;
    const int w = Attr.W == CW_USEDEFAULT ? 0 : Attr.W;
    const int h = Attr.W == CW_USEDEFAULT ? 0 : Attr.H;
    return TRect(x, y, x + w, y + h);
}

void TWindow::HostResized(const TRect& windowRect, TSize client, int showState) {
    Attr.X = windowRect.left;
    Attr.Y = windowRect.top;
    Attr.W = windowRect.Width();
    Attr.H = windowRect.Height();
    m_showState = showState;
    if (showState == SW_SHOWNORMAL) m_normal = windowRect;
    // The comparison must come before m_clientSize is overwritten. In the normal state a mere move
    // sends no WM_SIZE, whereas a maximised or minimised report sends one even if the client size
    // is unchanged.
    const bool sizeChanged = client != m_clientSize;
    m_clientSize = client;
    if (sizeChanged || showState != SW_SHOWNORMAL) {
        const u32 type = showState == SW_SHOWMAXIMIZED   ? SIZE_MAXIMIZED
                         : showState == SW_SHOWMINIMIZED ? SIZE_MINIMIZED
                                                         : SIZE_RESTORED;
        SendMessage(WM_SIZE, type, MAKELPARAM(client.cx, client.cy));
    }
}

void TWindow::SetIcon(int resId, const ResModule* module) {
    m_icon = TDib::LoadIcon(resId, module);
    if (m_peer) m_peer->SetIcon(m_icon.get());
}

void TWindow::DragAcceptFiles(bool accept) {
    m_acceptDrops = accept;
    if (m_peer) m_peer->AcceptDrops(accept);
}

void TWindow::SetPointer(int resId, const ResModule* module) {
    if (resId == m_pointerId) return;
    m_pointer = resId != kArrowPointer ? TDib::LoadCursor(resId, m_pointerHotSpot, module) : nullptr;
    // When loading gives nothing, the arrow's id is recorded rather than the one asked for, so a
    // later call with the same id tries to load it again instead of returning early.
    m_pointerId = m_pointer != nullptr ? resId : kArrowPointer;
    if (m_peer) m_peer->SetPointer(m_pointer.get(), m_pointerHotSpot);
}

void TWindow::SetToolTipText(std::string_view text) {
    if (m_toolTip == text) return;
    m_toolTip.assign(text);
    if (m_peer) m_peer->SetToolTip(m_toolTip);
}

bool TWindow::IdleAction(long idleCount) {
    bool more = false;
    // In the loop the child's IdleAction stands before "|| more" so that it is called even when an
    // earlier child already wanted more; the other way round, short-circuiting would skip the
    // remaining children.
    const std::vector<TWindow*> children = m_children;
    for (TWindow* c : children)
        if (c->m_created) more = c->IdleAction(idleCount) || more;
    return more;
}

void RunIdle() {
    if (g_app != nullptr) g_app->IdleAction(0);
    // A window of its own beside the main window (the print preview) has its bars too.
    const std::vector<TWindow*> tops = g_topLevels;
    // An idle action may close one of the other top-level windows, so each entry of the copy is
    // looked up in the live list before it is used. The main window is passed over because the
    // application's IdleAction has served it already.
    for (TWindow* w : tops) {
        if (g_app != nullptr && w == g_app->GetMainWindow()) continue;
        if (std::find(g_topLevels.begin(), g_topLevels.end(), w) != g_topLevels.end())
            w->IdleAction(0);
    }
}

void TWindow::BringWindowToTop() {
    if (m_peer) m_peer->BringToTop();
}

void TWindow::Invalidate(bool erase) { InvalidateRect(GetClientRect(), erase); }

void TWindow::InvalidateRect(const TRect& r, bool erase) {
    if (m_peer) m_peer->Invalidate(r, erase);
}

TPoint TWindow::ClientToScreen(TPoint p) const {
    // The host's answer is preferred, as it knows where the peer really lies. Otherwise offsets
    // are added up the tree: a point (5, 5) in a child at (10, 20) of a top-level window at (100,
    // 100) becomes (115, 125).
    if (m_peer && m_peer->ClientToScreen(p)) return p;
    // Each window lies in its parent's client area, down to a top-level window or a pop-up,
    // which lie on the screen.
    for (const TWindow* w = this; w != nullptr; w = w->m_parent) {
        const TRect r = w->GetWindowRect();
        p = p.OffsetBy(r.left, r.top);
        if (w->GetKind() == WindowKind::Popup) break;
    }
    return p;
}

void TWindow::ShowCaret(const TRect& r) {
    if (!m_created) return;
    m_caret = r;
    if (m_peer) m_peer->SetCaret(m_caret);
}

void TWindow::HideCaret() {
    // An empty rectangle means there is no caret, so hiding twice tells the peer once.
    if (m_caret.IsEmpty()) return;
    m_caret = TRect();
    if (m_peer) m_peer->SetCaret(m_caret);
}

void TWindow::UpdateWindow() {
    if (m_peer) m_peer->Update();
}

std::unique_ptr<TDC> TWindow::GetDC() {
    // Without a host the window has no image; a screen DC still measures.
    return m_peer ? m_peer->CreateDC() : CreateScreenDC();
}

TColor TWindow::GetBkgndColor() const { return m_hasBkgnd ? m_bkgnd : GetSysColor(COLOR_WINDOW); }

void TWindow::HostPaint(TDC& dc, const TRect& rect, bool erase) {
    if (erase) dc.FillRect(rect, TBrush(GetBkgndColor()));
    // Paint takes its rectangle by non-const reference, so it gets a copy and the caller's stays
    // as it was.
    TRect r = rect;
    Paint(dc, erase, r);
}

void TWindow::SetFocus() {
    if (g_focus == this || !m_created) return;
    TWindow* old = g_focus;
    // The new owner is recorded before WM_KILLFOCUS goes out, so GetFocus in the old window's
    // handler already names the new one. That handler may itself move the focus, hence the test
    // after it.
    g_focus = this;
    if (old != nullptr) old->SendMessage(WM_KILLFOCUS, reinterpret_cast<TParam1>(this));
    if (g_focus != this) return;  // the loser moved it on
    if (m_peer) m_peer->SetFocus();
    // Focus inside a document child makes that child the active one.
    for (TWindow* w = this; w != nullptr; w = w->m_parent) {
        if (w->GetKind() != WindowKind::MdiChild) continue;
        if (auto* client = dynamic_cast<TMDIClient*>(w->m_parent))
            if (client->GetActiveMDIChild() != w) client->ActivateChild(static_cast<TMDIChild*>(w));
        break;
    }
    // Activating a document child can run code that moves the focus as well. WM_SETFOCUS is sent
    // just when this window still holds it.
    if (g_focus != this) return;
    SendMessage(WM_SETFOCUS, reinterpret_cast<TParam1>(old));
}

TWindow* TWindow::GetFocus() { return g_focus; }

void TWindow::SetCapture() {
    TWindow* previous = g_capture;
    // The capture changes hands before the message, so a WM_CAPTURECHANGED handler that asks
    // GetCapture sees the new owner. A window that captures again while holding the capture gets
    // no message.
    g_capture = this;
    if (previous != nullptr && previous != this)
        previous->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<TParam2>(this));
}

void TWindow::ReleaseCapture() {
    TWindow* previous = g_capture;
    g_capture = nullptr;
    if (previous != nullptr) previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
}

TWindow* TWindow::GetCapture() { return g_capture; }

bool TWindow::SetTimer(u32 id, u32 ms) {
    if (!m_created || g_host == nullptr) return false;
    // Each id is listed once however often the timer is set again. The list is what
    // DestroyPeerTree goes by to stop the timers that are left.
    if (std::find(m_timers.begin(), m_timers.end(), id) == m_timers.end()) m_timers.push_back(id);
    g_host->SetTimer(*this, id, ms);
    return true;
}

bool TWindow::KillTimer(u32 id) {
    auto it = std::find(m_timers.begin(), m_timers.end(), id);
    if (it == m_timers.end()) return false;
    m_timers.erase(it);
    if (g_host != nullptr) g_host->KillTimer(*this, id);
    return true;
}

TResult TWindow::SendMessage(u32 msg, TParam1 p1, TParam2 p2) {
    // A handler found for the message replaces the default: DefWindowProc, and with it the Ev
    // method, runs when Find finds none. The call is synchronous, so pointers in the parameters
    // need to live just until it returns.
    TEventInfo ev = TEventInfo::ForMessage(msg, p1, p2);
    if (Find(ev)) return ev.result;
    return DefWindowProc(msg, p1, p2);
}

void TWindow::PostMessage(u32 msg, TParam1 p1, TParam2 p2) {
    if (g_host != nullptr && m_created) g_host->Post(*this, msg, p1, p2);
}

void TWindow::ScrollWindow(int dx, int dy, const TRect& area) {
    if (area.IsEmpty() || (dx == 0 && dy == 0)) return;
    // Shifting the image pays off while part of it stays inside the area. With an area 100 wide
    // and dx 30, the image moves right and the strip from left to left + 30 is repainted; dx -30
    // repaints right - 30 to right. At dx 100 nothing would remain, so the whole area is
    // repainted.
    const bool movable = std::abs(dx) < area.Width() && std::abs(dy) < area.Height();
    if (!movable || m_peer == nullptr || !m_peer->ScrollImage(area, dx, dy)) {
        InvalidateRect(area, true);
        return;
    }
    if (dy > 0) InvalidateRect(TRect(area.left, area.top, area.right, area.top + dy), true);
    if (dy < 0) InvalidateRect(TRect(area.left, area.bottom + dy, area.right, area.bottom), true);
    if (dx > 0) InvalidateRect(TRect(area.left, area.top, area.left + dx, area.bottom), true);
    if (dx < 0) InvalidateRect(TRect(area.right + dx, area.top, area.right, area.bottom), true);
}

bool TWindow::RouteCommand(int id) {
    // Each window up the parent chain is tried first by Find and then by EvCommand, and the first
    // to answer ends the walk. The event is made anew for each window so that nothing from one
    // lookup carries over to the next.
    for (TWindow* w = this; w != nullptr; w = w->m_parent) {
        TEventInfo ev = TEventInfo::ForCommand(id);
        if (w->Find(ev) || w->EvCommand(id, nullptr, 0)) return true;
    }
    if (g_app != nullptr) {
        TEventInfo ev = TEventInfo::ForCommand(id);
        return g_app->Find(ev);
    }
    return false;
}

void TWindow::RouteCommandEnable(TCommandEnabler& ce) {
    // The enabler is cleared first because WasHandled decides below whether an EvCommandEnable has
    // answered. A handler found by Find counts as the answer by itself.
    ce.SetHandled(false);
    for (TWindow* w = this; w != nullptr; w = w->m_parent) {
        TEventInfo ev = TEventInfo::ForEnabler(ce);
        if (w->Find(ev)) return;
        w->EvCommandEnable(ce);
        if (ce.WasHandled()) return;
    }
    if (g_app != nullptr) {
        TEventInfo ev = TEventInfo::ForEnabler(ce);
        if (g_app->Find(ev)) return;
    }
    // No enabler: the command is available exactly when someone would handle it.
    bool handled = false;
    for (TWindow* w = this; w != nullptr && !handled; w = w->m_parent) {
        TEventInfo probe = TEventInfo::ForCommand(ce.GetId());
        // The probe is there to learn whether a handler exists. It goes through Find and not
        // EvCommand, so a command answered in EvCommand alone needs its own enabler, or it is
        // shown as unavailable.
        probe.probe = true;
        handled = w->Find(probe);
    }
    if (!handled && g_app != nullptr) {
        TEventInfo probe = TEventInfo::ForCommand(ce.GetId());
        probe.probe = true;
        handled = g_app->Find(probe);
    }
    ce.Enable(handled);
    // The caller finds the enabler unhandled after this fallback and can so tell it from an answer
    // set by an EvCommandEnable.
    ce.SetHandled(false);
}

void TWindow::SetAcceleratorTable(std::unique_ptr<TAccelTable> table) { m_accel = std::move(table); }

bool TWindow::LoadAcceleratorTable(int id, const ResModule* module) {
    auto table = TAccelTable::Load(id, module);
    if (!table) return false;
    m_accel = std::move(table);
    return true;
}

bool TWindow::EvCommand(int, TWindow*, u32) { return false; }
void TWindow::EvCommandEnable(TCommandEnabler&) {}

TResult TWindow::DefWindowProc(u32 msg, TParam1 p1, TParam2 p2) {
    // Key messages carry the repeat count in the low 16 bits of p2 and the flags in the next 16:
    // 0x00390001 gives repeat 1 and flags 0x39. The cast to an unsigned type keeps the sign out of
    // the shift.
    const u32 repeat = static_cast<u32>(p2 & 0xFFFF);
    const u32 keyFlags = static_cast<u32>((static_cast<std::uintptr_t>(p2) >> 16) & 0xFFFF);
    switch (msg) {
    case WM_COMMAND: {
        const int id = static_cast<int>(LOWORD(p1));
        auto* control = reinterpret_cast<TWindow*>(p2);
        // Without a control the command climbs the parents by RouteCommand. A control's
        // notification is offered to this window alone, together with its code from the high word
        // of p1.
        if (control == nullptr) return RouteCommand(id) ? 1 : 0;
        TEventInfo ev = TEventInfo::ForCommand(id, HIWORD(p1));
        return (Find(ev) || EvCommand(id, control, HIWORD(p1))) ? 1 : 0;
    }
    case WM_COMMAND_ENABLE:
        RouteCommandEnable(*reinterpret_cast<TCommandEnabler*>(p2));
        return 0;
    case WM_SIZE: EvSize(static_cast<u32>(p1), TSize(LoSigned(static_cast<std::uintptr_t>(p2)), HiSigned(static_cast<std::uintptr_t>(p2)))); return 0;
    case WM_TIMER: EvTimer(static_cast<u32>(p1)); return 0;
    case WM_KEYDOWN: EvKeyDown(static_cast<u32>(p1), repeat, keyFlags); return 0;
    case WM_KEYUP: EvKeyUp(static_cast<u32>(p1), repeat, keyFlags); return 0;
    case WM_CHAR: EvChar(static_cast<u32>(p1), repeat, keyFlags); return 0;
    case WM_SYSKEYDOWN: EvSysKeyDown(static_cast<u32>(p1), repeat, keyFlags); return 0;
    case WM_LBUTTONDOWN: EvLButtonDown(static_cast<u32>(p1), PointOf(p2)); return 0;
    case WM_LBUTTONUP: EvLButtonUp(static_cast<u32>(p1), PointOf(p2)); return 0;
    case WM_LBUTTONDBLCLK: EvLButtonDblClk(static_cast<u32>(p1), PointOf(p2)); return 0;
    case WM_RBUTTONDOWN: EvRButtonDown(static_cast<u32>(p1), PointOf(p2)); return 0;
    case WM_RBUTTONUP: EvRButtonUp(static_cast<u32>(p1), PointOf(p2)); return 0;
    case WM_MOUSEMOVE: EvMouseMove(static_cast<u32>(p1), PointOf(p2)); return 0;
    case WM_MOUSEWHEEL:
        // The turn sits in the high word of p1 and has to be read as signed: 0xFF88 is -120, not
        // 65416. The result travels back as 1 or 0, so a child can tell whether its parent used
        // the turn.
        return EvMouseWheel(LOWORD(p1), HiSigned(p1), PointOf(p2)) ? 1 : 0;
    case WM_CONTEXTMENU: EvContextMenu(reinterpret_cast<TWindow*>(p1), PointOf(p2)); return 0;
    case WM_SETFOCUS: EvSetFocus(reinterpret_cast<TWindow*>(p1)); return 0;
    case WM_KILLFOCUS: EvKillFocus(reinterpret_cast<TWindow*>(p1)); return 0;
    case WM_HSCROLL: EvHScroll(LOWORD(p1), HiSigned(p1), reinterpret_cast<TWindow*>(p2)); return 0;
    case WM_VSCROLL: EvVScroll(LOWORD(p1), HiSigned(p1), reinterpret_cast<TWindow*>(p2)); return 0;
    case WM_MDIACTIVATE:
        // The parameters are handed over crossed: p2 becomes the first argument and p1 the second.
        EvMDIActivate(reinterpret_cast<TWindow*>(p2), reinterpret_cast<TWindow*>(p1));
        return 0;
    case WM_CLOSE: EvClose(); return 0;
    // The low four bits of a system command are used by the system itself, so they are masked off
    // before EvSysCommand compares the value with the SC_ constants.
    case WM_SYSCOMMAND: EvSysCommand(static_cast<u32>(p1) & 0xFFF0, PointOf(p2)); return 0;
    case WM_DROPFILES:
        if (p1 != 0) EvDropFiles(*reinterpret_cast<const std::vector<std::string>*>(p1));
        return 0;
    case WM_ACTIVATE:
        EvActivate(LOWORD(p1), HIWORD(p1) != 0, reinterpret_cast<TWindow*>(p2));
        return 0;
    case WM_CAPTURECHANGED: EvCaptureChanged(reinterpret_cast<TWindow*>(p2)); return 0;
    default: return 0;
    }
}

void TWindow::Paint(TDC&, bool, TRect&) {}
void TWindow::EvSize(u32, TSize) {}
void TWindow::EvTimer(u32) {}
void TWindow::EvKeyDown(u32, u32, u32) {}
void TWindow::EvKeyUp(u32, u32, u32) {}
void TWindow::EvChar(u32, u32, u32) {}
void TWindow::EvSysKeyDown(u32, u32, u32) {}
void TWindow::EvLButtonDown(u32, TPoint) {}
void TWindow::EvLButtonUp(u32, TPoint) {}
void TWindow::EvLButtonDblClk(u32, TPoint) {}
void TWindow::EvRButtonDown(u32, TPoint) {}
void TWindow::EvRButtonUp(u32, TPoint) {}
void TWindow::EvMouseMove(u32, TPoint) {}
// Unanswered wheel turns go to the parent, as the system hands them on.
bool TWindow::EvMouseWheel(u32 modKeys, int delta, TPoint p) {
    if (m_parent == nullptr) return false;
    // MAKEWPARAM packs the turn back into the high word, so the parent's DefWindowProc reads the
    // same signed value. The point is passed on unchanged, and a window without a parent ends the
    // climb with false.
    return m_parent->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(modKeys, static_cast<u32>(delta)),
                                 MAKELPARAM(p.x, p.y)) != 0;
}
void TWindow::EvContextMenu(TWindow* w, TPoint p) {
    if (m_parent != nullptr)
        m_parent->SendMessage(WM_CONTEXTMENU, reinterpret_cast<TParam1>(w), MAKELPARAM(p.x, p.y));
}
void TWindow::EvSetFocus(TWindow*) {}
void TWindow::EvKillFocus(TWindow*) {}
void TWindow::EvHScroll(u32, int, TWindow*) {}
void TWindow::EvVScroll(u32, int, TWindow*) {}
void TWindow::EvMDIActivate(TWindow*, TWindow*) {}
void TWindow::EvClose() { CloseWindow(); }
void TWindow::EvSysCommand(u32 cmd, TPoint) {
    // Closing goes through WM_CLOSE rather than straight to CloseWindow, so a handler for that
    // message can step in before EvClose asks CanClose.
    if (cmd == SC_CLOSE) SendMessage(WM_CLOSE);
    else if (cmd == SC_MINIMIZE) Show(SW_SHOWMINIMIZED);
    else if (cmd == SC_MAXIMIZE) Show(SW_SHOWMAXIMIZED);
    else if (cmd == SC_RESTORE) Show(SW_RESTORE);
}
// A drop nobody answers travels up to the frame.
void TWindow::EvDropFiles(const std::vector<std::string>& paths) {
    // The message carries the address of the caller's list, which works because SendMessage
    // returns after the parent is done. Posting it instead could leave the pointer dangling.
    if (m_parent != nullptr)
        m_parent->SendMessage(WM_DROPFILES, reinterpret_cast<TParam1>(&paths));
}
void TWindow::EvActivate(u32, bool, TWindow*) {}
void TWindow::EvCaptureChanged(TWindow*) {}

// --- TApplication ---------------------------------------------------------------------------

TApplication::TApplication(std::string_view name) : m_name(name), m_previous(g_app) { g_app = this; }

TApplication::~TApplication() {
    // The main window is deleted while g_app still points here, so code run by its destruction can
    // reach the application. The previous one becomes current again afterwards, unless another has
    // taken over meanwhile.
    m_main.reset();
    if (g_app == this) g_app = m_previous;
}

TApplication* TApplication::Current() { return g_app; }

void TApplication::SetMainWindow(std::unique_ptr<TWindow> w) { m_main = std::move(w); }

bool TApplication::InitInstance() {
    InitMainWindow();
    if (!m_main) return false;
    // Create is followed by an explicit Show, since it does not show a window without a parent. A
    // false from any step makes Run return 1 without entering the loop.
    if (!m_main->Create()) return false;
    m_main->Show(nCmdShow);
    return true;
}

bool TApplication::Start() { return InitInstance(); }

bool TApplication::IdleAction(long idleCount) {
    return m_main != nullptr && m_main->IsWindow() && m_main->IdleAction(idleCount);
}

int TApplication::Run() {
    if (!Start()) return 1;
    if (g_host == nullptr) return 0;
    // The end of the session quits the loop without questions; what follows the loop then
    // ends the program as after Quit.
    QuitOnSignals sessionEnd;
    // sessionEnd is a named object so that it lives until RunLoop has returned.
    return g_host->RunLoop();
}

bool TApplication::CloseMainWindow(bool force) {
    if (!m_main) return true;
    // force skips the question and nothing else. Destroy is called before the reset so that
    // WM_DESTROY and CleanupWindow reach the derived window while it is still whole; from the
    // destructor they would not.
    if (!force && m_main->IsWindow() && !m_main->CanClose()) return false;
    m_main->Destroy();
    m_main.reset();
    return true;
}

}  // namespace pl
