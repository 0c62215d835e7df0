#include "platform/qt/qtwinhost.h"

#include "platform/dialog.h"
#include "platform/dib.h"
#include "platform/gadgets.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVariant>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QMimeData>
#include <QUrl>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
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
#include <QWindow>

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

// Once the events of the moment are done, the model's idle turn runs (tool-bar buttons ask
// their enablers); one turn however many events came.
void ScheduleIdle() {
    static bool pending = false;
    if (pending) return;
    pending = true;
    QTimer::singleShot(0, [] {
        pending = false;
        RunIdle();
        DeleteCondemnedWindows();
    });
}

void AfterEvent() {
    DeleteCondemnedWindows();
    ScheduleIdle();
}

QImage ImageOf(const TDib& dib) {
    QImage image(dib.Width(), dib.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const TColor c = dib.Pixel(x, y);
            image.setPixel(x, y, qRgba(c.Red(), c.Green(), c.Blue(), dib.IsOpaque(x, y) ? 255 : 0));
        }
    return image;
}

// Local files of a drop, as UTF-8 paths.
std::vector<std::string> DroppedPaths(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (mime == nullptr) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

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
    SharedPainter& Painter() { return m_painter; }
    // What a DC drew outside painting reaches the screen at once, unless the screen had it less
    // than a flush interval ago: a long job draws its progress thousands of times a second and
    // each repaint is a round trip to the display server. Then it goes with the next draw after
    // the interval, or with the next turn of the loop, whichever comes first, so the last state
    // is never lost. One released while the window paints shows with the paint.
    void Released(bool drew) {
        if (!drew || m_painting) return;
        if (m_flushed && GetTickCount() - m_lastFlush < kFlushIntervalMs) {
            if (!m_flushPending) update();
            m_flushPending = true;
            return;
        }
        repaint();
    }
    void SetCaret(const QRect& r) {
        if (r == m_caret) return;
        update(m_caret);
        m_caret = r;
        update(m_caret);
    }
    QRect Caret() const { return m_caret; }
    // A DC may be open on the image meanwhile: the pixels move through the painter it shares.
    void ScrollImage(const QRect& area, int dx, int dy) {
        FitImage();
        const QImage before = m_image.copy(area);
        m_painter.Open();
        if (QPainter* p = m_painter.Active()) {
            p->save();
            p->setClipRect(area);
            p->drawImage(area.topLeft() + QPoint(dx, dy), before);
            p->restore();
        }
        m_painter.Close();
        update(area);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        FitImage();
        if (!m_invalid.isEmpty()) {
            const TRect r = ToTRect(m_invalid);
            const bool erase = m_erase;
            m_invalid = QRect();
            m_erase = false;
            m_painting = true;
            {
                QtDC dc(m_painter, m_image, 96);
                dc.SetPaintArea(r);
                m_window.HostPaint(dc, r, erase);
            }
            m_painting = false;
        }
        QPainter p(this);
        p.drawImage(0, 0, m_image);
        if (!m_caret.isEmpty()) {
            // Inverted over the image on the screen only; the image keeps what the program drew.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.fillRect(m_caret, Qt::white);
        }
        m_flushed = true;
        m_flushPending = false;
        m_lastFlush = GetTickCount();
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
        // DCs open on the old image draw on the new one from here on.
        m_painter.Suspend();
        m_image = fresh;
        m_painter.Resume();
        m_invalid = rect();
        m_erase = true;
    }

    static constexpr u32 kFlushIntervalMs = 40;

    TWindow& m_window;
    bool m_reportsSize;
    bool m_flushed = false;
    bool m_flushPending = false;
    u32 m_lastFlush = 0;
    QImage m_image;
    SharedPainter m_painter{m_image};
    bool m_painting = false;
    QRect m_invalid;
    QRect m_caret;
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
    bool ScrollImage(const TRect& area, int dx, int dy) override {
        ImageWidget* s = Surface();
        if (s == nullptr) return false;
        s->ScrollImage(ToQRect(area), dx, dy);
        return true;
    }
    void SetCaret(const TRect& r) override {
        if (ImageWidget* s = Surface()) s->SetCaret(r.IsEmpty() ? QRect() : ToQRect(r));
    }
    std::unique_ptr<TDC> CreateDC() override {
        ImageWidget* s = Surface();
        if (s == nullptr) return CreateScreenDC();
        QPointer<ImageWidget> guard(s);
        return std::make_unique<QtDC>(s->Painter(), s->Image(), 96, [guard](bool drew) {
            if (guard) guard->Released(drew);
        });
    }
    void SetFocus() override {
        if (ImageWidget* s = Surface(); s != nullptr && !s->hasFocus()) s->setFocus(Qt::OtherFocusReason);
    }
    bool ClientToScreen(TPoint& p) override {
        QWidget* area = ChildArea();
        if (area == nullptr) return false;
        const QPoint g = area->mapToGlobal(QPoint(p.x, p.y));
        p = TPoint(g.x(), g.y());
        return true;
    }
    void Enable(bool enable) override {
        if (QWidget* w = Widget()) w->setEnabled(enable);
    }
    void SetToolTip(std::string_view text) override {
        if (ImageWidget* s = Surface()) s->setToolTip(ToQ(text));
    }
    void SetIcon(const TDib* icon) override {
        if (QWidget* w = Widget())
            w->setWindowIcon(icon != nullptr ? QIcon(QPixmap::fromImage(ImageOf(*icon))) : QIcon());
    }
    void SetPointer(const TDib* image, TPoint hotSpot) override {
        ImageWidget* s = Surface();
        if (s == nullptr) return;
        if (image == nullptr)
            s->unsetCursor();
        else
            s->setCursor(QCursor(QPixmap::fromImage(ImageOf(*image)), hotSpot.x, hotSpot.y));
    }
};

QWidget* ParentArea(TWindow& w) {
    TWindow* parent = w.GetParent();
    if (parent == nullptr) return nullptr;
    auto* peer = dynamic_cast<QtPeer*>(parent->GetPeer());
    return peer != nullptr ? peer->ChildArea() : nullptr;
}

// --- plain child windows -------------------------------------------------------------------

// A window drawn into an image widget of its own, hidden and let go when the window goes.
class SurfacePeer : public QtPeer {
public:
    ~SurfacePeer() override {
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

protected:
    explicit SurfacePeer(ImageWidget* widget) : m_widget(widget) {}
    QPointer<ImageWidget> m_widget;
};

class ChildPeer : public SurfacePeer {
public:
    explicit ChildPeer(TWindow& w) : SurfacePeer(new ImageWidget(w, ParentArea(w), true)) {
        // Bars are clicked, never typed into: the focus stays with the document.
        if (dynamic_cast<TGadgetWindow*>(&w) != nullptr) m_widget->setFocusPolicy(Qt::NoFocus);
    }
    void BringToTop() override {
        if (m_widget) m_widget->raise();
    }
};

// A window of its own over its owner's window, placed on the screen: it never takes the
// activation or the focus from the program's windows.
class PopupPeer : public SurfacePeer {
public:
    explicit PopupPeer(TWindow& w) : SurfacePeer(new ImageWidget(w, OwnerWidget(w), true)) {
        m_widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus);
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_widget->setFocusPolicy(Qt::NoFocus);
    }

private:
    static QWidget* OwnerWidget(TWindow& w) {
        auto* peer = w.GetParent() != nullptr ? dynamic_cast<QtPeer*>(w.GetParent()->GetPeer()) : nullptr;
        return peer != nullptr ? peer->Widget() : nullptr;
    }
};

// --- frames --------------------------------------------------------------------------------

class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(TWindow& w) : m_window(&w) {}
    // The window went before this widget, which Qt deletes later: events meanwhile (a
    // change of the active window) must not reach it.
    void Detach() { m_window = nullptr; }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!DroppedPaths(e->mimeData()).empty()) e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        if (!DroppedPaths(e->mimeData()).empty()) e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override {
        const std::vector<std::string> paths = DroppedPaths(e->mimeData());
        if (paths.empty() || m_window == nullptr || !m_window->IsWindow()) return;
        e->acceptProposedAction();
        DeliverDropFiles(*m_window, paths);
        AfterEvent();
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();  // the model decides, and takes the window down itself
        if (m_window != nullptr && m_window->IsWindow()) m_window->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        AfterEvent();
    }
    void changeEvent(QEvent* e) override {
        QMainWindow::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) Report();
        if (e->type() == QEvent::ActivationChange && m_window != nullptr && m_window->IsWindow()) {
            m_window->SendMessage(WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE);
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
        if (m_window == nullptr || !m_window->IsWindow() || centralWidget() == nullptr) return;
        const int state = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        // The window inside the window manager's decorations, as SetBounds places it: the
        // rectangle gives the same window back (after the preview, or from the settings)
        // whatever the decorations measure, and the window system need not know them yet.
        const QRect normal = (isMinimized() || isMaximized()) ? normalGeometry() : geometry();
        m_window->HostResized(ToTRect(normal), TSize(centralWidget()->width(), centralWidget()->height()), state);
    }

private:
    TWindow* m_window;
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

// Frames and document windows answer the show commands alike; each reports its new state.
template <class W>
void ApplyShowCommand(W& w, int cmd) {
    switch (cmd) {
    case SW_HIDE: w.hide(); break;
    case SW_SHOWMAXIMIZED: w.showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: w.showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: w.showNormal(); break;
    default: w.show(); break;
    }
    w.Report();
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
            m_widget->Detach();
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
        if (m_widget) ApplyShowCommand(*m_widget, cmd);
    }
    void SetBounds(const TRect& r) override {
        if (!m_widget) return;
        m_widget->setGeometry(ToQRect(r));
        // Qt takes a place the window already has for no move at all, and a window shown
        // again at a place never set is placed anew by the window manager: the main window
        // would leave the place the preview had.
        if (QWindow* handle = m_widget->windowHandle()) handle->setGeometry(ToQRect(r));
    }
    void BringToTop() override {
        if (m_widget) {
            m_widget->raise();
            m_widget->activateWindow();
        }
    }
    // Drops anywhere on the frame (the document area included) reach the frame's window.
    void AcceptDrops(bool accept) override {
        if (m_widget) m_widget->setAcceptDrops(accept);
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
                    // Qt may hand the activation to a hidden child (the Messages pane) when the
                    // program comes back from a dialog; a hidden window is never the active one.
                    if (c->IsShown()) m_client.ActivateChild(c);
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
        if (m_sub) ApplyShowCommand(*m_sub, cmd);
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

// --- dialogs and their controls ------------------------------------------------------------

// A dialog's window: Escape and Enter go to the model's dialog, and so does the close box.
class DialogWidget : public QDialog {
public:
    DialogWidget(TDialog& d, QWidget* parent) : QDialog(parent), m_dialog(d) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int k = e->key();
        if ((k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            m_dialog.PreProcessKey(k == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN, false, false, false);
            AfterEvent();
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void reject() override {
        if (m_dialog.IsWindow()) m_dialog.PreProcessKey(VK_ESCAPE, false, false, false);
        AfterEvent();
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        reject();
    }

private:
    TDialog& m_dialog;
};

class DialogPeer : public QtPeer {
public:
    explicit DialogPeer(TDialog& d) : m_dialog(d) {
        QWidget* owner = nullptr;
        if (d.GetParent() != nullptr)
            if (QWidget* w = QtWinHost::WidgetOf(*d.GetParent())) owner = w->window();
        m_widget = new DialogWidget(d, owner);
        m_surface = new ImageWidget(d, m_widget, false);
        m_surface->setFocusPolicy(Qt::NoFocus);
        m_widget->setFixedSize(std::max(1, d.Attr.W), std::max(1, d.Attr.H));
        m_surface->setGeometry(0, 0, std::max(1, d.Attr.W), std::max(1, d.Attr.H));
        if (auto* sheet = dynamic_cast<TPropertySheet*>(&d)) {
            m_tabs = new QTabBar(m_surface);
            for (int i = 0; i < sheet->GetPageCount(); ++i) m_tabs->addTab(TabName(*sheet->GetPage(i)));
            m_tabs->move(8, 4);
            QObject::connect(m_tabs, &QTabBar::tabBarClicked, m_tabs, [this, sheet](int index) {
                sheet->SelectPage(index);
                AfterEvent();
                SyncTabs();
            });
        }
    }
    ~DialogPeer() override {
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
        if (cmd == SW_HIDE) {
            m_widget->hide();
            return;
        }
        m_widget->setWindowModality(m_dialog.IsModal() ? Qt::ApplicationModal : Qt::NonModal);
        m_widget->show();
        SyncTabs();
    }
    void SetBounds(const TRect& r) override {
        if (!m_widget) return;
        m_widget->setFixedSize(std::max(1, r.Width()), std::max(1, r.Height()));
        m_surface->setGeometry(0, 0, std::max(1, r.Width()), std::max(1, r.Height()));
    }
    void StateChanged() override { SyncTabs(); }

private:
    static QString TabName(const TPropertyPage& page) {
        return ToQ(page.GetTitle().empty() ? page.GetCaption() : page.GetTitle());
    }
    void SyncTabs() {
        auto* sheet = dynamic_cast<TPropertySheet*>(&m_dialog);
        if (!m_tabs || sheet == nullptr) return;
        // A page without a title of its own is named by its template, read only as the page is
        // made: after the tab row was built.
        bool renamed = false;
        for (int i = 0; i < sheet->GetPageCount() && i < m_tabs->count(); ++i) {
            const QString name = TabName(*sheet->GetPage(i));
            if (m_tabs->tabText(i) == name) continue;
            m_tabs->setTabText(i, name);
            renamed = true;
        }
        if (renamed) m_tabs->adjustSize();
        if (sheet->GetCurrentIndex() >= 0) {
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(sheet->GetCurrentIndex());
        }
    }
    TDialog& m_dialog;
    QPointer<DialogWidget> m_widget;
    QPointer<ImageWidget> m_surface;
    QPointer<QTabBar> m_tabs;
};

// A window of the program's own: a frame, a dialog from a template, a pop-up. Message boxes,
// file and print dialogs, menus and the open list of a combo box are Qt's alone.
bool IsOwnWindow(const QWidget* window) {
    return dynamic_cast<const FrameWidget*>(window) != nullptr ||
           dynamic_cast<const DialogWidget*>(window) != nullptr ||
           dynamic_cast<const ImageWidget*>(window) != nullptr;
}

// A push button whose label is wider than the room inside its frame shows what fits and "…"
// where the rest is cut; Qt alone would centre the whole label and cut it at both ends, so
// that what is left reads as other words.
class LabelButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    void SetLabel(const QString& label) {
        m_label = label;
        Fit();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QPushButton::resizeEvent(e);
        Fit();
    }
    void changeEvent(QEvent* e) override {
        QPushButton::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) Fit();
    }

private:
    void Fit() {
        // The label as drawn: "&&" is one '&', the shortcut's marker takes no room.
        QString plain;
        qsizetype marked = -1;
        for (qsizetype i = 0; i < m_label.size(); ++i) {
            if (m_label[i] == u'&' && i + 1 < m_label.size()) {
                ++i;
                if (m_label[i] != u'&' && marked < 0) marked = plain.size();
            }
            plain.append(m_label[i]);
        }
        QStyleOptionButton option;
        initStyleOption(&option);
        const int room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width();
        const QFontMetrics metrics(font());
        QString shown = m_label;
        if (metrics.horizontalAdvance(plain) > room) {
            const QString cut = metrics.elidedText(plain, Qt::ElideRight, std::max(room, 0));
            shown.clear();
            for (qsizetype i = 0; i < cut.size(); ++i) {
                if (i == marked && i + 1 < cut.size()) shown.append(u'&');  // never on the mark
                shown.append(cut[i]);
                if (cut[i] == u'&') shown.append(u'&');
            }
        }
        if (text() != shown) setText(shown);
        // The shortcut stays the whole label's, even when its letter is cut away.
        setShortcut(QKeySequence::mnemonic(m_label));
    }

    QString m_label;
};

// A scroll bar control: what the user does with it reaches its window as the scroll codes
// say it (a line, a page, the thumb dragged, then its release and the end of the scroll), and
// the window places the thumb itself, as it does after its own moves, never Qt's own step.
class ScrollBarWidget : public QScrollBar {
public:
    ScrollBarWidget(TControl& control, QWidget* parent)
        : QScrollBar((control.Attr.Style & 1) ? Qt::Vertical : Qt::Horizontal, parent),
          m_control(control) {
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { Act(action); });
        connect(this, &QAbstractSlider::sliderReleased, this,
                [this] { Send(SB_THUMBPOSITION, sliderPosition()); });
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QScrollBar::mouseReleaseEvent(e);
        if (e->button() != Qt::LeftButton) return;
        Send(SB_ENDSCROLL, 0);
        ShowPosition();
    }
    // The wheel scrolls what has the focus, as over the grid itself.
    void wheelEvent(QWheelEvent* e) override {
        const QPoint g = e->globalPosition().toPoint();
        DeliverWheel(e->angleDelta().y(), TPoint(g.x(), g.y()),
                     MouseKeysOf(e->buttons(), e->modifiers()));
        AfterEvent();
    }

private:
    void Act(int action) {
        switch (action) {
        case SliderSingleStepAdd: Send(SB_LINEDOWN, 0); break;
        case SliderSingleStepSub: Send(SB_LINEUP, 0); break;
        case SliderPageStepAdd: Send(SB_PAGEDOWN, 0); break;
        case SliderPageStepSub: Send(SB_PAGEUP, 0); break;
        case SliderToMinimum: Send(SB_TOP, 0); break;
        case SliderToMaximum: Send(SB_BOTTOM, 0); break;
        case SliderMove:
            Send(SB_THUMBTRACK, sliderPosition());
            return;  // the thumb stays under the pointer
        default: return;
        }
        // Qt applies this position once the action is told.
        setSliderPosition(m_control.GetPosition());
    }
    void Send(u32 code, int position) {
        if (TWindow* p = m_control.GetParent())
            p->SendMessage(orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
                           MAKEWPARAM(code, static_cast<u32>(position)),
                           reinterpret_cast<TParam2>(&m_control));
        AfterEvent();
    }
    void ShowPosition() {
        QSignalBlocker block(this);
        setValue(m_control.GetPosition());
    }

    TControl& m_control;
};

// A static text's style bit: its '&' is no mnemonic.
constexpr u32 kStaticNoPrefix = 0x80;  // SS_NOPREFIX

// A native control placed where the model put it (dialog units already turned to pixels);
// its state follows the model's, and what the user does goes back through the model.
class ControlPeer : public QtPeer {
public:
    explicit ControlPeer(TControl& c) : m_control(c) {
        QWidget* parent = ParentArea(c);
        switch (c.GetClass()) {
        case ControlClass::Button: MakeButton(parent); break;
        case ControlClass::Edit: MakeEdit(parent); break;
        case ControlClass::ListBox: MakeList(parent); break;
        case ControlClass::ComboBox: MakeCombo(parent); break;
        case ControlClass::ScrollBar: MakeScrollBar(parent); break;
        default: MakeLabel(parent); break;
        }
        m_widget->setProperty("plWindow", QVariant::fromValue(reinterpret_cast<quintptr>(&c)));
        m_widget->setGeometry(Placed(c.GetWindowRect()));
        // A child widget shows with its window unless hidden first; the model shows the
        // control itself only when its template says WS_VISIBLE.
        if (!(c.Attr.Style & WS_VISIBLE)) m_widget->hide();
        StateChanged();
        // Static texts made before this control may now have it as their mnemonic's target.
        // (This peer is not yet the control's, so they are told its widget.)
        if (TakesMnemonicFocus(c))
            ForEachLabelBefore(c, [this](ControlPeer& label) { label.Relabel(&m_control, m_widget); });
    }
    ~ControlPeer() override {
        if (m_widget) {
            m_widget->hide();
            m_widget->deleteLater();
        }
    }
    QWidget* Widget() override { return m_widget; }
    ImageWidget* Surface() override { return nullptr; }
    void SetCaption(std::string_view) override { StateChanged(); }
    void Show(int cmd) override {
        if (m_widget) m_widget->setVisible(cmd != SW_HIDE);
    }
    void SetBounds(const TRect& r) override {
        if (m_widget) m_widget->setGeometry(Placed(r));
    }
    void SetFocus() override {
        if (m_widget && !m_widget->hasFocus()) m_widget->setFocus(Qt::OtherFocusReason);
    }
    // A template gives a drop-down combo box the height of its open list; closed, it is as
    // high as the box itself, or it would cover the controls below it.
    QRect Placed(const TRect& r) const {
        QRect rect = ToQRect(r);
        if (m_control.GetClass() == ControlClass::ComboBox &&
            (m_control.Attr.Style & 3) != CBS_SIMPLE)
            rect.setHeight(std::min(rect.height(), m_widget->sizeHint().height()));
        return rect;
    }
    void StateChanged() override {
        if (!m_widget) return;
        QSignalBlocker block(m_widget);
        const QString text = ToQ(m_control.GetText());
        if (auto* b = qobject_cast<QAbstractButton*>(m_widget)) {
            if (auto* label = dynamic_cast<LabelButton*>(b))
                label->SetLabel(text);
            else
                b->setText(text);
            if (b->isCheckable()) {
                if (auto* cb = qobject_cast<QCheckBox*>(b))
                    cb->setCheckState(m_control.GetCheck() == BST_CHECKED ? Qt::Checked
                                      : m_control.GetCheck() == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                                 : Qt::Unchecked);
                else
                    b->setChecked(m_control.GetCheck() == BST_CHECKED);
            }
        } else if (auto* g = qobject_cast<QGroupBox*>(m_widget)) {
            g->setTitle(text);
        } else if (auto* e = qobject_cast<QLineEdit*>(m_widget)) {
            // Characters the model could not keep stay as typed, so that the next key adds
            // to them rather than to the model's "?".
            if (e->text() != text && !m_control.HoldsUnkeptText()) e->setText(text);
            e->setReadOnly(m_control.Attr.Style & ES_READONLY);
            e->setMaxLength(m_control.GetLimit() > 0 ? m_control.GetLimit() : 32767);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(m_widget)) {
            if (t->toPlainText() != text) t->setPlainText(text);
            t->setReadOnly(m_control.Attr.Style & ES_READONLY);
        } else if (auto* l = qobject_cast<QListWidget*>(m_widget)) {
            l->clear();
            for (const std::string& s : m_control.Items()) l->addItem(ToQ(s));
            for (int i = 0; i < m_control.GetCount(); ++i) l->item(i)->setSelected(m_control.GetSel(i));
            if (m_control.GetSelIndex() >= 0) l->setCurrentRow(m_control.GetSelIndex());
        } else if (auto* cb = qobject_cast<QComboBox*>(m_widget)) {
            const QString typed = cb->currentText();
            cb->clear();
            for (const std::string& s : m_control.Items()) cb->addItem(ToQ(s));
            cb->setCurrentIndex(m_control.GetSelIndex());
            if (cb->isEditable()) cb->setEditText(m_control.HoldsUnkeptText() ? typed : text);
        } else if (auto* sb = qobject_cast<QScrollBar*>(m_widget)) {
            sb->setRange(m_control.GetRangeMin(), m_control.GetRangeMax());
            sb->setValue(m_control.GetPosition());
        } else if (auto* lab = qobject_cast<QLabel*>(m_widget)) {
            ShowLabel(*lab, text, nullptr, nullptr);
        }
    }
    void Relabel(const TControl* made, QWidget* madeWidget) {
        if (auto* lab = qobject_cast<QLabel*>(m_widget)) ShowLabel(*lab, ToQ(m_control.GetText()), made, madeWidget);
    }

private:
    // A static text's "&x" moves the focus to the control after it; Qt's label does that with a
    // buddy. Without a control to go to, or with SS_NOPREFIX, the label shows the text as a
    // static text would: "&x" as x (or literally, with SS_NOPREFIX), "&&" as one '&'.
    void ShowLabel(QLabel& label, const QString& text, const TControl* made, QWidget* madeWidget) {
        QWidget* buddy = nullptr;
        if (!(m_control.Attr.Style & kStaticNoPrefix)) {
            if (TControl* next = NextMnemonicTarget(m_control)) buddy = next == made ? madeWidget : WidgetOf(*next);
        }
        label.setBuddy(buddy);
        if (buddy != nullptr || (m_control.Attr.Style & kStaticNoPrefix)) {
            label.setText(text);
            return;
        }
        QString shown;
        shown.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'&' && i + 1 < text.size()) ++i;
            shown.append(text[i]);
        }
        label.setText(shown);
    }
    static bool TakesMnemonicFocus(const TControl& c) {
        if (c.GetClass() == ControlClass::Static || c.GetClass() == ControlClass::Custom) return false;
        return c.GetClass() != ControlClass::Button || c.ButtonType() != BS_GROUPBOX;
    }
    static TControl* NextMnemonicTarget(const TControl& label) {
        const TWindow* parent = label.GetParent();
        if (parent == nullptr) return nullptr;
        const auto& siblings = parent->GetChildren();
        auto it = std::find(siblings.begin(), siblings.end(), &label);
        if (it == siblings.end()) return nullptr;
        for (++it; it != siblings.end(); ++it) {
            auto* c = dynamic_cast<TControl*>(*it);
            if (c != nullptr && TakesMnemonicFocus(*c)) return c;
        }
        return nullptr;
    }
    static QWidget* WidgetOf(TControl& c) {
        auto* peer = dynamic_cast<QtPeer*>(c.GetPeer());
        return peer != nullptr ? peer->Widget() : nullptr;
    }
    // The static texts between the previous focus-taking control and c, nearest first.
    template <class F>
    static void ForEachLabelBefore(const TControl& c, F f) {
        const TWindow* parent = c.GetParent();
        if (parent == nullptr) return;
        const auto& siblings = parent->GetChildren();
        auto it = std::find(siblings.begin(), siblings.end(), &c);
        while (it != siblings.begin()) {
            --it;
            auto* sibling = dynamic_cast<TControl*>(*it);
            if (sibling == nullptr) continue;
            if (TakesMnemonicFocus(*sibling)) return;
            if (sibling->GetClass() != ControlClass::Static) continue;
            if (auto* peer = dynamic_cast<ControlPeer*>(sibling->GetPeer())) f(*peer);
        }
    }

    // Text the code page cannot hold stays shown as typed, marked in the model for the
    // dialog to refuse; a control that refuses it shows the model's text again.
    void Typed(const QString& text) {
        if (!m_control.UserType(text.toStdString())) {
            StateChanged();
            return;
        }
        AfterEvent();
    }
    void Clicked() {
        m_control.UserClick();
        if (m_widget) StateChanged();
        AfterEvent();
    }
    void MakeButton(QWidget* parent) {
        const u32 type = m_control.ButtonType();
        QAbstractButton* b = nullptr;
        if (type == BS_GROUPBOX) {
            m_widget = new QGroupBox(parent);
            return;
        }
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
            auto* cb = new QCheckBox(parent);
            cb->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            b = cb;
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            auto* rb = new QRadioButton(parent);
            rb->setAutoExclusive(false);  // the model keeps the group
            b = rb;
        } else {
            auto* pb = new LabelButton(parent);
            pb->setAutoDefault(false);
            pb->setDefault(type == BS_DEFPUSHBUTTON);
            b = pb;
        }
        QObject::connect(b, &QAbstractButton::clicked, b, [this] { Clicked(); });
        m_widget = b;
    }
    void MakeEdit(QWidget* parent) {
        if (m_control.Attr.Style & ES_MULTILINE) {
            auto* t = new QPlainTextEdit(parent);
            QObject::connect(t, &QPlainTextEdit::textChanged, t, [this, t] {
                if (ToQ(m_control.GetText()) != t->toPlainText()) Typed(t->toPlainText());
            });
            m_widget = t;
            return;
        }
        auto* e = new QLineEdit(parent);
        if (m_control.Attr.Style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
        QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString& s) { Typed(s); });
        m_widget = e;
    }
    void MakeList(QWidget* parent) {
        auto* l = new QListWidget(parent);
        if (m_control.Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) l->setSelectionMode(QAbstractItemView::MultiSelection);
        QObject::connect(l, &QListWidget::itemClicked, l, [this, l](QListWidgetItem* item) {
            m_control.UserSelect(l->row(item));
            AfterEvent();
        });
        // The keys move a single selection too; the model hears of it as of a click.
        if (!(m_control.Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
            QObject::connect(l, &QListWidget::currentRowChanged, l, [this](int row) {
                if (row < 0 || row == m_control.GetSelIndex()) return;
                m_control.UserSelect(row);
                AfterEvent();
            });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this](QListWidgetItem*) {
            m_control.UserDoubleClick();
            AfterEvent();
        });
        m_widget = l;
    }
    void MakeCombo(QWidget* parent) {
        auto* cb = new QComboBox(parent);
        const u32 kind = m_control.Attr.Style & 3;
        cb->setEditable(kind == CBS_SIMPLE || kind == CBS_DROPDOWN);
        QObject::connect(cb, &QComboBox::activated, cb, [this](int index) {
            m_control.UserSelect(index);
            AfterEvent();
        });
        if (cb->lineEdit() != nullptr)
            QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [this](const QString& s) { Typed(s); });
        m_widget = cb;
    }
    void MakeScrollBar(QWidget* parent) { m_widget = new ScrollBarWidget(m_control, parent); }
    void MakeLabel(QWidget* parent) {
        auto* l = new QLabel(parent);
        const u32 align = m_control.Attr.Style & 3;
        l->setAlignment(align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        l->setWordWrap(true);
        m_widget = l;
    }

    TControl& m_control;
    QPointer<QWidget> m_widget;
};

}  // namespace

// --- the host ------------------------------------------------------------------------------

namespace {

// The program's system colours are the desktop's palette.
void ApplyPalette() {
    const QPalette p = QApplication::palette();
    struct Map {
        int index;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    const Map maps[] = {
        {COLOR_WINDOW, QPalette::Active, QPalette::Base},
        {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
        {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
        {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
        {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
        {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
        {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
        {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
        {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
        {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
        {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
        {COLOR_APPWORKSPACE, QPalette::Active, QPalette::Mid},
        {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::Highlight},
        {COLOR_CAPTIONTEXT, QPalette::Active, QPalette::HighlightedText},
    };
    for (const Map& m : maps) {
        const QColor c = p.color(m.group, m.role);
        SetSysColor(m.index, TColor(c.red(), c.green(), c.blue()));
    }
}

}  // namespace

QtWinHost::QtWinHost() {
    ApplyPalette();
    qApp->installEventFilter(this);
    // A native control that takes the focus gives it to its model window too.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr) return;
        auto* w = reinterpret_cast<TWindow*>(now->property("plWindow").value<quintptr>());
        if (w != nullptr && IsAlive(w) && w->IsWindow()) w->SetFocus();
        AfterEvent();
    });
}

QtWinHost::~QtWinHost() {
    ResetSysColors();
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
    case WindowKind::Popup: return std::make_unique<PopupPeer>(window);
    case WindowKind::MdiClient: return std::make_unique<MdiClientPeer>(static_cast<TMDIClient&>(window));
    case WindowKind::MdiChild: return std::make_unique<MdiChildPeer>(static_cast<TMDIChild&>(window));
    case WindowKind::Dialog:
        // A property page lives inside its sheet; every other dialog is a window of its own.
        if (window.Attr.Style & WS_CHILD) return std::make_unique<ChildPeer>(window);
        return std::make_unique<DialogPeer>(static_cast<TDialog&>(window));
    case WindowKind::Control:
        if (auto* control = dynamic_cast<TControl*>(&window); control != nullptr && control->GetClass() != ControlClass::Custom)
            return std::make_unique<ControlPeer>(*control);
        return std::make_unique<ChildPeer>(window);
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

void QtWinHost::PostTask(std::function<void()> task) {
    if (!task) return;
    QMetaObject::invokeMethod(this, [this, task = std::move(task)] {
        task();
        AfterEvent();
    }, Qt::QueuedConnection);
}

// What a source held back while the loop ran waits for no new input: serve it from the loop.
void QtWinHost::ModalLoopsEnded() {
    QMetaObject::invokeMethod(this, [this] {
        std::vector<IoSource*> sources;
        for (const auto& entry : m_notifiers) sources.push_back(entry.first);
        for (IoSource* source : sources) {
            if (m_notifiers.count(source) == 0 || !source->HasPendingWork()) continue;
            source->OnReadable();
            SyncNotifiers(source);
        }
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
    // Off before the source closes its descriptors: a turn of the loop before the deletion
    // would otherwise poll a closed one.
    for (auto* set : {&it->second.read, &it->second.write})
        for (auto& entry : *set) {
            entry.second->setEnabled(false);
            entry.second->deleteLater();
        }
    m_notifiers.erase(it);
}

// One notifier per descriptor the source names now, brought up to date as soon as the source
// has read or written (connections close and open there, output comes and goes); retired
// notifiers go through deleteLater, so the one that is signalling survives its own slot.
void QtWinHost::SyncNotifiers(IoSource* source) {
    auto it = m_notifiers.find(source);
    if (it == m_notifiers.end()) return;
    SyncNotifierSet(source, it->second.read, source->WatchedFds(), false);
    // Watched for room only while output waits: a writable socket would signal without end.
    SyncNotifierSet(source, it->second.write, source->WaitingToWrite(), true);
}

void QtWinHost::SyncNotifierSet(IoSource* source, std::map<int, QSocketNotifier*>& mine,
                                const std::vector<int>& fds, bool forWrite) {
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
        auto* n = new QSocketNotifier(fd, forWrite ? QSocketNotifier::Write : QSocketNotifier::Read,
                                      this);
        QObject::connect(n, &QSocketNotifier::activated, this, [this, source, forWrite] {
            if (m_notifiers.count(source) == 0) return;
            if (forWrite)
                source->OnWritable();
            else
                source->OnReadable();
            SyncNotifiers(source);
        });
        mine[fd] = n;
    }
}

int QtWinHost::RunLoop() {
    if (m_quitPending) {
        m_quitPending = false;
        return m_quitCode;
    }
    m_looping = true;
    ScheduleIdle();  // the bars take their first state before anything happens
    const int code = QApplication::exec();
    m_looping = false;
    return code;
}

// Outside the program's loop a quit only waits for it: telling Qt then would make the next
// loop of any kind (a modal dialog's) return at once.
void QtWinHost::Quit(int code) {
    if (m_looping) {
        QApplication::exit(code);
        return;
    }
    m_quitPending = true;
    m_quitCode = code;
}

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

// The popup's items as actions that only carry their command id: the caller routes the choice.
void FillPopup(QMenu& qmenu, const TMenu& menu) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const TMenuItem& item = menu.Item(i);
        if (item.IsSeparator()) {
            qmenu.addSeparator();
            continue;
        }
        const MenuText t = SplitMenuText(item.text);
        QString text = ToQ(t.label);
        if (!t.shortcut.empty()) text += QLatin1Char('\t') + ToQ(t.shortcut);
        if (item.IsPopup()) {
            QMenu* sub = qmenu.addMenu(text);
            FillPopup(*sub, *item.popup);
            continue;
        }
        QAction* action = qmenu.addAction(text);
        action->setEnabled(item.IsEnabled());
        action->setCheckable(item.IsChecked());
        action->setChecked(item.IsChecked());
        action->setData(item.id);
    }
}

int QtWinHost::TrackPopupMenu(TMenu& menu, TPoint screen, TWindow& owner) {
    QWidget* widget = WidgetOf(owner);
    if (widget == nullptr) return 0;
    QMenu qmenu(widget);
    FillPopup(qmenu, menu);
    const TPoint local = ScreenToClient(owner, screen);
    QAction* chosen = qmenu.exec(widget->mapToGlobal(QPoint(local.x, local.y)));
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

int QtWinHost::WheelScrollLines() const { return QApplication::wheelScrollLines(); }

TSize QtWinHost::ScreenSize() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr) return {1024, 768};
    const QRect g = s->virtualGeometry();
    return {g.width(), g.height()};
}

// Keys in the program's own windows reach the model's accelerator tables before any widget;
// our own painted windows then get them as key and character messages. Native controls keep
// what no table took.
bool QtWinHost::eventFilter(QObject* watched, QEvent* event) {
    // The user's regional settings changed: the main window hears of it once, as "intl".
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        ApplyPalette();
        if (TFrameWindow* frame = GetMainFrame()) frame->SendMessage(WM_SYSCOLORCHANGE);
        AfterEvent();
        return false;
    }
    if (event->type() == QEvent::LocaleChange) {
        TFrameWindow* frame = GetMainFrame();
        if (frame != nullptr && watched == WidgetOf(*frame))
            frame->SendMessage(WM_WININICHANGE, 0, reinterpret_cast<TParam2>("intl"));
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Keys typed into a window of Qt's own are its own: Enter answers a question or takes a
    // file name, Escape closes a menu; none of them is an accelerator of the window behind.
    if (!IsOwnWindow(widget->window())) return false;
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
        bool taken = vk != 0 && TranslateAccelerator(vk, mods);
        // A list outside a dialog (a pane's) hands Enter and Escape to its model window, which
        // decides what they do; inside a dialog the dialog's window takes them.
        if (!taken && (vk == VK_RETURN || vk == VK_ESCAPE) && qobject_cast<QListWidget*>(widget) != nullptr) {
            auto* w = reinterpret_cast<TWindow*>(widget->property("plWindow").value<quintptr>());
            if (w != nullptr && IsAlive(w) && w->GetParent() != nullptr &&
                w->GetParent()->GetKind() != WindowKind::Dialog) {
                w->SendMessage(WM_KEYDOWN, vk, 1);
                taken = true;
            }
        }
        AfterEvent();
        return taken;
    }
    bool taken = vk != 0 && DeliverKeyDown(vk, mods);
    if (!taken) {
        // By characters, so that one beyond 16 bits is one key, not two halves.
        for (char32_t c : ke->text().toUcs4()) {
            if (c == 0x7F) continue;  // Delete types nothing
            u8 byte = 0;
            if (WideCharToAnsi(c, byte))
                DeliverChar(byte, mods);
            else
                DeliverCharNotInCodePage(mods);
        }
    }
    AfterEvent();
    return true;
}

}  // namespace pl::qt
