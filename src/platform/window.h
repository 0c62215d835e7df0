// The window model: windows in a tree, messages answered through response tables, command
// routing with enablers, timers, focus and capture. It includes no toolkit header; a host
// (platform/winhost.h: headless for tests, Qt for the program) shows what the model holds.
//
// How to use it
// - Derive from TWindow (or TFrameWindow, TMDIClient, TMDIChild, TDialog). A window built
//   with a parent belongs to that parent, which deletes it unless it went first; top-level
//   windows belong to whoever made them (the application owns its main window).
// - Answer commands and messages with a response table, searched before the base class's:
//       bool ShBaseClient::Find(pl::TEventInfo& ev) {
//           static const auto table = pl::TResponseTable<ShBaseClient>()
//               .Command(2141, &ShBaseClient::CmNew)
//               .Enabler(2243, &ShBaseClient::CeWarnings)
//               .Message(pl::WM_TIMER, &ShBaseClient::EvTimerMsg);
//           return table.Dispatch(*this, ev) || pl::TMDIClient::Find(ev);
//       }
//   The common messages also reach virtual handlers (EvTimer, EvKeyDown, EvChar, EvSize,
//   the mouse, Paint, EvMDIActivate, ...) when no table answered them.
// - Commands travel from the focus window up through its parents (a document window, its MDI
//   child, the MDI client, the frame) and last to the application object. A command nobody
//   has an enabler for is enabled when someone in that chain handles it.
// - Painting: a window draws into an image it keeps; GetDC() gives a TDC on that image at any
//   time, and what it draws shows when the DC goes (InvertRect drawn twice restores pixels).
// - Texts are 8-bit program text (the ANSI code page) in std::string; hosts convert.
#pragma once
#include "platform/core.h"
#include "platform/gdi.h"
#include "platform/messages.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class TWindow;
class TMenu;
class TAccelTable;
class TDib;
class ResModule;
class WindowPeer;

// A command's state as a menu item or button asks for it.
class TCommandEnabler {
public:
    explicit TCommandEnabler(int id) : m_id(id) {}
    virtual ~TCommandEnabler() = default;
    int GetId() const { return m_id; }

    virtual void Enable(bool enable = true) {
        m_enabled = enable;
        m_handled = true;
    }
    enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };
    virtual void SetCheck(int state) {
        m_check = state;
        m_checkSet = true;
        m_handled = true;
    }
    virtual void SetText(std::string_view text) {
        m_text.assign(text);
        m_hasText = true;
        m_handled = true;
    }

    bool IsEnabled() const { return m_enabled; }
    int GetCheck() const { return m_check; }
    // A handler that says nothing of the check leaves a button's state as it is.
    bool CheckWasSet() const { return m_checkSet; }
    bool HasText() const { return m_hasText; }
    const std::string& GetText() const { return m_text; }
    // True once a handler said something about the command.
    bool WasHandled() const { return m_handled; }
    void SetHandled(bool h) { m_handled = h; }

private:
    int m_id;
    bool m_enabled = true;
    int m_check = Unchecked;
    bool m_checkSet = false;
    bool m_hasText = false;
    bool m_handled = false;
    std::string m_text;
};

// What a response table is asked.
struct TEventInfo {
    enum class Kind { Command, Enabler, Message };
    Kind kind = Kind::Message;
    u32 msg = 0;         // for messages
    int id = 0;          // for commands and enablers
    u32 notifyCode = 0;  // for control notifications
    TParam1 p1 = 0;
    TParam2 p2 = 0;
    TCommandEnabler* enabler = nullptr;
    TResult result = 0;
    bool probe = false;  // only asks whether a handler exists; nothing runs

    static TEventInfo ForCommand(int id, u32 notify = 0) {
        TEventInfo e;
        e.kind = Kind::Command;
        e.id = id;
        e.notifyCode = notify;
        return e;
    }
    static TEventInfo ForEnabler(TCommandEnabler& ce) {
        TEventInfo e;
        e.kind = Kind::Enabler;
        e.id = ce.GetId();
        e.enabler = &ce;
        return e;
    }
    static TEventInfo ForMessage(u32 msg, TParam1 p1, TParam2 p2) {
        TEventInfo e;
        e.msg = msg;
        e.p1 = p1;
        e.p2 = p2;
        return e;
    }
};

// The table of one class: command ids, enablers, control notifications and messages mapped
// to member functions. Build it once (a function-local static) and call Dispatch from Find.
template <class T>
class TResponseTable {
public:
    TResponseTable& Command(int id, void (T::*h)()) {
        return Add(TEventInfo::Kind::Command, 0, id, id, [h](T& t, TEventInfo&) { (t.*h)(); });
    }
    // The handler is told which id of the range came.
    TResponseTable& CommandRange(int first, int last, void (T::*h)(int)) {
        return Add(TEventInfo::Kind::Command, 0, first, last,
                   [h](T& t, TEventInfo& e) { (t.*h)(e.id); });
    }
    TResponseTable& Enabler(int id, void (T::*h)(TCommandEnabler&)) {
        return Add(TEventInfo::Kind::Enabler, 0, id, id,
                   [h](T& t, TEventInfo& e) { (t.*h)(*e.enabler); });
    }
    TResponseTable& EnablerRange(int first, int last, void (T::*h)(TCommandEnabler&)) {
        return Add(TEventInfo::Kind::Enabler, 0, first, last,
                   [h](T& t, TEventInfo& e) { (t.*h)(*e.enabler); });
    }
    // A control's notification other than a click (EN_CHANGE, LBN_SELCHANGE, ...).
    TResponseTable& Notify(int id, u32 code, void (T::*h)()) {
        return Add(TEventInfo::Kind::Command, code, id, id, [h](T& t, TEventInfo&) { (t.*h)(); });
    }
    TResponseTable& Message(u32 msg, TResult (T::*h)(TParam1, TParam2)) {
        return Add(TEventInfo::Kind::Message, msg, 0, 0,
                   [h](T& t, TEventInfo& e) { e.result = (t.*h)(e.p1, e.p2); });
    }
    TResponseTable& Message(u32 msg, void (T::*h)()) {
        return Add(TEventInfo::Kind::Message, msg, 0, 0, [h](T& t, TEventInfo&) { (t.*h)(); });
    }

    // True when an entry answered (or, for a probe, would answer).
    bool Dispatch(T& self, TEventInfo& ev) const {
        for (const Entry& e : m_entries) {
            if (e.kind != ev.kind) continue;
            if (ev.kind == TEventInfo::Kind::Message) {
                if (e.code != ev.msg) continue;
            } else if (ev.id < e.first || ev.id > e.last || e.code != ev.notifyCode) {
                continue;
            }
            if (!ev.probe) e.call(self, ev);
            return true;
        }
        return false;
    }

private:
    struct Entry {
        TEventInfo::Kind kind;
        u32 code;
        int first, last;
        std::function<void(T&, TEventInfo&)> call;
    };
    TResponseTable& Add(TEventInfo::Kind k, u32 code, int first, int last,
                        std::function<void(T&, TEventInfo&)> f) {
        m_entries.push_back({k, code, first, last, std::move(f)});
        return *this;
    }
    std::vector<Entry> m_entries;
};

// Something that answers commands and messages: windows and the application object.
class TEventHandler {
public:
    virtual ~TEventHandler() = default;
    // Searches this class's table, then its base class's. The base answers nothing.
    virtual bool Find(TEventInfo&) { return false; }
};

// What kind of native window a host makes for a TWindow. A pop-up is a window of its own over
// its owner (the parent), placed in screen coordinates, never activated.
enum class WindowKind { Child, Frame, MdiClient, MdiChild, Dialog, Control, Popup };

struct TWindowAttr {
    u32 Style = WS_CHILD | WS_VISIBLE;
    u32 ExStyle = 0;
    int X = 0, Y = 0, W = 0, H = 0;
    int Id = 0;
};

class TWindow : public TEventHandler {
public:
    explicit TWindow(TWindow* parent, std::string_view title = {});
    ~TWindow() override;
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    TWindowAttr Attr;

    // --- life ---------------------------------------------------------------------------
    // Makes the window (and the children not made yet) and runs SetupWindow. False when the
    // parent has no window yet.
    virtual bool Create();
    // Runs CleanupWindow and takes the window (and its children's) down; the object stays.
    void Destroy(int retVal = 0);
    bool IsWindow() const { return m_created; }
    // The closest thing to a window handle: this window once made, else null.
    TWindow* GetHandle() { return m_created ? this : nullptr; }
    // Asks the children; a window that minds being closed says no.
    virtual bool CanClose();
    // Closes when CanClose agrees: a top-level window is destroyed, the main window ends
    // the program's loop.
    virtual void CloseWindow(int retVal = 0);
    virtual WindowKind GetKind() const { return WindowKind::Child; }

    // --- tree ---------------------------------------------------------------------------
    TWindow* GetParent() const { return m_parent; }
    const std::vector<TWindow*>& GetChildren() const { return m_children; }
    TWindow* ChildWithId(int id) const;
    int GetId() const { return Attr.Id; }
    bool IsChildOf(const TWindow* ancestor) const;  // true for the window itself too
    // Moves the window under another parent (or none), as a frame does with its client.
    void SetParent(TWindow* parent);
    // The top of the tree this window stands in.
    TWindow* GetTopWindow();

    // --- appearance ---------------------------------------------------------------------
    void SetCaption(std::string_view title);
    const std::string& GetCaption() const { return m_caption; }
    virtual void Show(int cmd);
    bool IsWindowVisible() const;  // itself and every parent shown
    bool IsShown() const { return m_visible; }
    int GetShowState() const { return m_showState; }  // SW_SHOWNORMAL, SW_SHOWMAXIMIZED, ...
    bool IsIconic() const { return m_showState == 2 || m_showState == 6; }
    bool IsZoomed() const { return m_showState == 3; }
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const { return (Attr.Style & WS_DISABLED) == 0; }
    // Position in the parent's client area (the screen for a top-level window or a pop-up).
    void MoveWindow(const TRect& r, bool repaint = true);
    // A window the host has not placed yet has an empty rectangle at 0,0 (the defaults would
    // overflow the sums).
    TRect GetWindowRect() const;
    TRect GetClientRect() const { return TRect(0, 0, m_clientSize.cx, m_clientSize.cy); }
    // A point of the client area on the screen.
    TPoint ClientToScreen(TPoint p) const;
    virtual void BringWindowToTop();
    // The rectangle the window has while neither maximized nor minimized (placement).
    TRect GetNormalRect() const { return m_normal; }
    // The icon of a frame's caption (null module: the current language module).
    void SetIcon(int resId, const ResModule* module = nullptr);
    const TDib* GetIcon() const { return m_icon.get(); }
    // Whether files dropped on the window reach it (as WM_DROPFILES).
    void DragAcceptFiles(bool accept);
    bool AcceptsDroppedFiles() const { return m_acceptDrops; }
    // A short text the host shows by the pointer; empty: none.
    void SetToolTipText(std::string_view text);
    const std::string& GetToolTipText() const { return m_toolTip; }
    // The pointer over the window: a cursor resource (null module: the current language
    // module), or kArrowPointer for the system's arrow, which a missing resource gives too.
    static constexpr int kArrowPointer = 0;
    void SetPointer(int resId, const ResModule* module = nullptr);
    int GetPointerId() const { return m_pointerId; }

    // --- painting -----------------------------------------------------------------------
    void Invalidate(bool erase = true);
    void InvalidateRect(const TRect& r, bool erase = true);
    // Moves what the area shows by (dx, dy) and invalidates only the strip uncovered; a move
    // of the whole area or more, or a host that cannot move pixels, invalidates the area.
    // Callers paint what is pending first (UpdateWindow), or it would move half-painted.
    void ScrollWindow(int dx, int dy, const TRect& area);
    void UpdateWindow();  // paints what is invalid now
    // A DC on the window's image; usable at any time. Null while the window is not made.
    std::unique_ptr<TDC> GetDC();
    // The background the host erases with before Paint; COLOR_WINDOW unless set.
    void SetBkgndColor(TColor c) { m_bkgnd = c; m_hasBkgnd = true; }
    TColor GetBkgndColor() const;

    // --- the text caret -----------------------------------------------------------------
    // One solid caret of the window (the host draws it over the image); another Show moves
    // it. It goes with the window.
    void ShowCaret(const TRect& r);
    void HideCaret();
    bool HasCaret() const { return !m_caret.IsEmpty(); }
    TRect GetCaretRect() const { return m_caret; }

    // --- input state --------------------------------------------------------------------
    void SetFocus();
    static TWindow* GetFocus();
    void SetCapture();
    static void ReleaseCapture();
    static TWindow* GetCapture();
    // Timers fire as WM_TIMER to this window until killed or the window goes.
    bool SetTimer(u32 id, u32 ms);
    bool KillTimer(u32 id);

    // --- messages -----------------------------------------------------------------------
    TResult SendMessage(u32 msg, TParam1 p1 = 0, TParam2 p2 = 0);
    // Queued; the host delivers it when the current message is done.
    void PostMessage(u32 msg, TParam1 p1 = 0, TParam2 p2 = 0);
    // A command from a menu, an accelerator or a button: this window's chain answers it.
    // False when nobody did.
    bool RouteCommand(int id);
    // Runs the enabler through the same chain; without an enabler there the command is
    // enabled when someone in the chain handles it.
    void RouteCommandEnable(TCommandEnabler& ce);

    // --- accelerators -------------------------------------------------------------------
    void SetAcceleratorTable(std::unique_ptr<TAccelTable> table);
    // From the current language module (or the module given); false when it has no such table.
    bool LoadAcceleratorTable(int id, const ResModule* module = nullptr);
    const TAccelTable* GetAcceleratorTable() const { return m_accel.get(); }

    // When the host has nothing else to do: windows bring their decorations up to date (tool
    // bar buttons ask their enablers). The default asks the children; true asks for more.
    virtual bool IdleAction(long idleCount);

    // Keys a dialog handles before the focus window sees them (Enter, Escape); true when taken.
    virtual bool PreProcessKey(u32, bool, bool, bool) { return false; }

    // --- host side ----------------------------------------------------------------------
    WindowPeer* GetPeer() const { return m_peer.get(); }
    // The host reports what the user did to the window.
    void HostResized(const TRect& windowRect, TSize client, int showState);
    void HostPaint(TDC& dc, const TRect& rect, bool erase);

protected:
    virtual void SetupWindow();    // after the window is made; makes the children first
    virtual void CleanupWindow();  // before it goes
    // Messages no table answered come here and on to the virtual handlers below.
    virtual TResult DefWindowProc(u32 msg, TParam1 p1, TParam2 p2);
    // Commands no table of this window answered; the default hands them to the parent.
    virtual bool EvCommand(int id, TWindow* control, u32 notifyCode);
    virtual void EvCommandEnable(TCommandEnabler& ce);

    virtual void Paint(TDC& dc, bool erase, TRect& rect);
    virtual void EvSize(u32 sizeType, TSize size);
    virtual void EvTimer(u32 id);
    virtual void EvKeyDown(u32 key, u32 repeat, u32 flags);
    virtual void EvKeyUp(u32 key, u32 repeat, u32 flags);
    virtual void EvChar(u32 key, u32 repeat, u32 flags);
    virtual void EvSysKeyDown(u32 key, u32 repeat, u32 flags);
    virtual void EvLButtonDown(u32 modKeys, TPoint p);
    virtual void EvLButtonUp(u32 modKeys, TPoint p);
    virtual void EvLButtonDblClk(u32 modKeys, TPoint p);
    virtual void EvRButtonDown(u32 modKeys, TPoint p);
    virtual void EvRButtonUp(u32 modKeys, TPoint p);
    virtual void EvMouseMove(u32 modKeys, TPoint p);
    virtual bool EvMouseWheel(u32 modKeys, int delta, TPoint screenPoint);
    virtual void EvContextMenu(TWindow* window, TPoint screenPoint);
    virtual void EvSetFocus(TWindow* lost);
    virtual void EvKillFocus(TWindow* gets);
    virtual void EvHScroll(u32 code, int pos, TWindow* bar);
    virtual void EvVScroll(u32 code, int pos, TWindow* bar);
    virtual void EvMDIActivate(TWindow* activated, TWindow* deactivated);
    virtual void EvClose();
    virtual void EvSysCommand(u32 cmd, TPoint p);
    virtual void EvDropFiles(const std::vector<std::string>& utf8Paths);
    virtual void EvActivate(u32 active, bool minimized, TWindow* other);
    virtual void EvCaptureChanged(TWindow* newCapture);

    // Children made later by the code itself (property pages) are not made with their parent.
    void DisableAutoCreate() { m_autoCreate = false; }
    bool AutoCreates() const { return m_autoCreate; }

    // A peer that some host window classes need made before SetupWindow; the default asks
    // the installed host. Without a host the model works alone and shows nothing.
    virtual void CreatePeer();

private:
    friend class TApplication;
    void Adopt(TWindow* child);
    void Forget(TWindow* child);
    void DestroyPeerTree();

    TWindow* m_parent;
    std::vector<TWindow*> m_children;
    std::string m_caption;
    std::unique_ptr<WindowPeer> m_peer;
    std::unique_ptr<TAccelTable> m_accel;
    std::vector<u32> m_timers;
    TSize m_clientSize;
    TRect m_normal;
    TRect m_caret;
    std::string m_toolTip;
    std::unique_ptr<TDib> m_icon;
    std::unique_ptr<TDib> m_pointer;
    TPoint m_pointerHotSpot;
    int m_pointerId = kArrowPointer;
    TColor m_bkgnd;
    bool m_hasBkgnd = false;
    bool m_created = false;
    bool m_visible = false;
    bool m_destroying = false;
    bool m_autoCreate = true;
    bool m_acceptDrops = false;
    int m_showState = 1;
};

// The application object: start-up hooks, its own response table at the end of every
// command chain, and the program's loop (run by the host).
class TApplication : public TEventHandler {
public:
    explicit TApplication(std::string_view name = {});
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    // Idle work: the main window's decorations.
    virtual bool IdleAction(long idleCount);

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view n) { m_name.assign(n); }

    // Start-up without the loop: InitInstance (which calls InitMainWindow, then makes and
    // shows the main window). False when there is no main window afterwards.
    bool Start();
    // Start, then the host's loop until the main window is gone; the loop's exit code.
    int Run();

    void SetMainWindow(std::unique_ptr<TWindow> w);
    TWindow* GetMainWindow() const { return m_main.get(); }
    // Destroys and deletes the main window (when it agrees through CanClose unless forced).
    bool CloseMainWindow(bool force = false);
    // The show command for the main window (the program's start-up may change it).
    int nCmdShow = SW_SHOWNORMAL;

    static TApplication* Current();  // the one alive, or null

protected:
    virtual bool InitInstance();
    virtual void InitMainWindow() {}

private:
    std::string m_name;
    std::unique_ptr<TWindow> m_main;
    TApplication* m_previous = nullptr;
};

// The application's idle turn, then that of every other window made without a parent: hosts
// call it once the events of the moment are delivered.
void RunIdle();

// Windows closed by the user go once the message that closed them is done; hosts call
// DeleteCondemnedWindows after every event they deliver.
void Condemn(TWindow* window);
void DeleteCondemnedWindows();

// The current language module that menus, accelerators and dialog templates come from;
// the program's own module until the program installs its language manager's choice.
const ResModule* CurrentResModule();
void SetCurrentResModuleSource(std::function<const ResModule*()> source);  // empty: default

}  // namespace pl
