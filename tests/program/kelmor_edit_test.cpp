// Editing and copying a cell in the real window on the Qt host (offscreen): keys as Qt
// delivers them.
#include "platform/qt/qthost.h"

#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/qt/qtwinhost.h"
#include "platform/reg.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/doubleentryfile.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/tempdir.h"
#include "tables/kelwinmgr.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/windowtestoins.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kGeneral = "Software\\Dravel\\Kelmor\\4.0\\General";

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
        pl::SettingsStore first(config.SettingsFile());
        first.SetNumber(kGeneral, "ProgramVersionStarted", 40011);
        ASSERT_TRUE(first.Save());
        sample = WriteSample(files);
        const char* argv[] = {"kelmor", sample.c_str()};
        app.SetArguments(2, argv);
        ASSERT_TRUE(app.Start());
        pl::QtHost::ProcessEvents();
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        KelCartella* doc = GetCartMgr()->GetAt(0);
        window = dynamic_cast<FinestraDati*>(doc->GetMainWindow());
        ASSERT_NE(window, nullptr);
        view = dynamic_cast<KDTView*>(window->GetCurrentView());
        ASSERT_NE(view, nullptr);
        widget = pl::qt::QtWinHost::WidgetOf(*window);
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override {
        if (GetFrame() != nullptr) GetFrame()->CloseWindow();
        pl::QtHost::ProcessEvents();
    }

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
