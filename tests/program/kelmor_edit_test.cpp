// Editing and copying a cell in the real window on the Qt host (offscreen): keys as Qt
// delivers them.
#include "platform/qt/qthost.h"

#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/qt/qtwinhost.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "platform/reg.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/doubleentryfile.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "tables/kelwinmgr.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/sorgentecopy.h"
#include "view/windowtestoins.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A double-entry file that opens on a table of two text columns and one row.
std::string WriteSample(const TempDir& dir) {
    const std::string path = dir.File("edit.ac2");
    TipoRiga row;
    row.SetFieldText(10, "old");
    EXPECT_TRUE(WriteBooksWithData(path, {TextColumn("First", 10, 400), TextColumn("Second", 11, 400)},
                                   {row}, true));
    return path;
}

void Press(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = {}) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
    pl::QtHost::ProcessEvents();
}

}  // namespace

// The program started on the sample file, its document window in front.
class KelmorEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.WriteStartedBefore());
        sample = WriteSample(files);
        ASSERT_TRUE(StartProgram(app, {sample}));
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        KelCartella* doc = GetCartMgr()->GetAt(0);
        window = dynamic_cast<FinestraDati*>(doc->GetMainWindow());
        ASSERT_NE(window, nullptr);
        view = dynamic_cast<KDTView*>(window->GetCurrentView());
        ASSERT_NE(view, nullptr);
        widget = pl::qt::QtWinHost::WidgetOf(*window);
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override { CloseProgram(); }

    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    std::string sample;
    Vt2App app;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    QWidget* widget = nullptr;
};

TEST_F(KelmorEdit, TypedTextAndEnterWriteTheCellCtrlZTakesItBackAndCtrlCCtrlVCopyIt) {
    ASSERT_EQ(view->GetTabDati()->GetId(), 200);
    WindowTestoIns* bar = GetTextEntryBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetText(), "old");             // the bar shows the cursor's cell
    EXPECT_EQ(GetFrame()->GetStatusBar()->GetText(), "1/1");  // the cursor's row of the rows
    EXPECT_GT(bar->GetWindowRect().Height(), 0);  // laid out under the tool bar

    Press(widget, Qt::Key_A, "a");
    Press(widget, Qt::Key_B, "b");
    EXPECT_TRUE(bar->IsEditing());
    Press(widget, Qt::Key_Return, "\r");
    CStringA text;
    view->GetTabDati()->GetCellText(0, 10, text);
    EXPECT_EQ(text, "ab");
    EXPECT_FALSE(bar->IsEditing());
    EXPECT_EQ(view->GetCursorCell(), Posizione(0, 1));

    Press(widget, Qt::Key_Z, "\x1a", Qt::ControlModifier);
    view->GetTabDati()->GetCellText(0, 10, text);
    EXPECT_EQ(text, "old");

    // Ctrl+C puts the cell on the system clipboard; Ctrl+V elsewhere writes it there.
    view->GoToCell(0, 0);
    Press(widget, Qt::Key_C, "\x03", Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "old");
    view->GoToCell(0, 1);
    Press(widget, Qt::Key_V, "\x16", Qt::ControlModifier);
    view->GetTabDati()->GetCellText(0, 11, text);
    EXPECT_EQ(text, "old");
    Press(widget, Qt::Key_Z, "\x1a", Qt::ControlModifier);  // unchanged again: no question on close
    view->GetTabDati()->GetCellText(0, 11, text);
    EXPECT_EQ(text, "");
}

// Keys of characters the code page lacks reach the cell's edit marked, as another program's
// text pasted into the bar does: Enter keeps the cell as it was and names the text, its places
// marked; nothing is dropped with a beep alone.
TEST_F(KelmorEdit, ACharacterTheCodePageLacksTypedOrPastedIntoTheBarKeepsTheCellAndIsNamed) {
    GetMsgMgr()->SetShowDialogs(false);
    WindowTestoIns* bar = GetTextEntryBar();
    ASSERT_NE(bar, nullptr);
    const struct {
        const char* how;
        std::function<void()> enter;
        const char* told;
    } cases[] = {
        {"typed",
         [this] {
             for (const char* c : {"\u0141", "\u00f3", "d", "\u017a"})
                 Press(widget, 0, QString::fromUtf8(c));
         },
         "\"?\xF3"
         "d?\""},
        {"pasted into the bar",
         [this] {
             QGuiApplication::clipboard()->setText(QString::fromUtf8("\u0141\u00f3d\u017a"));
             pl::QtHost::ProcessEvents();
             Press(widget, Qt::Key_F2);
             Press(widget, Qt::Key_V, "\x16", Qt::ControlModifier);
         },
         "\"old?\xF3"
         "d?\""},
    };
    for (const auto& c : cases) {
        view->GoToCell(0, 0);
        c.enter();
        Press(widget, Qt::Key_Return, "\r");
        CStringA text;
        view->GetTabDati()->GetCellText(0, 10, text);
        EXPECT_EQ(text, "old") << c.how;
        EXPECT_TRUE(bar->IsEditing()) << c.how;
        const std::string told = GetMsgMgr()->GetLast().CStr();
        EXPECT_NE(
            told.find(std::string(c.told) + " The text holds a character the program cannot keep"),
            std::string::npos)
            << c.how << ": " << told;
        Press(widget, Qt::Key_Escape, "\x1b");
        EXPECT_FALSE(bar->IsEditing()) << c.how;
    }
}

// A cell cut and pasted comes back as it was, its quotes too: the clipboard holds it as a line
// of File > Export data holds it.
TEST_F(KelmorEdit, ACellWithQuotesCutAndPastedComesBackAsItWas) {
    for (const char* value : {"\"7\"", "\"a\"\"b\"", "\"", "x\"y"}) {
        ASSERT_EQ(view->GetTabDati()->GetRows().SetCellText(0, 10, value), 0);
        view->GoToCell(0, 0);
        Press(widget, Qt::Key_X, "\x18", Qt::ControlModifier);
        view->GoToCell(0, 1);
        Press(widget, Qt::Key_V, "\x16", Qt::ControlModifier);
        CStringA text;
        view->GetTabDati()->GetCellText(0, 11, text);
        EXPECT_EQ(std::string(text.View()), value);
        view->GetTabDati()->GetCellText(0, 10, text);
        EXPECT_EQ(std::string(text.View()), "") << value;
        // Unchanged again: no question on close.
        Press(widget, Qt::Key_Z, "\x1a", Qt::ControlModifier);
        Press(widget, Qt::Key_Z, "\x1a", Qt::ControlModifier);
    }
    ASSERT_EQ(view->GetTabDati()->GetRows().SetCellText(0, 10, "old"), 0);
}

// Another program's copy takes the clipboard over the program's: the marquee goes, and Ctrl+V
// pastes what the other program copied, not the block copied before it.
TEST_F(KelmorEdit, AnotherProgramsCopyDropsTheCopyMarkAndItsTextIsPasted) {
    view->GoToCell(0, 0);
    Press(widget, Qt::Key_C, "\x03", Qt::ControlModifier);
    ASSERT_NE(GetCopySource(), nullptr);
    // The program's own writes to the clipboard keep its mark: a second copy marks anew.
    Press(widget, Qt::Key_C, "\x03", Qt::ControlModifier);
    ASSERT_NE(GetCopySource(), nullptr);

    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(GetCopySource(), nullptr);
    view->GoToCell(0, 1);
    Press(widget, Qt::Key_V, "\x16", Qt::ControlModifier);
    CStringA text;
    view->GetTabDati()->GetCellText(0, 11, text);
    EXPECT_EQ(text, "elsewhere");
    Press(widget, Qt::Key_Z, "\x1a", Qt::ControlModifier);  // unchanged again: no question on close

    // Copied again, the program owns the clipboard once more and hears of the next takeover.
    view->GoToCell(0, 0);
    Press(widget, Qt::Key_C, "\x03", Qt::ControlModifier);
    ASSERT_NE(GetCopySource(), nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("again"));
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(GetCopySource(), nullptr);
}

TEST_F(KelmorEdit, TheDocumentsMenusShowAndUndoNamesTheEdit) {
    auto* main = qobject_cast<QMainWindow*>(pl::qt::QtWinHost::WidgetOf(*GetFrame()));
    ASSERT_NE(main, nullptr);
    QStringList titles;
    for (QAction* a : main->menuBar()->actions()) titles << a->text();
    ASSERT_GE(titles.size(), 7);
    EXPECT_EQ(titles.mid(0, 5), (QStringList{"&File", "&Edit", "&Data", "Fo&rmat", "&Options"}));
    EXPECT_EQ(titles.mid(titles.size() - 2), (QStringList{"&Window", "&?"}));
    EXPECT_GT(titles.size(), 7) << "the double-entry kind's menus stand before Window";

    Press(widget, Qt::Key_A, "a");
    Press(widget, Qt::Key_Return, "\r");
    QMenu* edit = main->menuBar()->actions().at(1)->menu();
    ASSERT_NE(edit, nullptr);
    emit edit->aboutToShow();  // the enablers run as the popup opens
    ASSERT_FALSE(edit->actions().isEmpty());
    EXPECT_EQ(edit->actions().at(0)->text(), "&Undo: Edit\tCtrl+Z");
    EXPECT_TRUE(edit->actions().at(0)->isEnabled());
    Press(widget, Qt::Key_Z, "\x1a", Qt::ControlModifier);  // unmodified again: no save question
}

namespace {

// Where a key the user types goes: the focus widget when it lies in that window, else the
// window's own focus widget, else the window.
QWidget* FocusIn(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == window) return focus;
    return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

// Types the text into the widget a character at a time, as keys with that text.
void Type(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Enter, or keypad Enter with Qt::KeypadModifier, as the keyboard gives it.
void PressEnter(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::Key key = (mods & Qt::KeypadModifier) ? Qt::Key_Enter : Qt::Key_Return;
    QTest::sendKeyEvent(QTest::Click, w, key, QStringLiteral("\r"), mods);
}

// Runs once the next modal window of Qt's own is up: the action gets it, and a window the
// action left open is closed as a failure (a question's No or Cancel), so the test goes on.
template <class W, class F>
void OnQtModal(bool& seen, F action) {
    QTimer::singleShot(0, [&seen, action] {
        auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
        if (window == nullptr) return;
        seen = true;
        window->activateWindow();  // as the window manager does with a new window
        pl::QtHost::ProcessEvents();
        action(*window);
        pl::QtHost::ProcessEvents();
        if (window->isVisible()) {
            ADD_FAILURE() << "the window is still open";
            window->reject();
        }
    });
}

}  // namespace

// Enter and keypad Enter in a question are the question's: its default button answers, as
// the style's default-button flag chose it, and the grid behind it stays where it was.
TEST_F(KelmorEdit, EnterAnswersAMessageBoxWithItsDefaultButton) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    struct Case {
        unsigned style;
        Qt::KeyboardModifiers mods;  // Qt::KeypadModifier: keypad Enter
        int answer;
    };
    const Case cases[] = {
        {pl::MB_YESNOCANCEL, Qt::NoModifier, pl::IDYES},
        {pl::MB_YESNOCANCEL | pl::MB_DEFBUTTON2, Qt::KeypadModifier, pl::IDNO},
        {pl::MB_YESNOCANCEL | pl::MB_DEFBUTTON3, Qt::NoModifier, pl::IDCANCEL},
        {pl::MB_YESNO | pl::MB_DEFBUTTON2, Qt::NoModifier, pl::IDNO},
        {pl::MB_OKCANCEL | pl::MB_DEFBUTTON2, Qt::KeypadModifier, pl::IDCANCEL},
    };
    const Posizione cursor = view->GetCursorCell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        bool seen = false;
        OnQtModal<QMessageBox>(seen, [c](QMessageBox& box) { PressEnter(FocusIn(&box), c.mods); });
        EXPECT_EQ(pl::MessageBox(window, "Save changes?", "Kelmor", c.style), c.answer);
        EXPECT_TRUE(seen);
        EXPECT_EQ(view->GetCursorCell(), cursor);
    }
}

// Save As and Open take the name typed in the file dialog with Enter (keypad Enter too)
// while a document's grid stands behind them.
TEST_F(KelmorEdit, EnterInTheFileDialogSavesAsAndOpens) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    // The name typed over the one proposed, in the folder the dialog shows (the document's).
    const auto choose = [](const char* name, Qt::KeyboardModifiers enter) {
        return [name, enter](QFileDialog& dialog) {
            QWidget* edit = FocusIn(&dialog);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            Type(edit, QString::fromLatin1(name));
            PressEnter(edit, enter);
        };
    };
    bool seen = false;
    OnQtModal<QFileDialog>(seen, choose("copy.ac2", Qt::NoModifier));
    GetFrame()->DispatchCommand(2146);  // File > Save As
    EXPECT_TRUE(seen);
    const std::string copy = files.File("copy.ac2");
    EXPECT_FALSE(ReadFileBytes(copy).empty());
    CStringA path;
    GetCartMgr()->GetAt(0)->GetPath(path);
    EXPECT_EQ(std::string(path.View()), copy);

    ASSERT_TRUE(WriteBooksWithDataValue(files.File("other.ac2"), "other"));
    seen = false;
    OnQtModal<QFileDialog>(seen, choose("other.ac2", Qt::KeypadModifier));
    GetFrame()->DispatchCommand(2142);  // File > Open
    EXPECT_TRUE(seen);
    EXPECT_EQ(GetCartMgr()->Count(), 2);
}

// A name the code page cannot hold, typed in the Save As dialog, is told with the name and
// why; the dialog stays open, and the next name typed there is saved under.
TEST_F(KelmorEdit, ANameTheCodePageCannotHoldIsToldAndTheFileDialogStaysOpen) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    const auto retype = [](QFileDialog& dialog, const QString& name) {
        QWidget* edit = FocusIn(&dialog);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        Type(edit, name);
        PressEnter(edit);
    };
    bool seen = false, told = false, stayedOpen = false;
    QString text;
    OnQtModal<QFileDialog>(seen, [&](QFileDialog& dialog) {
        OnQtModal<QMessageBox>(told, [&text](QMessageBox& box) {
            text = box.text();
            PressEnter(FocusIn(&box));
        });
        retype(dialog, QString::fromUtf8("\u0141\u00F3d\u017A.ac2"));  // the box runs in here
        stayedOpen = dialog.isVisible();
        retype(dialog, QStringLiteral("lodz.ac2"));
    });
    GetFrame()->DispatchCommand(2146);  // File > Save As
    EXPECT_TRUE(seen);
    EXPECT_TRUE(told);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(text.contains(QString::fromUtf8("?\u00F3d?.ac2\" cannot be used")))
        << text.toStdString();
    CStringA path;
    GetCartMgr()->GetAt(0)->GetPath(path);
    EXPECT_EQ(std::string(path.View()), files.File("lodz.ac2"));
    EXPECT_FALSE(ReadFileBytes(files.File("lodz.ac2")).empty());
}

// Escape closes a menu opened on the bar, and the next click on the bar opens another.
TEST_F(KelmorEdit, EscapeClosesAMenuAndTheNextClickOnTheBarOpensOne) {
    auto* main = qobject_cast<QMainWindow*>(pl::qt::QtWinHost::WidgetOf(*GetFrame()));
    ASSERT_NE(main, nullptr);
    QMenuBar* bar = main->menuBar();
    const auto clickTitle = [main, bar](int index) {
        QAction* title = bar->actions().at(index);
        const QPoint at = bar->mapTo(main, bar->actionGeometry(title).center());
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        pl::QtHost::ProcessEvents();
        return title->menu();
    };
    QMenu* file = clickTitle(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), file);
    QTest::keyClick(FocusIn(file), Qt::Key_Escape);
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QMenu* edit = clickTitle(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), edit);
    while (QWidget* open = QApplication::activePopupWidget()) open->close();
    pl::QtHost::ProcessEvents();
}

// This host gives the focus to the text-entry bar when it is clicked. Once the edit begun there
// is written, the menus still answer for the document, as its keys do: Save and Undo are
// offered, not grey until the grid is clicked.
TEST_F(KelmorEdit, AfterAnEditBegunInTheBarTheMenusStillAnswerForTheDocument) {
    auto* main = qobject_cast<QMainWindow*>(pl::qt::QtWinHost::WidgetOf(*GetFrame()));
    ASSERT_NE(main, nullptr);
    WindowTestoIns* bar = GetTextEntryBar();
    ASSERT_NE(bar, nullptr);
    QWidget* barWidget = pl::qt::QtWinHost::WidgetOf(*bar);
    ASSERT_NE(barWidget, nullptr);
    const QPoint end = barWidget->mapTo(main, QPoint(barWidget->width() - 4, barWidget->height() / 2));
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, end);
    pl::QtHost::ProcessEvents();
    ASSERT_TRUE(bar->IsEditing());
    ASSERT_EQ(QApplication::focusWidget(), barWidget);
    Type(FocusIn(main), "x");
    PressEnter(FocusIn(main));
    CStringA text;
    view->GetTabDati()->GetCellText(0, 10, text);
    ASSERT_EQ(text, "oldx");
    ASSERT_FALSE(bar->IsEditing());

    const auto opened = [main](int index) {
        QMenuBar* menus = main->menuBar();
        QAction* title = menus->actions().at(index);
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          menus->mapTo(main, menus->actionGeometry(title).center()));
        pl::QtHost::ProcessEvents();
        return title->menu();
    };
    const auto item = [](QMenu* menu, const QString& start) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text().startsWith(start)) return a;
        return nullptr;
    };
    QMenu* file = opened(0);
    ASSERT_NE(file, nullptr);
    QAction* save = item(file, "&Save\t");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
    QAction* open = item(file, "&Open...");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    QTest::keyClick(FocusIn(file), Qt::Key_Escape);
    pl::QtHost::ProcessEvents();
    QMenu* edit = opened(1);
    ASSERT_NE(edit, nullptr);
    QAction* undo = item(edit, "&Undo: Edit");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    // The menu's Undo does what Ctrl+Z does: the cell is as it was, the book unmodified.
    undo->trigger();
    pl::QtHost::ProcessEvents();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    pl::QtHost::ProcessEvents();
    view->GetTabDati()->GetCellText(0, 10, text);
    EXPECT_EQ(text, "old");
}
