// The test host of the window model: a virtual screen of 1024 x 768 at 96 dpi, each window's
// image in memory, a fake clock that fires timers only when a test advances it, input
// injected by the test, and a transcript of what a user would have seen (captions, menu bars,
// popups opened, programs launched). Modal windows other than dialogs run a script given in
// advance; one without a script is recorded as unexpected, which the fixtures fail on.
#pragma once
#include "platform/headless/headlessdc.h"
#include "platform/input.h"
#include "platform/launch.h"
#include "platform/winhost.h"

#include <deque>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace pl {

class TMenu;
class TWindow;

class HeadlessWinHost : public WindowHost {
public:
    HeadlessWinHost();
    ~HeadlessWinHost() override;
    HeadlessWinHost(const HeadlessWinHost&) = delete;
    HeadlessWinHost& operator=(const HeadlessWinHost&) = delete;

    // --- WindowHost ---------------------------------------------------------------------
    std::unique_ptr<WindowPeer> CreatePeer(TWindow& window) override;
    void SetTimer(TWindow& window, u32 id, u32 ms) override;
    void KillTimer(TWindow& window, u32 id) override;
    void Post(TWindow& window, u32 msg, std::uintptr_t p1, std::intptr_t p2) override;
    void PostTask(std::function<void()> task) override;
    int RunLoop() override;
    void Quit(int code) override;
    void WindowGone(TWindow& window) override;
    int RunModal(TWindow& window) override;
    void EndModal(TWindow& window, int code) override;
    TSize ScreenSize() const override { return {1024, 768}; }
    void AddIoSource(IoSource* source) override;
    void RemoveIoSource(IoSource* source) override;
    // Notes the popup's items in the transcript and picks the next answer given, or nothing.
    int TrackPopupMenu(TMenu& menu, TPoint screen, TWindow& owner) override;

    // --- descriptors ----------------------------------------------------------------------
    // Waits at most timeoutMs for input on the sources' descriptors, or room on those with
    // output waiting, and lets each source read or write; a source holding work back is served
    // at once. True when one had any of these.
    bool PumpIo(int timeoutMs);

    // --- the clock ----------------------------------------------------------------------
    u32 Now() const { return static_cast<u32>(m_now); }
    // Moves the clock on, firing every timer that falls due on the way, in time order.
    void Advance(u32 ms);

    // --- input --------------------------------------------------------------------------
    // Each call delivers the input, then the posted messages, then paints what is invalid.
    bool PressKey(u32 vk, KeyMods mods = {});  // true when an accelerator took it
    void TypeChar(u8 ch, KeyMods mods = {});
    void TypeText(std::string_view text);
    // Typed as the keyboard gives it, in UTF-8: a character the code page lacks arrives as such.
    void TypeUtf8(std::string_view utf8);
    void Click(TWindow& w, TPoint p, u32 modKeys = 0);
    void DoubleClick(TWindow& w, TPoint p, u32 modKeys = 0);
    void RightClick(TWindow& w, TPoint p, u32 modKeys = 0);
    // Press at from, moves in steps, release at to.
    void Drag(TWindow& w, TPoint from, TPoint to, int steps = 4, u32 modKeys = 0);
    void Wheel(int delta, u32 modKeys = 0);
    void DropFiles(TWindow& w, const std::vector<std::string>& utf8Paths);
    // A menu command as the user picks it: the enabler runs first and a disabled item does
    // nothing. False when disabled or nobody answered.
    bool Command(int id);
    // Opens the main frame's popup at that place of the bar: its enablers run. Null when none.
    TMenu* OpenPopup(int position);
    // Delivers posted messages and paints; what each call above ends with.
    void Flush();

    // --- what was shown -----------------------------------------------------------------
    const std::vector<std::string>& Transcript() const { return m_transcript; }
    void Note(std::string line) { m_transcript.push_back(std::move(line)); }
    // The image of a window as the screen shows it (painted first). Null when it has none.
    const PixelImage* ImageOf(TWindow& w);
    // The area of the window waiting to be painted; empty when none.
    TRect PendingPaint(TWindow& w) const;
    // The caret the window shows (drawn over its image); empty when none.
    TRect CaretOf(TWindow& w) const;
    bool QuitRequested() const { return m_quit; }
    int ExitCode() const { return m_exitCode; }

    // The item the next popup menu picks (0: dismissed); a popup without an answer is dismissed.
    void AnswerPopup(int id) { m_popupAnswers.push_back(id); }
    // The last popup shown, as its enablers left it, and where; null before the first.
    const TMenu* LastPopup() const { return m_lastPopup.get(); }
    TPoint LastPopupPoint() const { return m_lastPopupPoint; }

    // A modal window other than a dialog runs this script (which must end it).
    void AnswerModal(std::function<void(TWindow&)> script) { m_modalScripts.push_back(std::move(script)); }
    const std::vector<std::string>& Unexpected() const { return m_unexpected; }
    int PendingModalScripts() const { return static_cast<int>(m_modalScripts.size()); }

private:
    class Peer;
    struct Timer {
        TWindow* window;
        u32 id;
        u32 period;
        unsigned long long due;
    };
    struct Posted {
        TWindow* window;  // null for a task
        u32 msg;
        std::uintptr_t p1;
        std::intptr_t p2;
        std::function<void()> task;
    };
    void DeliverPosted();
    void PaintAll();
    static u32 FakeTick();

    // What would have been opened goes into the transcript.
    class Launcher : public LaunchHost {
    public:
        explicit Launcher(HeadlessWinHost& host) : m_host(host) {}
        bool Launch(const std::string& utf8Target) override {
            m_host.Note("launch: " + utf8Target);
            return true;
        }

    private:
        HeadlessWinHost& m_host;
    };
    Launcher m_launcher{*this};
    LaunchHost* m_previousLauncher = nullptr;
    std::vector<Peer*> m_peers;
    std::vector<IoSource*> m_ioSources;
    std::vector<Timer> m_timers;
    std::deque<Posted> m_posted;
    std::vector<std::string> m_transcript;
    std::vector<std::string> m_unexpected;
    std::deque<std::function<void(TWindow&)>> m_modalScripts;
    std::deque<int> m_popupAnswers;
    std::unique_ptr<TMenu> m_lastPopup;
    TPoint m_lastPopupPoint;
    std::map<TWindow*, int> m_modalResults;
    std::vector<TWindow*> m_modalRunning;
    unsigned long long m_now = 0;
    bool m_quit = false;
    int m_exitCode = 0;
    WindowHost* m_previous;
};

}  // namespace pl
