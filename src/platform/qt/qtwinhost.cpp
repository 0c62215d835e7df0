#include "platform/qt/qtwinhost.h"

#include "platform/frame.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qtkeys.h"
#include "platform/qt/qttext.h"
#include "platform/uihost.h"
#include "platform/vkeys.h"
#include "platform/window.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWheelEvent>

#include <vector>

namespace pl::qt {

namespace {

TRect ToTRect(const QRect& r) { return TRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
QRect ToQRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

KeyMods ModsOf(Qt::KeyboardModifiers m) {
    return {(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0};
}

u32 MouseKeysOf(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
    u32 mk = 0;
    if (b & Qt::LeftButton) mk |= MK_LBUTTON;
    if (b & Qt::RightButton) mk |= MK_RBUTTON;
    if (b & Qt::MiddleButton) mk |= MK_MBUTTON;
    if (m & Qt::ShiftModifier) mk |= MK_SHIFT;
    if (m & Qt::ControlModifier) mk |= MK_CONTROL;
    return mk;
}

void AfterEvent() { DeleteCondemnedWindows(); }

// A widget that shows a window's retained image; the model paints into the image.
class ImageWidget : public QWidget {
public:
    ImageWidget(TWindow& w, QWidget* parent, bool reportsSize)
        : QWidget(parent), m_window(w), m_reportsSize(reportsSize) {
        setFocusPolicy(Qt::ClickFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    TWindow& Window() { return m_window; }

    void InvalidateModel(const QRect& r, bool erase) {
        m_invalid |= r;
        m_erase = m_erase || erase;
        update(r);
    }
    QImage& Image() {
        FitImage();
        return m_image;
    }
    // What a DC drew outside painting shows now.
    void Released() { repaint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        FitImage();
        if (!m_invalid.isEmpty()) {
            const TRect r = ToTRect(m_invalid);
            const bool erase = m_erase;
            m_invalid = QRect();
            m_erase = false;
            QtDC dc(m_image, 96);
            dc.SelectClipRect(&r);
            m_window.HostPaint(dc, r, erase);
        }
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }
    void resizeEvent(QResizeEvent*) override {
        FitImage();
        if (m_reportsSize) m_window.HostResized(ToTRect(geometry()), TSize(width(), height()), SW_SHOWNORMAL);
    }
    void mousePressEvent(QMouseEvent* e) override { Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN); }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool right = e->button() == Qt::RightButton;
        Mouse(e, right ? WM_RBUTTONUP : WM_LBUTTONUP);
        if (right) {
            const QPoint g = e->globalPosition().toPoint();
            m_window.SendMessage(WM_CONTEXTMENU, reinterpret_cast<TParam1>(&m_window), MAKELPARAM(g.x(), g.y()));
            AfterEvent();
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, WM_MOUSEMOVE); }
    void wheelEvent(QWheelEvent* e) override {
        const QPoint g = e->globalPosition().toPoint();
        DeliverWheel(e->angleDelta().y(), TPoint(g.x(), g.y()), MouseKeysOf(e->buttons(), e->modifiers()));
    }
    void focusInEvent(QFocusEvent*) override {
        if (m_window.IsWindow()) m_window.SetFocus();
        AfterEvent();
    }

private:
    void Mouse(QMouseEvent* e, u32 msg) {
        const QPoint p = e->position().toPoint();
        DeliverMouse(m_window, msg, TPoint(p.x(), p.y()), MouseKeysOf(e->buttons(), e->modifiers()));
    }
    void FitImage() {
        const QSize want = size().expandedTo(QSize(1, 1));
        if (m_image.size() == want) return;
        const TColor bk = m_window.GetBkgndColor();
        QImage fresh(want, QImage::Format_RGB32);
        fresh.fill(QColor(bk.Red(), bk.Green(), bk.Blue()));
        if (!m_image.isNull()) {
            QPainter p(&fresh);
            p.drawImage(0, 0, m_image);
        }
        m_image = fresh;
        m_invalid = rect();
        m_erase = true;
    }

    TWindow& m_window;
    bool m_reportsSize;
    QImage m_image;
    QRect m_invalid;
    bool m_erase = false;
};

class QtPeer : public WindowPeer {
public:
    virtual QWidget* Widget() = 0;
    virtual QWidget* ChildArea() { return Widget(); }
    virtual ImageWidget* Surface() = 0;

    void Invalidate(const TRect& r, bool erase) override {
        if (ImageWidget* s = Surface()) s->InvalidateModel(ToQRect(r), erase);
    }
    void Update() override {
        if (ImageWidget* s = Surface()) s->repaint();
    }
    std::unique_ptr<TDC> CreateDC() override {
        ImageWidget* s = Surface();
        if (s == nullptr) return CreateScreenDC();
        QPointer<ImageWidget> guard(s);
        return std::make_unique<QtDC>(s->Image(), 96, [guard] {
            if (guard) guard->Released();
        });
    }
    void SetFocus() override {
        if (ImageWidget* s = Surface(); s != nullptr && !s->hasFocus()) s->setFocus(Qt::OtherFocusReason);
    }
    void Enable(bool enable) override {
        if (QWidget* w = Widget()) w->setEnabled(enable);
    }
};

QWidget* ParentArea(TWindow& w) {
    TWindow* parent = w.GetParent();
    if (parent == nullptr) return nullptr;
    auto* peer = dynamic_cast<QtPeer*>(parent->GetPeer());
    return peer != nullptr ? peer->ChildArea() : nullptr;
}

// --- plain child windows -------------------------------------------------------------------

class ChildPeer : public QtPeer {
public:
    explicit ChildPeer(TWindow& w) : m_widget(new ImageWidget(w, ParentArea(w), true)) {}
    ~ChildPeer() override {
        if (m_widget) {
            m_widget->hide();
            m_widget->deleteLater();
        }
    }
    QWidget* Widget() override { return m_widget; }
    ImageWidget* Surface() override { return m_widget; }
    void SetCaption(std::string_view) override {}
    void Show(int cmd) override {
        if (m_widget) m_widget->setVisible(cmd != SW_HIDE);
    }
    void SetBounds(const TRect& r) override {
        if (m_widget) m_widget->setGeometry(ToQRect(r));
    }
    void BringToTop() override {
        if (m_widget) m_widget->raise();
    }

private:
    QPointer<ImageWidget> m_widget;
};

// --- frames --------------------------------------------------------------------------------

class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(TWindow& w) : m_window(w) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();  // the model decides, and takes the window down itself
        if (m_window.IsWindow()) m_window.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        AfterEvent();
    }
    void changeEvent(QEvent* e) override {
        QMainWindow::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) Report();
        if (e->type() == QEvent::ActivationChange && m_window.IsWindow()) {
            m_window.SendMessage(WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE);
            AfterEvent();
        }
    }
    void moveEvent(QMoveEvent*) override { Report(); }
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        Report();
    }

public:
    void Report() {
        if (!m_window.IsWindow() || centralWidget() == nullptr) return;
        const int state = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        const QRect normal = (isMinimized() || isMaximized()) ? normalGeometry() : frameGeometry();
        m_window.HostResized(ToTRect(normal), TSize(centralWidget()->width(), centralWidget()->height()), state);
    }

private:
    TWindow& m_window;
};

void FillMenu(QMenu* qmenu, TMenu& menu, TFrameWindow& frame);

QMenu* AddPopup(QWidget* into, const TMenuItem& item, TFrameWindow& frame) {
    auto* qmenu = new QMenu(ToQ(SplitMenuText(item.text).label), into);
    TMenu* popup = item.popup.get();
    QPointer<QMenu> guard(qmenu);
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [guard, popup, &frame] {
        // The enablers run as the popup opens, then the items show what they said.
        frame.RunMenuEnablers(*popup);
        if (guard) FillMenu(guard, *popup, frame);
    });
    FillMenu(qmenu, *popup, frame);
    return qmenu;
}

QAction* MakeAction(QObject* parent, const TMenuItem& item, TFrameWindow& frame) {
    const MenuText t = SplitMenuText(item.text);
    // The text after the tab is shown at the right but bound to nothing: our accelerator
    // tables decide what a key does.
    QString text = ToQ(t.label);
    if (!t.shortcut.empty()) text += QLatin1Char('\t') + ToQ(t.shortcut);
    auto* action = new QAction(text, parent);
    action->setEnabled(item.IsEnabled());
    action->setCheckable(item.IsChecked());
    action->setChecked(item.IsChecked());
    const int id = item.id;
    QObject::connect(action, &QAction::triggered, action, [&frame, id] {
        if (frame.IsWindow()) frame.DispatchCommand(id);
        AfterEvent();
    });
    return action;
}

void FillMenu(QMenu* qmenu, TMenu& menu, TFrameWindow& frame) {
    for (QAction* a : qmenu->actions())
        if (a->menu() == nullptr) a->deleteLater();
    qmenu->clear();
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const TMenuItem& item = menu.Item(i);
        if (item.IsSeparator()) qmenu->addSeparator();
        else if (item.IsPopup()) qmenu->addMenu(AddPopup(qmenu, item, frame));
        else qmenu->addAction(MakeAction(qmenu, item, frame));
    }
}

class FramePeer : public QtPeer {
public:
    explicit FramePeer(TFrameWindow& w) : m_frame(w), m_widget(new FrameWidget(w)) {
        m_surface = new ImageWidget(w, m_widget, false);
        m_widget->setCentralWidget(m_surface);
        m_widget->menuBar()->setNativeMenuBar(false);
        if (w.Attr.W != CW_USEDEFAULT) m_widget->resize(w.Attr.W, w.Attr.H);
        else m_widget->resize(800, 600);
        if (w.Attr.X != CW_USEDEFAULT) m_widget->move(w.Attr.X, w.Attr.Y);
    }
    ~FramePeer() override {
        if (m_widget) {
            m_widget->hide();
            m_widget->deleteLater();
        }
    }
    QWidget* Widget() override { return m_widget; }
    QWidget* ChildArea() override { return m_surface; }
    ImageWidget* Surface() override { return m_surface; }
    void SetCaption(std::string_view text) override {
        if (m_widget) m_widget->setWindowTitle(ToQ(text));
    }
    void Show(int cmd) override {
        if (!m_widget) return;
        switch (cmd) {
        case SW_HIDE: m_widget->hide(); break;
        case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: m_widget->showMinimized(); break;
        case SW_RESTORE:
        case SW_SHOWNORMAL: m_widget->showNormal(); break;
        default: m_widget->show(); break;
        }
        m_widget->Report();
    }
    void SetBounds(const TRect& r) override {
        if (!m_widget) return;
        m_widget->move(r.left, r.top);
        m_widget->resize(r.Width(), r.Height());
    }
    void BringToTop() override {
        if (m_widget) {
            m_widget->raise();
            m_widget->activateWindow();
        }
    }
    void SetMenuBar(TMenu* menu) override {
        if (!m_widget) return;
        QMenuBar* bar = m_widget->menuBar();
        for (QAction* a : bar->actions()) {
            if (QMenu* m = a->menu()) m->deleteLater();
            else a->deleteLater();
        }
        bar->clear();
        if (menu == nullptr) return;
        for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
            const TMenuItem& item = menu->Item(i);
            if (item.IsSeparator()) continue;
            if (item.IsPopup()) bar->addMenu(AddPopup(bar, item, m_frame));
            else bar->addAction(MakeAction(bar, item, m_frame));
        }
    }

private:
    TFrameWindow& m_frame;
    QPointer<FrameWidget> m_widget;
    QPointer<ImageWidget> m_surface;
};

// --- the MDI client and its children -------------------------------------------------------

class MdiClientPeer : public QtPeer {
public:
    explicit MdiClientPeer(TMDIClient& w) : m_client(w), m_area(new QMdiArea(ParentArea(w))) {
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QObject::connect(m_area, &QMdiArea::subWindowActivated, m_area, [this](QMdiSubWindow* sub) {
            // Qt reports no child when the whole program loses the focus; the model's active
            // child stays as it is then.
            if (sub == nullptr) return;
            for (TMDIChild* c : m_client.Children())
                if (QtWinHost::WidgetOf(*c) == sub) {
                    m_client.ActivateChild(c);
                    break;
                }
            AfterEvent();
        });
    }
    ~MdiClientPeer() override {
        if (m_area) {
            m_area->hide();
            m_area->deleteLater();
        }
    }
    QWidget* Widget() override { return m_area; }
    ImageWidget* Surface() override { return nullptr; }
    QMdiArea* Area() { return m_area; }
    void SetCaption(std::string_view) override {}
    void Show(int cmd) override {
        if (m_area) m_area->setVisible(cmd != SW_HIDE);
    }
    void SetBounds(const TRect& r) override {
        if (m_area) m_area->setGeometry(ToQRect(r));
    }
    bool ArrangeChildren(int how) override {
        if (!m_area || how != 0) return false;  // tiling follows the model's own rule
        m_area->cascadeSubWindows();
        return true;
    }
    void ActivateChild(TWindow* child) override {
        if (!m_area || child == nullptr) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(QtWinHost::WidgetOf(*child)))
            if (m_area->activeSubWindow() != sub) m_area->setActiveSubWindow(sub);
    }

private:
    TMDIClient& m_client;
    QPointer<QMdiArea> m_area;
};

class SubWindow : public QMdiSubWindow {
public:
    explicit SubWindow(TWindow& w) : m_window(w) { setAttribute(Qt::WA_DeleteOnClose, false); }
    void Report() {
        if (!m_window.IsWindow() || widget() == nullptr) return;
        const int state = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        m_window.HostResized(ToTRect(geometry()), TSize(widget()->width(), widget()->height()), state);
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (m_window.IsWindow()) m_window.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        AfterEvent();
    }
    void resizeEvent(QResizeEvent* e) override {
        QMdiSubWindow::resizeEvent(e);
        Report();
    }
    void moveEvent(QMoveEvent* e) override {
        QMdiSubWindow::moveEvent(e);
        Report();
    }

private:
    TWindow& m_window;
};

class MdiChildPeer : public QtPeer {
public:
    explicit MdiChildPeer(TMDIChild& w) : m_sub(new SubWindow(w)) {
        m_surface = new ImageWidget(w, nullptr, false);
        m_sub->setWidget(m_surface);
        if (auto* client = dynamic_cast<MdiClientPeer*>(w.GetParent()->GetPeer()); client != nullptr && client->Area())
            client->Area()->addSubWindow(m_sub);
        if (w.Attr.W != CW_USEDEFAULT) m_sub->setGeometry(ToQRect(w.GetWindowRect()));
    }
    ~MdiChildPeer() override {
        if (m_sub) {
            m_sub->hide();
            if (QMdiArea* area = m_sub->mdiArea()) area->removeSubWindow(m_sub);
            m_sub->deleteLater();
        }
    }
    QWidget* Widget() override { return m_sub; }
    QWidget* ChildArea() override { return m_surface; }
    ImageWidget* Surface() override { return m_surface; }
    void SetCaption(std::string_view text) override {
        if (m_sub) m_sub->setWindowTitle(ToQ(text));
    }
    void Show(int cmd) override {
        if (!m_sub) return;
        switch (cmd) {
        case SW_HIDE: m_sub->hide(); break;
        case SW_SHOWMAXIMIZED: m_sub->showMaximized(); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: m_sub->showMinimized(); break;
        case SW_RESTORE:
        case SW_SHOWNORMAL: m_sub->showNormal(); break;
        default: m_sub->show(); break;
        }
        m_sub->Report();
    }
    void SetBounds(const TRect& r) override {
        if (m_sub) m_sub->setGeometry(ToQRect(r));
    }
    void BringToTop() override {
        if (m_sub) m_sub->raise();
    }

private:
    QPointer<SubWindow> m_sub;
    QPointer<ImageWidget> m_surface;
};

}  // namespace

// --- the host ------------------------------------------------------------------------------

QtWinHost::QtWinHost() { qApp->installEventFilter(this); }

QtWinHost::~QtWinHost() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

QWidget* QtWinHost::WidgetOf(TWindow& w) {
    auto* peer = dynamic_cast<QtPeer*>(w.GetPeer());
    return peer != nullptr ? peer->Widget() : nullptr;
}

std::unique_ptr<WindowPeer> QtWinHost::CreatePeer(TWindow& window) {
    m_alive.insert(&window);
    switch (window.GetKind()) {
    case WindowKind::Frame:
        if (window.GetParent() == nullptr)
            return std::make_unique<FramePeer>(static_cast<TFrameWindow&>(window));
        return std::make_unique<ChildPeer>(window);
    case WindowKind::MdiClient: return std::make_unique<MdiClientPeer>(static_cast<TMDIClient&>(window));
    case WindowKind::MdiChild: return std::make_unique<MdiChildPeer>(static_cast<TMDIChild&>(window));
    default: return std::make_unique<ChildPeer>(window);
    }
}

void QtWinHost::SetTimer(TWindow& window, u32 id, u32 ms) {
    auto& timer = m_timers[{&window, id}];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        TWindow* w = &window;
        QObject::connect(timer.get(), &QTimer::timeout, this, [this, w, id] {
            if (!IsAlive(w)) return;
            w->SendMessage(WM_TIMER, id);
            AfterEvent();
        });
    }
    timer->start(static_cast<int>(ms));
}

void QtWinHost::KillTimer(TWindow& window, u32 id) { m_timers.erase({&window, id}); }

void QtWinHost::Post(TWindow& window, u32 msg, std::uintptr_t p1, std::intptr_t p2) {
    TWindow* w = &window;
    QMetaObject::invokeMethod(this, [this, w, msg, p1, p2] {
        if (!IsAlive(w)) return;
        w->SendMessage(msg, p1, p2);
        AfterEvent();
    }, Qt::QueuedConnection);
}

void QtWinHost::AddIoSource(IoSource* source) {
    if (source == nullptr || m_notifiers.count(source) != 0) return;
    m_notifiers[source];
    SyncNotifiers(source);
}

void QtWinHost::RemoveIoSource(IoSource* source) {
    auto it = m_notifiers.find(source);
    if (it == m_notifiers.end()) return;
    for (auto& entry : it->second) entry.second->deleteLater();
    m_notifiers.erase(it);
}

// One notifier per descriptor the source names now, brought up to date as soon as the source
// has read (connections close and open there); retired notifiers go through deleteLater, so
// the one that is signalling survives its own slot.
void QtWinHost::SyncNotifiers(IoSource* source) {
    auto it = m_notifiers.find(source);
    if (it == m_notifiers.end()) return;
    const std::vector<int> fds = source->WatchedFds();
    std::map<int, QSocketNotifier*>& mine = it->second;
    for (auto n = mine.begin(); n != mine.end();) {
        if (std::find(fds.begin(), fds.end(), n->first) != fds.end()) {
            // Qt turns off a notifier whose descriptor was closed under it; the number may
            // since have come back for a new connection.
            n->second->setEnabled(true);
            ++n;
            continue;
        }
        n->second->setEnabled(false);
        n->second->deleteLater();
        n = mine.erase(n);
    }
    for (int fd : fds) {
        if (mine.count(fd) != 0) continue;
        auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        QObject::connect(n, &QSocketNotifier::activated, this, [this, source] {
            if (m_notifiers.count(source) == 0) return;
            source->OnReadable();
            SyncNotifiers(source);
        });
        mine[fd] = n;
    }
}

int QtWinHost::RunLoop() { return QApplication::exec(); }

void QtWinHost::Quit(int code) { QApplication::exit(code); }

void QtWinHost::WindowGone(TWindow& window) {
    m_alive.erase(&window);
    for (auto it = m_timers.begin(); it != m_timers.end();)
        it = it->first.first == &window ? m_timers.erase(it) : std::next(it);
    if (auto it = m_modal.find(&window); it != m_modal.end()) it->second->exit(IDCANCEL);
}

int QtWinHost::RunModal(TWindow& window) {
    QEventLoop loop;
    m_modal[&window] = &loop;
    PushModal(window);
    const int code = loop.exec();
    PopModal(window);
    m_modal.erase(&window);
    return code;
}

void QtWinHost::EndModal(TWindow& window, int code) {
    if (auto it = m_modal.find(&window); it != m_modal.end()) it->second->exit(code);
}

TSize QtWinHost::ScreenSize() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr) return {1024, 768};
    const QRect g = s->virtualGeometry();
    return {g.width(), g.height()};
}

// Keys reach the model's accelerator tables before any widget; our own painted windows then
// get them as key and character messages. Native controls keep what no table took.
bool QtWinHost::eventFilter(QObject* watched, QEvent* event) {
    // The user's regional settings changed: the main window hears of it once, as "intl".
    if (event->type() == QEvent::LocaleChange) {
        TFrameWindow* frame = GetMainFrame();
        if (frame != nullptr && watched == WidgetOf(*frame))
            frame->SendMessage(WM_WININICHANGE, 0, reinterpret_cast<TParam2>("intl"));
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* ke = static_cast<QKeyEvent*>(event);
    const u32 vk = VirtualKeyFor(ke->key(), ke->modifiers());
    const KeyMods mods = ModsOf(ke->modifiers());
    auto* own = dynamic_cast<ImageWidget*>(widget);
    if (event->type() == QEvent::KeyRelease) {
        if (own == nullptr) return false;
        if (vk != 0) DeliverKeyUp(vk, mods);
        AfterEvent();
        return true;
    }
    if (own == nullptr) {
        const bool taken = vk != 0 && TranslateAccelerator(vk, mods);
        AfterEvent();
        return taken;
    }
    bool taken = vk != 0 && DeliverKeyDown(vk, mods);
    if (!taken) {
        for (QChar c : ke->text()) {
            if (c.unicode() == 0x7F) continue;  // Delete types nothing
            std::size_t missing = 0;
            const std::string bytes = FromQ(QString(c), &missing);
            if (missing != 0 || bytes.empty()) {
                MessageBeep(0);
                continue;
            }
            DeliverChar(static_cast<u8>(bytes[0]), mods);
        }
    }
    AfterEvent();
    return true;
}

}  // namespace pl::qt
