// Smoke tests of the Qt host on the offscreen platform: the model's windows, menus, keys and
// drawing reach real widgets.
#include "platform/qt/qthost.h"

#include "platform/accel.h"
#include "platform/clip.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/qt/qtkeys.h"
#include "platform/qt/qtwinhost.h"
#include "platform/res.h"
#include "platform/vkeys.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "support/qtenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The module loads on the first call and lives until the program ends, so the menus, accelerator
// tables and dialogs of all the tests here share one loaded copy.
const pl::ResModule& WinModelRes() {
    static const auto module = pl::ResModule::FromFile(KEL_TEST_RES_DIR "/winmodel.res");
    return *module;
}

// Stands in for a document view. Keys and characters go to separate lists, so a test can tell a
// key press from the text it produced, and neither override passes the event on to the base class.
struct Recorder : pl::TWindow {
    using pl::TWindow::TWindow;
    std::vector<pl::u32> keys;
    std::vector<pl::u32> chars;
    void EvKeyDown(pl::u32 key, pl::u32, pl::u32) override { keys.push_back(key); }
    void EvChar(pl::u32 ch, pl::u32, pl::u32) override { chars.push_back(ch); }
    void Paint(pl::TDC& dc, bool, pl::TRect&) override {
        // A flat colour gives the pixel test a known value to read: its probe at (5, 5) and its
        // inverted 20 by 20 area both lie inside this square.
        dc.FillRect(pl::TRect(0, 0, 40, 40), pl::TBrush(pl::TColor(200, 30, 30)));
    }
};

class Frame : public pl::TMDIFrame {
public:
    explicit Frame(pl::TMDIClient& client) : pl::TMDIFrame("Kelmor", 0, client) {}
    // The frame's own table is asked first, and an event it does not handle falls through to the
    // base frame. The table is static, so it is built once, while the target object is passed on
    // each dispatch.
    bool Find(pl::TEventInfo& ev) override {
        static const auto table = pl::TResponseTable<Frame>().Command(2141, &Frame::CmNew).Enabler(2142, &Frame::CeOpen);
        return table.Dispatch(*this, ev) || pl::TMDIFrame::Find(ev);
    }
    int news = 0;
    // CeOpen reads this when the enabler runs. Changing it does not by itself touch a menu item,
    // so a test sets it first and then makes the enablers run.
    bool openEnabled = false;

private:
    void CmNew() { ++news; }
    void CeOpen(pl::TCommandEnabler& ce) { ce.Enable(openEnabled); }
};

// Builds the frame and keeps plain pointers to it and its client for the tests. The application
// gets the frame through SetMainWindow, so these pointers must not be deleted or used after the
// main window is gone.
class App : public pl::TApplication {
public:
    pl::TMDIClient* client = nullptr;
    Frame* frame = nullptr;

protected:
    void InitMainWindow() override {
        client = new pl::TMDIClient();  // the frame adopts it
        auto f = std::make_unique<Frame>(*client);
        // Taken before the move at the end, which leaves f empty.
        frame = f.get();
        frame->Attr.W = 640;
        frame->Attr.H = 480;
        frame->SetMenu(pl::TMenu::Load(10, &WinModelRes()));
        frame->SetAcceleratorTable(pl::TAccelTable::Load(20, &WinModelRes()));
        SetMainWindow(std::move(f));
    }
};

class QtHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.Start());
        // Lets the events queued by the start run, so that each test begins with its widgets
        // settled.
        pl::QtHost::ProcessEvents();
    }
    void TearDown() override {
        app.CloseMainWindow(true);
        // Runs what the close has queued while app still exists: the fixture and its members are
        // destroyed after TearDown.
        pl::QtHost::ProcessEvents();
    }
    // The cast gives null if the frame's widget is not a QMainWindow.
    QMainWindow* MainWidget() { return qobject_cast<QMainWindow*>(pl::qt::QtWinHost::WidgetOf(*app.frame)); }
    App app;
};

// Another program's text reaches the program through its one converter, which says where a
// character had no byte in the code page.
TEST_F(QtHostTest, ClipboardTextMarksTheCharactersTheCodePageLacks) {
    // Four characters go in. The first and last have no byte and become '?', the x stays, and the
    // euro sign becomes 0x80. Each takes one place in the result, so the unmapped positions are 0
    // and 3.
    QApplication::clipboard()->setText(QString::fromUtf8("\xC5\x81x\xE2\x82\xAC\xE6\x97\xA5"));
    std::string ansi;
    std::vector<pl::u32> unmapped;
    ASSERT_TRUE(pl::GetClipboardHost().GetTextMarked(ansi, unmapped));
    EXPECT_EQ(ansi, "?x\x80?");
    EXPECT_EQ(unmapped, (std::vector<pl::u32>{0, 3}));
}

TEST_F(QtHostTest, TheFrameShowsItsCaptionAndTheMenuModelAsItsBar) {
    QMainWindow* w = MainWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kelmor"));
    const QList<QAction*> titles = w->menuBar()->actions();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(titles[1]->text(), QStringLiteral("&Window"));
    QMenu* file = titles[0]->menu();
    ASSERT_NE(file, nullptr);
    // The shortcut shows after a tab but no key sequence is bound: our tables decide.
    EXPECT_EQ(file->actions()[0]->text(), QStringLiteral("&New...\tCtrl+N"));
    EXPECT_TRUE(file->actions()[0]->shortcut().isEmpty());
    EXPECT_TRUE(file->actions()[2]->isSeparator());
}

TEST_F(QtHostTest, OpeningAPopupRunsTheEnablers) {
    QMenu* file = MainWidget()->menuBar()->actions()[0]->menu();
    app.frame->openEnabled = false;
    // Emitting the signal by hand does the part of opening the popup that matters here, without
    // showing a menu that would wait for the user.
    Q_EMIT file->aboutToShow();
    EXPECT_FALSE(file->actions()[1]->isEnabled());
    app.frame->openEnabled = true;
    Q_EMIT file->aboutToShow();
    EXPECT_TRUE(file->actions()[1]->isEnabled());
    // Triggering the action takes the path of a user's click, through the frame's response table
    // to CmNew, which counts it.
    file->actions()[0]->trigger();
    EXPECT_EQ(app.frame->news, 1);
}

TEST_F(QtHostTest, KeysPassTheAcceleratorsAndTheKeypadDecimalIsKey110) {
    // The modifier decides: period and comma both give the decimal key on the keypad, whichever of
    // them the keyboard layout produces, while a plain period keeps its own code.
    EXPECT_EQ(pl::qt::VirtualKeyFor(Qt::Key_Period, Qt::KeypadModifier), pl::VK_DECIMAL);
    EXPECT_EQ(pl::qt::VirtualKeyFor(Qt::Key_Comma, Qt::KeypadModifier), pl::VK_DECIMAL);
    EXPECT_EQ(pl::qt::VirtualKeyFor(Qt::Key_Period, Qt::NoModifier), pl::VK_OEM_PERIOD);
    EXPECT_EQ(pl::qt::VirtualKeyFor(Qt::Key_Menu, Qt::NoModifier), pl::VK_APPS);
    auto* child = new pl::TMDIChild(*app.client, "doc", new Recorder(nullptr));
    ASSERT_TRUE(child->Create());
    // The cast is sound because the child was constructed with a Recorder as its client just
    // above.
    auto* rec = static_cast<Recorder*>(child->GetClientWindow());
    rec->SetFocus();
    pl::QtHost::ProcessEvents();
    QWidget* target = pl::qt::QtWinHost::WidgetOf(*rec);
    ASSERT_NE(target, nullptr);
    // sendEvent delivers before it returns, so the lists can be checked without processing events
    // again. Key code and text are set apart on purpose: the second event carries the key E with
    // the character 0xE9, and each must land in its own list.
    QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
    QApplication::sendEvent(target, &dot);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QString(QChar(0xE9)));
    QApplication::sendEvent(target, &e);
    // The text is the control character that comes with Ctrl+N. It must not show up in chars once
    // the accelerator has taken the key.
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    QApplication::sendEvent(target, &ctrlN);
    EXPECT_EQ(rec->keys, (std::vector<pl::u32>{pl::VK_DECIMAL, 'E'}));
    EXPECT_EQ(rec->chars, (std::vector<pl::u32>{'.', 0xE9}));  // é is one byte of the code page
    EXPECT_EQ(app.frame->news, 1);  // Ctrl+N became the frame's command, no key, no character
}

TEST_F(QtHostTest, XorTwiceRestoresAndTheGrabIsNotBlank) {
    auto* child = new pl::TMDIChild(*app.client, "doc", new Recorder(nullptr));
    ASSERT_TRUE(child->Create());
    pl::TWindow* rec = child->GetClientWindow();
    pl::QtHost::ProcessEvents();
    QWidget* widget = pl::qt::QtWinHost::WidgetOf(*rec);
    ASSERT_NE(widget, nullptr);
    // repaint draws at once, where update would only queue it, so the pixels are there for the
    // reads below.
    widget->repaint();
    {
        // The block ends the device context's life before the window is grabbed.
        auto dc = rec->GetDC();
        EXPECT_EQ(dc->GetPixel(5, 5), pl::TColor(200, 30, 30));
        dc->InvertRect(pl::TRect(0, 0, 20, 20));
        // Inverting takes each channel from 255: 200 becomes 55 and 30 becomes 225. A second
        // inversion gives the first colour back.
        EXPECT_EQ(dc->GetPixel(5, 5), pl::TColor(55, 225, 225));
        dc->InvertRect(pl::TRect(0, 0, 20, 20));
        EXPECT_EQ(dc->GetPixel(5, 5), pl::TColor(200, 30, 30));
    }
    const std::string path = ::testing::TempDir() + "qthost_grab.png";
    ASSERT_TRUE(pl::QtHost::GrabToPng(*app.frame, path));
    QImage png(QString::fromStdString(path));
    ASSERT_FALSE(png.isNull());
    // One pixel near the top edge is the reference. The loop samples the lower half at every
    // seventh row and column and stops at the first different colour, so an image of a single
    // colour fails.
    const QRgb barPixel = png.pixel(png.width() / 2, 5);
    bool differs = false;
    for (int y = png.height() / 2; y < png.height() && !differs; y += 7)
        for (int x = 0; x < png.width() && !differs; x += 7) differs = png.pixel(x, y) != barPixel;
    EXPECT_TRUE(differs);
    std::remove(path.c_str());
}

}  // namespace


namespace {

// A modal dialog on real widgets: the controls stand where the dialog units put them, the
// user's typing reaches the model and OK ends the run with IDOK.
TEST_F(QtHostTest, ADialogRunsOnNativeControlsPlacedInDialogUnits) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    pl::TDialog dlg(app.frame, 30, &WinModelRes());
    bool checked = false;
    // Queued before Execute, which does not return until the dialog ends. The timer fires inside
    // the dialog's own event loop, when the native controls exist, and the captured locals are
    // still alive then.
    QTimer::singleShot(0, [&] {
        QWidget* editWidget = pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(101));
        auto* edit = qobject_cast<QLineEdit*>(editWidget);
        ASSERT_NE(edit, nullptr);
        const pl::TRect r = dlg.GetControl(101)->GetWindowRect();
        EXPECT_EQ(edit->geometry(), QRect(r.left, r.top, r.Width(), r.Height()));
        edit->setText(QStringLiteral("Rossi"));
        // QLineEdit emits textEdited for the user's typing but not for setText, so the signal is
        // sent by hand to imitate typing.
        Q_EMIT edit->textEdited(QStringLiteral("Rossi"));
        auto* box = qobject_cast<QCheckBox*>(pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(102)));
        ASSERT_NE(box, nullptr);
        box->click();
        // A failed ASSERT leaves just the lambda, not the test. The flag, checked after Execute,
        // shows that the steps above were reached.
        checked = true;
        auto* ok = qobject_cast<QPushButton*>(pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(pl::IDOK)));
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    EXPECT_EQ(dlg.Execute(), pl::IDOK);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dlg.GetDlgItemText(101), "Rossi");
    EXPECT_EQ(dlg.IsDlgButtonChecked(102), pl::BST_CHECKED);
}

// Typed characters the code page lacks stay shown as typed, marked in the model for the
// dialog to refuse: the edit showed the model's text again, "Łódź" becoming "ód"
// key by key without a word.
TEST_F(QtHostTest, TypingACharacterTheCodePageLacksKeepsItShownAndMarked) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    pl::TDialog dlg(app.frame, 30, &WinModelRes());
    // These are filled in while the dialog is open and compared after it has closed.
    QString shown;
    bool marked = false;
    std::string held;
    QTimer::singleShot(0, [&] {
        auto* edit = qobject_cast<QLineEdit*>(pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(101)));
        ASSERT_NE(edit, nullptr);
        const QString typed = QString::fromUtf8("\u0141\u00f3d\u017a");
        edit->setText(typed);
        Q_EMIT edit->textEdited(typed);
        // Gives any queued refresh of the edit a chance to run before its text is read, so a late
        // overwrite from the model would be seen.
        pl::QtHost::ProcessEvents();
        shown = edit->text();
        marked = dlg.GetControl(101)->HoldsUnkeptText();
        held = dlg.GetDlgItemText(101);
        qobject_cast<QPushButton*>(pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(pl::IDCANCEL)))->click();
    });
    EXPECT_EQ(dlg.Execute(), pl::IDCANCEL);
    EXPECT_EQ(shown, QString::fromUtf8("\u0141\u00f3d\u017a"));
    EXPECT_TRUE(marked);
    // Each of the four typed characters leaves one byte, and the two without one leave '?'. The
    // literal is split because 'd' is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(held, "?\xF3" "d?");
}

// A static text's mnemonic goes to the next control that takes the focus (over group boxes
// and other static texts); with none after it, or with SS_NOPREFIX, nothing is a mnemonic
// and "&&" shows one '&'.
TEST_F(QtHostTest, StaticTextMnemonicsMoveTheFocusToTheNextControl) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    pl::TDialog dlg(app.frame, 32, &WinModelRes());
    struct Case {
        int label;
        int buddy;  // 0: none
        const char* shown;
    };
    // Label 504 passes over the static text 505 to reach 506. The texts are compared as QLabel
    // holds them: it reads '&' as a prefix only when it has a buddy, so 504 doubles its literal
    // ampersand, while 505 and 507 hold theirs exactly as displayed.
    const Case cases[] = {
        {501, 503, "&Left margin"},
        {504, 506, "Profit && &loss"},
        {505, 0, "R&&D"},
        {507, 0, "Total & tax"},
    };
    int checked = 0;
    QTimer::singleShot(0, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            auto* label = qobject_cast<QLabel*>(pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(c.label)));
            ASSERT_NE(label, nullptr);
            QWidget* expected = c.buddy != 0 ? pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(c.buddy)) : nullptr;
            EXPECT_EQ(label->buddy(), expected);
            EXPECT_EQ(label->text(), QString::fromUtf8(c.shown));
            ++checked;
        }
        // Alt+L reaches the edit after the group box.
        QWidget* edit = pl::qt::QtWinHost::WidgetOf(*dlg.GetControl(503));
        QWidget* window = edit->window();
        // Focus and shortcuts belong to the active window, so without this the key might not be
        // matched and hasFocus could be false even for the right control.
        window->activateWindow();
        pl::QtHost::ProcessEvents();
        QTest::keyClick(window, Qt::Key_L, Qt::AltModifier);
        pl::QtHost::ProcessEvents();
        EXPECT_TRUE(edit->hasFocus());
        dlg.CloseWindow(pl::IDOK);
    });
    dlg.Execute();
    // An ASSERT that leaves the lambda early would skip the remaining cases; the count proves that
    // all four were compared.
    EXPECT_EQ(checked, static_cast<int>(std::size(cases)));
}

// The filters' descriptions already name their patterns, as the program's texts do ("Kelmor
// (*.ac2)"); the file dialog shows each once, and adds them to a description that does not.
TEST_F(QtHostTest, TheFileDialogNamesEachFiltersPatternsOnce) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        // ChooseFile creates the dialog itself, so the test finds it as the active modal widget.
        // Rejecting it makes ChooseFile return IDCANCEL; if no file dialog is found, shown stays
        // empty and the last comparison fails.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->nameFilters();
            dialog->reject();
        }
    });
    pl::FileDialogData data;
    // Descriptions and patterns alternate between the bars. "Text files" lacks its patterns, so
    // "*.txt;*.csv" is added in brackets with a space for the semicolon, while the other two stay
    // as they are.
    data.filter = "Kelmor (*.ac2)|*.ac2|Text files|*.txt;*.csv|All files (*.*)|*.*|";
    EXPECT_EQ(pl::ChooseFile(app.frame, data), pl::IDCANCEL);
    EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(),
              "Kelmor (*.ac2) | Text files (*.txt *.csv) | All files (*.*)");
}

}  // namespace
