// The document windows as the screen shows them on the Qt host (offscreen), after edits and
// after another window closed, and the Window menu that lists them.
#include "platform/qt/qthost.h"

#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "platform/qt/qtwinhost.h"
#include "platform/reg.h"
#include "platform/uihost.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/doubleentryfile.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/qtwarnings.h"
#include "support/scriptedui.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "tables/kelwinmgr.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/sorgentecopy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A document that opens on a table of three text columns and three rows, every cell written.
std::string WriteGrid(const TempDir& dir, const std::string& name) {
    std::vector<TipoRiga> rows(3);
    for (TipoRiga& row : rows)
        for (int field : {10, 11, 12}) row.SetFieldText(field, "Wmwm Qpqp");
    const std::string path = dir.File(name);
    EXPECT_TRUE(WriteBooksWithData(
        path,
        {TextColumn("First", 10, 300), TextColumn("Second", 11, 300), TextColumn("Third", 12, 300)},
        rows, true));
    return path;
}

void Press(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
    pl::QtHost::ProcessEvents();
}

void Type(QWidget* w, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(w, *c);
    pl::QtHost::ProcessEvents();
}

int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

}  // namespace

// The program started on the files given, the last one's window in front.
class KelmorPaint : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& paths) {
        ASSERT_TRUE(config.WriteStartedBefore());
        ASSERT_TRUE(StartProgram(app, paths));
        ASSERT_EQ(GetCartMgr()->Count(), static_cast<int>(paths.size()));
    }
    void TearDown() override { CloseProgram(); }
    static FinestraDati* WindowOf(const std::string& path) {
        KelCartella* doc = GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
        return doc != nullptr ? dynamic_cast<FinestraDati*>(GetWinMgr()->FindDocumentWindow(doc))
                              : nullptr;
    }
    static QWidget* WidgetOf(pl::TWindow* w) {
        return w != nullptr ? pl::qt::QtWinHost::WidgetOf(*w) : nullptr;
    }
    // The program started on one grid document, its window, view and widget in grid.
    void StartOnGrid() {
        const std::string path = WriteGrid(files, "grid.ac2");
        Start({path});
        grid.window = WindowOf(path);
        ASSERT_NE(grid.window, nullptr);
        grid.view = dynamic_cast<KDTView*>(grid.window->GetCurrentView());
        ASSERT_NE(grid.view, nullptr);
        grid.widget = WidgetOf(grid.window);
        ASSERT_NE(grid.widget, nullptr);
    }
    // The window as the screen shows it, and as a paint of the whole of it shows it.
    static QImage Shown(pl::TWindow& w) { return WidgetOf(&w)->grab().toImage(); }
    static QImage Fresh(pl::TWindow& w) {
        w.Invalidate(true);
        w.UpdateWindow();
        return Shown(w);
    }

    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    Vt2App app;
    struct {
        FinestraDati* window = nullptr;
        KDTView* view = nullptr;
        QWidget* widget = nullptr;
    } grid;
};

// Text painted twice over itself without its cell being cleared comes out bolder.
TEST_F(KelmorPaint, CellsPaintedAfterEditsLookAsAFreshPaintOfTheWholeGrid) {
    ASSERT_NO_FATAL_FAILURE(StartOnGrid());
    FinestraDati* window = grid.window;
    KDTView* view = grid.view;
    QWidget* widget = grid.widget;
    view->GoToCell(1, 1);
    Type(widget, "Wmwm");
    Press(widget, Qt::Key_Return);  // the edited cell repaints, the cursor moves right
    Press(widget, Qt::Key_Down);
    Press(widget, Qt::Key_Left);
    Type(widget, "Qpqp");
    Press(widget, Qt::Key_Return);
    Press(widget, Qt::Key_Up);
    CStringA text;
    view->GetTabDati()->GetCellText(2, 11, text);
    ASSERT_EQ(text, "Qpqp");
    const QImage edited = Shown(*window);
    EXPECT_EQ(DifferentPixels(edited, Fresh(*window)), 0);
    // Unchanged again: no question on close.
    for (int i = 0; i < 2; ++i) QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
    pl::QtHost::ProcessEvents();
}

// The copy mark lies on the grid lines around the copied block; once it goes, by Escape or
// because another program took the clipboard, the lines are there again as a fresh paint has them.
TEST_F(KelmorPaint, TheGridLooksAsAFreshPaintOnceTheCopyMarkGoes) {
    ASSERT_NO_FATAL_FAILURE(StartOnGrid());
    FinestraDati* window = grid.window;
    KDTView* view = grid.view;
    QWidget* widget = grid.widget;
    const QImage before = Fresh(*window);
    for (bool byEscape : {true, false}) {
        view->GoToCell(1, 1);
        QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
        pl::QtHost::ProcessEvents();
        ASSERT_NE(GetCopySource(), nullptr);
        Press(widget, Qt::Key_Right);
        const QImage marked = Shown(*window);
        EXPECT_GT(DifferentPixels(marked, before), 0) << byEscape;  // the mark is on the screen
        if (byEscape)
            Press(widget, Qt::Key_Escape);
        else
            QGuiApplication::clipboard()->setText(QStringLiteral("another program's"));
        pl::QtHost::ProcessEvents();
        ASSERT_EQ(GetCopySource(), nullptr) << byEscape;
        const QImage shown = Shown(*window);
        EXPECT_EQ(DifferentPixels(shown, Fresh(*window)), 0) << byEscape;
    }
}

// Closing a modified document's window after answering No hands the activation to the other
// window, whose selection is drawn while its cursor's update paints the screen.
TEST_F(KelmorPaint, TheWindowActivatedAfterAnotherClosesPaintsAllItShouldAndQtWarnsOfNothing) {
    const std::string first = WriteGrid(files, "first.ac2"),
                      second = WriteGrid(files, "second.ac2");
    Start({first, second});
    FinestraDati* kept = WindowOf(first);
    FinestraDati* closed = WindowOf(second);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(GetClient()->GetActiveMDIChild(), closed->GetWindow());
    Type(WidgetOf(closed), "changed");
    Press(WidgetOf(closed), Qt::Key_Return);
    ASSERT_TRUE(GetCartMgr()->FindByPath(CStringA(second.c_str()), false)->IsModified());

    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDNO);
    QtWarnings warnings;
    auto* sub = qobject_cast<QMdiSubWindow*>(WidgetOf(closed->GetWindow()));
    ASSERT_NE(sub, nullptr);
    sub->close();  // as the close box does
    pl::QtHost::ProcessEvents();
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    ASSERT_EQ(GetClient()->GetActiveMDIChild(), kept->GetWindow());
    for (const std::string& m : warnings.Messages()) ADD_FAILURE() << m;
    const QImage shown = Shown(*kept);
    EXPECT_EQ(DifferentPixels(shown, Fresh(*kept)), 0);
}

// The Window menu ends with the open windows, numbered, the active one checked; a click on
// one brings it forward.
TEST_F(KelmorPaint, TheWindowMenuListsTheOpenWindowsAndAClickBringsOneForward) {
    const std::string first = WriteGrid(files, "first.ac2"),
                      second = WriteGrid(files, "second.ac2");
    Start({first, second});
    auto* main = qobject_cast<QMainWindow*>(WidgetOf(GetFrame()));
    ASSERT_NE(main, nullptr);
    QMenu* menu = nullptr;
    for (QAction* a : main->menuBar()->actions())
        if (a->text() == "&Window") menu = a->menu();
    ASSERT_NE(menu, nullptr);
    main->activateWindow();
    menu->popup(main->mapToGlobal(QPoint(20, 20)));
    pl::QtHost::ProcessEvents();
    ASSERT_TRUE(menu->isVisible());

    CStringA caption1, caption2;
    GetCartMgr()->FindByPath(CStringA(first.c_str()), false)->GetCaption(caption1);
    GetCartMgr()->FindByPath(CStringA(second.c_str()), false)->GetCaption(caption2);
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    QAction* one = items[items.size() - 2];
    QAction* two = items[items.size() - 1];
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    EXPECT_EQ(one->text().toStdString(), "&1 " + std::string(caption1.View()));
    EXPECT_EQ(two->text().toStdString(), "&2 " + std::string(caption2.View()));
    EXPECT_FALSE(one->isChecked());
    EXPECT_TRUE(two->isChecked());
    EXPECT_EQ(items[items.size() - 4]->text(), "&Previous Window");

    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(one).center());
    pl::QtHost::ProcessEvents();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(GetClient()->GetActiveMDIChild(), WindowOf(first)->GetWindow());
    auto* sub = qobject_cast<QMdiSubWindow*>(WidgetOf(WindowOf(first)->GetWindow()));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea()->activeSubWindow(), sub);
}
