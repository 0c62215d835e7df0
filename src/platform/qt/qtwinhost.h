// The window host on Qt Widgets: one widget per model window, menus built from the model,
// QTimer for timers, queued calls for posted messages.
#pragma once
#include "platform/winhost.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <set>
#include <utility>

class QSocketNotifier;
class QTimer;
class QWidget;
class QEventLoop;

namespace pl::qt {

class QtWinHost : public WindowHost, public QObject {
public:
    QtWinHost();
    ~QtWinHost() override;

    std::unique_ptr<WindowPeer> CreatePeer(TWindow& window) override;
    void SetTimer(TWindow& window, u32 id, u32 ms) override;
    void KillTimer(TWindow& window, u32 id) override;
    void Post(TWindow& window, u32 msg, std::uintptr_t p1, std::intptr_t p2) override;
    void PostTask(std::function<void()> task) override;
    void ModalLoopsEnded() override;
    int RunLoop() override;
    void Quit(int code) override;
    void WindowGone(TWindow& window) override;
    int RunModal(TWindow& window) override;
    void EndModal(TWindow& window, int code) override;
    TSize ScreenSize() const override;
    int TrackPopupMenu(TMenu& menu, TPoint screen, TWindow& owner) override;
    int WheelScrollLines() const override;
    void AddIoSource(IoSource* source) override;
    void RemoveIoSource(IoSource* source) override;

    bool IsAlive(TWindow* w) const { return m_alive.count(w) != 0; }
    // The widget that shows the window, or null.
    static QWidget* WidgetOf(TWindow& w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Notifiers of one source by descriptor: for input, and for room to write what waits.
    struct IoNotifiers {
        std::map<int, QSocketNotifier*> read, write;
    };
    void SyncNotifiers(IoSource* source);
    void SyncNotifierSet(IoSource* source, std::map<int, QSocketNotifier*>& mine,
                         const std::vector<int>& fds, bool forWrite);

    std::map<std::pair<TWindow*, u32>, std::unique_ptr<QTimer>> m_timers;
    std::map<IoSource*, IoNotifiers> m_notifiers;
    std::set<TWindow*> m_alive;
    std::map<TWindow*, QEventLoop*> m_modal;
    bool m_looping = false;
    bool m_quitPending = false;
    int m_quitCode = 0;
};

}  // namespace pl::qt
