/*
 * Stands in for a windowing system inside one process, with nothing running by itself: time, input
 * and painting move only when a caller asks. An input call delivers its event straight to the
 * window code and then flushes, which deletes condemned windows, empties the posted queue, runs
 * idle work and repaints. Each window's peer gathers an invalid area and paints it into an image
 * in memory. Timers, posted messages and modal results refer to windows by raw pointer, so
 * WindowGone has to be called before a window's memory goes away.
 */
#include "platform/headless/headlesswinhost.h"

#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/text.h"
#include "platform/uihost.h"
#include "platform/vkeys.h"
#include "platform/window.h"

#include <poll.h>

#include <algorithm>
#include <algorithm>

namespace pl {

namespace {
// FakeTick is a plain static function without an object, so it finds the host through this
// pointer.
HeadlessWinHost* g_current = nullptr;
constexpr TSize kDefaultFrame{800, 600};
}  // namespace

// The window side owns the peer and the host keeps only a raw pointer, so the destructor takes it
// off the host's list. Painting is deferred: Invalidate gathers an area, and Paint later fits the
// image to the client area and has the window draw.
class HeadlessWinHost::Peer : public WindowPeer {
public:
    Peer(HeadlessWinHost& host, TWindow& w) : m_host(&host), m_window(w) {}
    ~Peer() override {
        if (m_host != nullptr)
            m_host->m_peers.erase(std::remove(m_host->m_peers.begin(), m_host->m_peers.end(), this),
                                  m_host->m_peers.end());
    }
    // Called when the host dies before its windows; from then on the peer must not reach for the
    // host, hence the null tests in the methods below.
    void Detach() { m_host = nullptr; }

    void SetCaption(std::string_view text) override {
        if (m_host == nullptr) return;
        const WindowKind k = m_window.GetKind();
        if (k == WindowKind::Frame || k == WindowKind::MdiChild || k == WindowKind::Dialog)
            m_host->Note("caption: " + std::string(text));
    }
    void Show(int cmd) override {
        TWindow* parent = m_window.GetParent();
        // The flag makes repeated calls harmless: maximizing twice would otherwise overwrite
        // m_restore with the maximized rectangle. A child fills its parent's client area, a
        // top-level window the whole screen.
        if (cmd == SW_SHOWMAXIMIZED && !m_maximized) {
            m_restore = m_window.GetWindowRect();
            m_maximized = true;
            const TRect full = parent != nullptr ? parent->GetClientRect()
                                                 : TRect(TPoint(), m_host ? m_host->ScreenSize() : kDefaultFrame);
            m_window.HostResized(full, full.Size(), SW_SHOWMAXIMIZED);
        } else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && m_maximized) {
            m_maximized = false;
            m_window.HostResized(m_restore, m_restore.Size(), SW_SHOWNORMAL);
        }
        InvalidateAll();
    }
    // The image isn't resized here; FitImage catches up when it is next needed.
    void SetBounds(const TRect&) override { InvalidateAll(); }
    void Invalidate(const TRect& r, bool erase) override {
        // A single rectangle stands for everything invalid, so two distant areas also repaint what
        // lies between them. An erase request holds until the next paint, even if later calls
        // don't ask for one.
        m_invalid = m_invalid | (r & m_window.GetClientRect());
        m_erase = m_erase || erase;
    }
    void Update() override { Paint(); }
    void SetCaret(const TRect& r) override { m_caret = r; }
    TRect Caret() const { return m_caret; }
    bool ScrollImage(const TRect& area, int dx, int dy) override {
        FitImage();
        // Source and target overlap, so pixels are read from a copy. With dy = -10 row y takes row
        // y + 10, and the bottom ten rows of the area, whose source lies outside it, keep their
        // old pixels.
        const PixelImage before = m_image;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (area.Contains(TPoint(x - dx, y - dy)))
                    m_image.Set(x, y, before.At(x - dx, y - dy));
        return true;
    }
    std::unique_ptr<TDC> CreateDC() override {
        // Fitting gives the image a size, and from then on PaintIfShown counts the window as
        // shown. The DC points into this peer and must not outlive it.
        FitImage();
        return std::make_unique<HeadlessDC>(m_image);
    }
    void SetMenuBar(TMenu* menu) override {
        if (m_host == nullptr) return;
        std::string line = "menu:";
        if (menu != nullptr)
            for (int i = 0; i < menu->GetMenuItemCount(); ++i)
                line += (i == 0 ? " " : " | ") + SplitMenuText(menu->Item(i).text).label;
        m_host->Note(line);
    }

    void InvalidateAll() { Invalidate(m_window.GetClientRect(), true); }
    // Only windows whose image someone has looked at or drawn on are painted as they go
    // invalid; the others paint when first looked at, which spares tests megabytes of fill.
    void PaintIfShown() {
        if (m_image.width > 0 || m_image.height > 0) Paint();
    }
    void Paint() {
        // A hidden window keeps its invalid area, so it is painted once it becomes visible.
        if (m_invalid.IsEmpty() || !m_window.IsWindowVisible()) return;
        FitImage();
        HeadlessDC dc(m_image);
        const TRect r = m_invalid;
        const bool erase = m_erase;
        // Cleared before the window paints, so that anything it invalidates meanwhile is kept for
        // the next paint, and a nested Update finds nothing to do instead of recursing.
        m_invalid = TRect();
        m_erase = false;
        dc.SetPaintArea(r);
        m_window.HostPaint(dc, r, erase);
    }
    PixelImage& Image() {
        FitImage();
        return m_image;
    }
    TWindow& Window() { return m_window; }
    const TRect& InvalidRect() const { return m_invalid; }

private:
    void FitImage() {
        const TSize size = m_window.GetClientRect().Size();
        const int w = std::max(0, size.cx), h = std::max(0, size.cy);
        if (w != m_image.width || h != m_image.height) m_image.Resize(w, h, m_window.GetBkgndColor());
    }

    HeadlessWinHost* m_host;
    TWindow& m_window;
    PixelImage m_image;
    TRect m_invalid;
    bool m_erase = false;
    TRect m_caret;
    bool m_maximized = false;
    TRect m_restore;
};

// The earlier window host and launch host are remembered here and put back by the destructor.
// Keyboard state is global, so it is reset at both ends to keep held keys from carrying over.
HeadlessWinHost::HeadlessWinHost() : m_previous(SetWindowHost(this)) {
    g_current = this;
    m_previousLauncher = SetLaunchHost(&m_launcher);
    SetTickCountSource(&HeadlessWinHost::FakeTick);
    ResetKeyboardState();
}

HeadlessWinHost::~HeadlessWinHost() {
    // Must come first: windows may outlive the host, and their peers would otherwise use a dead
    // pointer later.
    for (Peer* p : m_peers) p->Detach();
    SetWindowHost(m_previous);
    SetLaunchHost(m_previousLauncher);
    if (g_current == this) {
        g_current = nullptr;
        SetTickCountSource(nullptr);
    }
    ResetKeyboardState();
}

u32 HeadlessWinHost::FakeTick() { return g_current != nullptr ? g_current->Now() : 0; }

std::unique_ptr<WindowPeer> HeadlessWinHost::CreatePeer(TWindow& window) {
    // A top-level window without a place gets the virtual screen's default one.
    if (window.GetParent() == nullptr) {
        // The default in X decides for Y too, and the one in W for H, so a default width replaces
        // even an explicit height. Children keep their values unchanged.
        if (window.Attr.X == CW_USEDEFAULT) window.Attr.X = window.Attr.Y = 0;
        if (window.Attr.W == CW_USEDEFAULT) {
            window.Attr.W = kDefaultFrame.cx;
            window.Attr.H = kDefaultFrame.cy;
        }
    }
    auto peer = std::make_unique<Peer>(*this, window);
    m_peers.push_back(peer.get());
    return peer;
}

void HeadlessWinHost::SetTimer(TWindow& window, u32 id, u32 ms) {
    // A period of 0 counts as 1 ms; otherwise Advance would fire the same timer forever without
    // the clock moving.
    const unsigned long long due = m_now + std::max<u32>(ms, 1);
    // Setting a timer that already exists restarts it with the new period, so a window has one
    // timer per id.
    for (Timer& t : m_timers)
        if (t.window == &window && t.id == id) {
            t.period = ms;
            t.due = due;
            return;
        }
    m_timers.push_back({&window, id, ms, due});
}

void HeadlessWinHost::KillTimer(TWindow& window, u32 id) {
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const Timer& t) { return t.window == &window && t.id == id; }),
                   m_timers.end());
}

void HeadlessWinHost::Post(TWindow& window, u32 msg, std::uintptr_t p1, std::intptr_t p2) {
    m_posted.push_back({&window, msg, p1, p2, {}});
}

void HeadlessWinHost::PostTask(std::function<void()> task) {
    if (task) m_posted.push_back({nullptr, 0, 0, 0, std::move(task)});
}

// Tasks carry a null window and therefore stay queued.
void HeadlessWinHost::WindowGone(TWindow& window) {
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const Timer& t) { return t.window == &window; }),
                   m_timers.end());
    m_posted.erase(std::remove_if(m_posted.begin(), m_posted.end(),
                                  [&](const Posted& p) { return p.window == &window; }),
                   m_posted.end());
    m_modalResults.erase(&window);
}

void HeadlessWinHost::AddIoSource(IoSource* source) {
    if (source != nullptr && std::find(m_ioSources.begin(), m_ioSources.end(), source) == m_ioSources.end())
        m_ioSources.push_back(source);
}

void HeadlessWinHost::RemoveIoSource(IoSource* source) {
    m_ioSources.erase(std::remove(m_ioSources.begin(), m_ioSources.end(), source), m_ioSources.end());
}

bool HeadlessWinHost::PumpIo(int timeoutMs) {
    // The two vectors run in parallel: owners[i] is the source that asked for fds[i].
    std::vector<pollfd> fds;
    std::vector<IoSource*> owners;
    for (IoSource* s : m_ioSources) {
        for (int fd : s->WatchedFds()) {
            fds.push_back(pollfd{fd, POLLIN, 0});
            owners.push_back(s);
        }
        for (int fd : s->WaitingToWrite()) {
            fds.push_back(pollfd{fd, POLLOUT, 0});
            owners.push_back(s);
        }
    }
    std::vector<IoSource*> readable, writable;
    auto note = [](std::vector<IoSource*>& list, IoSource* s) {
        if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
    };
    // Held-back work raises no event on a descriptor, so these sources are listed before polling,
    // and poll then gets a timeout of 0. With no descriptors at all the call doesn't wait.
    for (IoSource* s : m_ioSources)
        if (s->HasPendingWork()) note(readable, s);
    const int ready = fds.empty() ? 0 : ::poll(fds.data(), fds.size(), readable.empty() ? timeoutMs : 0);
    if (ready <= 0 && readable.empty()) return false;
    for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        // An error or hang-up on a descriptor watched for writing, without POLLOUT, goes to
        // OnReadable. A source with several ready descriptors is listed once per direction.
        note(fds[i].events == POLLOUT && (fds[i].revents & POLLOUT) != 0 ? writable : readable,
             owners[i]);
    }
    // A callback may remove other sources, even destroy them, so each pointer is looked up again
    // before use.
    auto stillWatched = [this](IoSource* s) {
        return std::find(m_ioSources.begin(), m_ioSources.end(), s) != m_ioSources.end();
    };
    for (IoSource* s : readable)
        if (stillWatched(s)) s->OnReadable();
    for (IoSource* s : writable)
        if (stillWatched(s)) s->OnWritable();
    Flush();
    return true;
}

// Doesn't loop: one flush, then the code given to Quit, or 0 if Quit wasn't called. Quit itself
// only records the request.
int HeadlessWinHost::RunLoop() {
    Flush();
    return m_exitCode;
}

void HeadlessWinHost::Quit(int code) {
    m_quit = true;
    m_exitCode = code;
}

int HeadlessWinHost::RunModal(TWindow& window) {
    // A result left from an earlier run of the same window would otherwise be taken for this
    // one's.
    m_modalResults.erase(&window);
    PushModal(window);
    if (m_modalScripts.empty()) {
        m_unexpected.push_back("modal window: " + window.GetCaption());
    } else {
        // Taken off the queue before it runs, so a modal window opened inside the script gets the
        // next script and not this one again.
        auto script = std::move(m_modalScripts.front());
        m_modalScripts.pop_front();
        script(window);
        Flush();
    }
    PopModal(window);
    auto it = m_modalResults.find(&window);
    if (it == m_modalResults.end()) {
        if (!m_unexpected.empty() && m_unexpected.back().rfind("modal window: ", 0) == 0) return IDCANCEL;
        m_unexpected.push_back("modal window left open: " + window.GetCaption());
        return IDCANCEL;
    }
    const int code = it->second;
    m_modalResults.erase(it);
    return code;
}

// Only stores the code; RunModal picks it up after the script has returned and the queue is
// flushed.
void HeadlessWinHost::EndModal(TWindow& window, int code) { m_modalResults[&window] = code; }

void HeadlessWinHost::Advance(u32 ms) {
    const unsigned long long target = m_now + ms;
    for (;;) {
        auto next = m_timers.end();
        // Picks the earliest due timer; on a tie the one set first wins. A 30 ms timer set at 0
        // fires at 30, 60 and 90 during Advance(100), and is next due at 120.
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->due <= target && (next == m_timers.end() || it->due < next->due)) next = it;
        if (next == m_timers.end()) break;
        // The clock stands at the due time while the handler runs, so it reads the moment it was
        // meant for and timers it sets count from there.
        m_now = next->due;
        // The next due time is set and the fields copied before the message is sent, because the
        // handler may set or kill timers, which can invalidate the iterator.
        next->due += std::max<u32>(next->period, 1);
        TWindow* w = next->window;
        const u32 id = next->id;
        w->SendMessage(WM_TIMER, id);
        DeleteCondemnedWindows();
        DeliverPosted();
    }
    m_now = target;
    PaintAll();
}

void HeadlessWinHost::DeliverPosted() {
    // Messages posted while delivering wait for the next round, as a queue does.
    for (std::size_t guard = 0; !m_posted.empty() && guard < 10000; ++guard) {
        Posted p = std::move(m_posted.front());
        m_posted.pop_front();
        if (p.task)
            p.task();
        else
            p.window->SendMessage(p.msg, p.p1, p.p2);
        DeleteCondemnedWindows();
    }
}

void HeadlessWinHost::PaintAll() {
    // Painting may create or destroy windows, so the loop walks a copy and skips peers no longer
    // on the real list.
    const std::vector<Peer*> peers = m_peers;
    for (Peer* p : peers)
        if (std::find(m_peers.begin(), m_peers.end(), p) != m_peers.end()) p->PaintIfShown();
}

void HeadlessWinHost::Flush() {
    DeleteCondemnedWindows();
    DeliverPosted();
    // Idle work comes after the queue is empty, so what it posts waits for the next flush. It may
    // condemn windows, hence the second deletion before painting.
    RunIdle();
    DeleteCondemnedWindows();
    PaintAll();
}

const PixelImage* HeadlessWinHost::ImageOf(TWindow& w) {
    auto* peer = dynamic_cast<Peer*>(w.GetPeer());
    if (peer == nullptr) return nullptr;
    // The first look gives the image its size, so later flushes keep it up to date. The pointer is
    // good only as long as the window's peer.
    peer->Paint();
    return &peer->Image();
}

int HeadlessWinHost::TrackPopupMenu(TMenu& menu, TPoint screen, TWindow&) {
    std::string line = "popup:";
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const TMenuItem& item = menu.Item(i);
        line += i == 0 ? " " : " | ";
        line += item.IsSeparator() ? std::string("-") : item.text;
    }
    Note(line);
    // A copy, so that LastPopup stays valid after the caller's menu is gone.
    m_lastPopup = std::make_unique<TMenu>(menu);
    m_lastPopupPoint = screen;
    if (m_popupAnswers.empty()) return 0;
    const int id = m_popupAnswers.front();
    m_popupAnswers.pop_front();
    return id;
}

TRect HeadlessWinHost::PendingPaint(TWindow& w) const {
    auto* peer = dynamic_cast<Peer*>(w.GetPeer());
    return peer != nullptr ? peer->InvalidRect() : TRect();
}

TRect HeadlessWinHost::CaretOf(TWindow& w) const {
    auto* peer = dynamic_cast<Peer*>(w.GetPeer());
    return peer != nullptr ? peer->Caret() : TRect();
}

bool HeadlessWinHost::PressKey(u32 vk, KeyMods mods) {
    const bool taken = DeliverKeyDown(vk, mods);
    // The release is delivered even when an accelerator took the press, or the key would seem to
    // be held.
    DeliverKeyUp(vk, mods);
    Flush();
    return taken;
}

void HeadlessWinHost::TypeChar(u8 ch, KeyMods mods) {
    DeliverChar(ch, mods);
    Flush();
}

void HeadlessWinHost::TypeText(std::string_view text) {
    // The flush comes once at the end, so messages posted by one character are not delivered
    // before the next, unlike repeated TypeChar calls.
    for (char c : text) DeliverChar(static_cast<u8>(c), {});
    Flush();
}

void HeadlessWinHost::TypeUtf8(std::string_view utf8) {
    std::string ansi;
    std::vector<u32> unmapped;
    Utf8ToAnsi(utf8, ansi, unmapped);
    auto lost = unmapped.begin();
    // The entries of unmapped are positions in ansi, in rising order. With three bytes and
    // unmapped holding 1, the first and third are typed and the second is reported as not in the
    // code page.
    for (u32 i = 0; i < ansi.size(); ++i) {
        if (lost != unmapped.end() && *lost == i) {
            ++lost;
            DeliverCharNotInCodePage({});
        } else {
            DeliverChar(static_cast<u8>(ansi[i]), {});
        }
    }
    Flush();
}

void HeadlessWinHost::Click(TWindow& w, TPoint p, u32 modKeys) {
    DeliverMouse(w, WM_LBUTTONDOWN, p, modKeys | MK_LBUTTON);
    DeliverMouse(w, WM_LBUTTONUP, p, modKeys);
    Flush();
}

void HeadlessWinHost::DoubleClick(TWindow& w, TPoint p, u32 modKeys) {
    // The second press arrives as WM_LBUTTONDBLCLK instead of another WM_LBUTTONDOWN, as Windows
    // sends it. Nothing is flushed between the two clicks.
    DeliverMouse(w, WM_LBUTTONDOWN, p, modKeys | MK_LBUTTON);
    DeliverMouse(w, WM_LBUTTONUP, p, modKeys);
    DeliverMouse(w, WM_LBUTTONDBLCLK, p, modKeys | MK_LBUTTON);
    DeliverMouse(w, WM_LBUTTONUP, p, modKeys);
    Flush();
}

void HeadlessWinHost::RightClick(TWindow& w, TPoint p, u32 modKeys) {
    DeliverMouse(w, WM_RBUTTONDOWN, p, modKeys | MK_RBUTTON);
    DeliverMouse(w, WM_RBUTTONUP, p, modKeys);
    const TPoint screen = ClientToScreen(w, p);
    // Mouse messages carry client coordinates, but WM_CONTEXTMENU carries screen ones.
    w.SendMessage(WM_CONTEXTMENU, reinterpret_cast<TParam1>(&w), MAKELPARAM(screen.x, screen.y));
    Flush();
}

void HeadlessWinHost::Drag(TWindow& w, TPoint from, TPoint to, int steps, u32 modKeys) {
    DeliverMouse(w, WM_LBUTTONDOWN, from, modKeys | MK_LBUTTON);
    // At least one move is sent, and the last lands exactly on the target: from 0 to 10 in 4 steps
    // gives 2, 5, 7, 10.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        const TPoint p(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        DeliverMouse(w, WM_MOUSEMOVE, p, modKeys | MK_LBUTTON);
    }
    DeliverMouse(w, WM_LBUTTONUP, to, modKeys);
    Flush();
}

void HeadlessWinHost::Wheel(int delta, u32 modKeys) {
    DeliverWheel(delta, TPoint(), modKeys);
    Flush();
}

void HeadlessWinHost::DropFiles(TWindow& w, const std::vector<std::string>& utf8Paths) {
    DeliverDropFiles(w, utf8Paths);
    Flush();
}

bool HeadlessWinHost::Command(int id) {
    TFrameWindow* frame = GetMainFrame();
    if (frame == nullptr) return false;
    // The enabler is asked at the moment of the command, so the answer follows the program's
    // present state and not the last time a menu was open.
    TCommandEnabler ce(id);
    frame->QueryCommand(ce);
    if (!ce.IsEnabled()) {
        Note("disabled command: " + std::to_string(id));
        return false;
    }
    const bool answered = frame->DispatchCommand(id);
    Flush();
    return answered;
}

TMenu* HeadlessWinHost::OpenPopup(int position) {
    TFrameWindow* frame = GetMainFrame();
    if (frame == nullptr || frame->GetMenu() == nullptr) return nullptr;
    TMenu* popup = frame->GetMenu()->GetSubMenu(position);
    if (popup == nullptr) return nullptr;
    // Uses the bar item's label, and leaves LastPopup as it was. The menu returned is the frame's
    // own, with the states its enablers have just set.
    Note("popup: " + SplitMenuText(frame->GetMenu()->Item(position).text).label);
    frame->RunMenuEnablers(*popup);
    Flush();
    return popup;
}

}  // namespace pl
