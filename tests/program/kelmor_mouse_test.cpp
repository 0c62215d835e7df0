// The mouse on the grid of the real window on the Qt host (offscreen): clicks as the window
// system delivers them, into the document's own window through the frame, the document area
// and the document window's frame.
#include "platform/qt/qthost.h"

#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "support/doubleentryledger.h"  // before any Qt header: its tables name a member "slots"
#include "platform/qt/qtwinhost.h"
#include "platform/reg.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/windowposizione.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Books with the chart of accounts and three transactions, opening on the transactions.
std::string WriteBooks(const TempDir& dir) {
    const std::string path = dir.File("books.ac2");
    DoubleEntryLedger books(100);
    EXPECT_NE(books.kind, nullptr);
    books.AddChartOfAccounts();
    books.AddStoredTransaction({{10, "20250105"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
    books.AddStoredTransaction({{10, "20250110"}, {50, "4200"}, {51, "1000"}, {52, "200"}});
    books.AddStoredTransaction({{10, "20250120"}, {50, "1000"}, {51, "2000"}, {52, "100"}});
    books.doc.SetFirstTableId(103);
    books.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(books.doc, CStringA(path.c_str())));
    return path;
}

// Clicks the left button at a point of the window's client area as the window system would:
// on the top-level window that holds it, at the point's place there.
void ClickAt(QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
    pl::QtHost::ProcessEvents();
}

void Type(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    pl::QtHost::ProcessEvents();
}

}  // namespace

// The program started on the books, their transactions in front.
class KelmorMouse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.WriteStartedBefore());
        books = WriteBooks(files);
        ASSERT_TRUE(StartProgram(app, {books}));
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        window = dynamic_cast<FinestraDati*>(GetCartMgr()->GetAt(0)->GetMainWindow());
        ASSERT_NE(window, nullptr);
        surface = pl::qt::QtWinHost::WidgetOf(*window);
        ASSERT_NE(surface, nullptr);
        sub = qobject_cast<QMdiSubWindow*>(pl::qt::QtWinHost::WidgetOf(*window->GetParent()));
        ASSERT_NE(sub, nullptr);
    }
    void TearDown() override {
        if (KelCartMgr* documents = GetCartMgr())
            for (int i = 0; i < documents->Count(); ++i) documents->GetAt(i)->SetModified(false);
        CloseProgram();
    }

    KDTView* View() const { return dynamic_cast<KDTView*>(window->GetCurrentView()); }
    // The view's column of the field with that name.
    int Column(const char* xmlName) const {
        int field = -1, column = -1;
        EXPECT_TRUE(View()->GetColumns().FindFieldByXmlName(xmlName, field)) << xmlName;
        EXPECT_TRUE(View()->GetColumns().FindColumn(field, column)) << xmlName;
        return column;
    }
    // A click a little left of the middle of the cell, which the view says where it stands.
    void ClickCell(Posizione cell) {
        pl::TRect r;
        ASSERT_TRUE(View()->GetCellRect(cell, r)) << cell.GetRow() << "," << cell.GetColumn();
        ClickAt(surface, QPoint(r.left + r.Width() / 3, (r.top + r.bottom) / 2));
    }
    Posizione Cursor() const { return View()->GetCursor().GetPosition(); }

    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    std::string books;
    Vt2App app;
    FinestraDati* window = nullptr;
    QWidget* surface = nullptr;
    QMdiSubWindow* sub = nullptr;
};

// The first click into the books just opened is a click on a cell like any other: typing then
// goes into the cell clicked, wherever the document window stands.
TEST_F(KelmorMouse, AClickPutsTheCursorAndTheTypingOnTheCellUnderThePointer) {
    const int description = Column("DESCRIPTION");
    ASSERT_GT(description, 0);
    EXPECT_EQ(Cursor(), Posizione(0, 0));
    ClickCell(Posizione(1, description));
    EXPECT_EQ(Cursor(), Posizione(1, description));
    Type(surface, "Rent");
    int field = -1;
    ASSERT_TRUE(View()->GetColumns().GetFieldNumberAt(description, field));
    CStringA text;
    View()->GetTabDati()->GetCellText(1, field, text);
    EXPECT_EQ(text, "Rent");

    struct Arrangement {
        const char* name;
        std::function<void()> arrange;
    };
    const Arrangement arrangements[] = {
        {"as opened", [] {}},
        {"document window moved", [this] { sub->move(sub->pos() + QPoint(37, 23)); }},
        {"document window maximized", [this] { sub->showMaximized(); }},
        {"main window moved",
         [this] { surface->window()->move(surface->window()->pos() + QPoint(15, 9)); }},
    };
    const struct {
        int row;
        const char* column;
    } clicks[] = {{0, "DATE"}, {2, "ACCT_DEBIT"},  {1, "AMOUNT"},
                  {0, "DOC"},  {2, "DESCRIPTION"}, {1, "ACCT_CREDIT"}};
    for (const Arrangement& a : arrangements) {
        a.arrange();
        pl::QtHost::ProcessEvents();
        for (const auto& c : clicks) {
            const Posizione cell(c.row, Column(c.column));
            ClickCell(cell);
            EXPECT_EQ(Cursor(), cell) << a.name << ": " << c.column << " of row " << c.row;
        }
    }
}

namespace {

// Where a part of a scroll bar lies in it, as its style draws it.
QPoint PartOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
}

}  // namespace

// The grid's scroll bars scroll it as their arrows and their trough ask, and a click after
// scrolling still finds the cell under the pointer.
TEST_F(KelmorMouse, TheScrollBarsScrollTheGridAndClicksFollowIt) {
    sub->showNormal();
    sub->resize(360, 300);
    pl::QtHost::ProcessEvents();
    auto* across = qobject_cast<QScrollBar*>(pl::qt::QtWinHost::WidgetOf(window->GetHScrollBar()));
    auto* down = qobject_cast<QScrollBar*>(pl::qt::QtWinHost::WidgetOf(window->GetVScrollBar()));
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    ASSERT_EQ(View()->GetFirstVisibleColumn(), 0);
    ASSERT_GT(View()->GetColumnCount() - 1, View()->GetLastVisibleColumn(true));

    ClickAt(across, PartOf(across, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(View()->GetFirstVisibleColumn(), 1);
    EXPECT_EQ(across->value(), 1);
    ClickAt(across, PartOf(across, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(View()->GetFirstVisibleColumn(), 2);
    ClickAt(across, PartOf(across, QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(View()->GetFirstVisibleColumn(), 1);
    const int lastShown = View()->GetLastVisibleColumn(false);
    ClickAt(across, PartOf(across, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(View()->GetFirstVisibleColumn(), lastShown);  // a page on: the last shown comes first
    EXPECT_EQ(across->value(), lastShown);
    ClickAt(across, PartOf(across, QStyle::SC_ScrollBarSubPage));
    EXPECT_LT(View()->GetFirstVisibleColumn(), lastShown);

    // The thumb dragged to the end and let go there.
    QWindow* top = across->window()->windowHandle();
    const QPoint from = across->mapTo(across->window(), PartOf(across, QStyle::SC_ScrollBarSlider));
    const QPoint to =
        across->mapTo(across->window(), QPoint(across->width() - 1, across->height() / 2));
    QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(top, from + (to - from) * step / 4);
    QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, to);
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(View()->GetFirstVisibleColumn(), across->maximum());
    EXPECT_EQ(across->value(), across->maximum());

    ClickAt(down, PartOf(down, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(View()->GetFirstVisibleRow(), 1);
    EXPECT_EQ(down->value(), 1);

    // The rows' thumb shows the row it stands on while it is dragged, and no longer once let go.
    WindowPosizione* tip = GetPositionWindow();
    ASSERT_NE(tip, nullptr);
    const QPoint grip = down->mapTo(down->window(), PartOf(down, QStyle::SC_ScrollBarSlider));
    QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(top, grip - QPoint(0, down->height() / 2));
    pl::QtHost::ProcessEvents();
    EXPECT_TRUE(tip->IsShown());
    QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, down->height() / 2));
    pl::QtHost::ProcessEvents();
    EXPECT_FALSE(tip->IsShown());
    EXPECT_EQ(View()->GetFirstVisibleRow(), 0);
    // The wheel over it scrolls the rows as over the grid, and shows no position.
    QWheelEvent wheel(QPointF(down->rect().center()),
                      QPointF(down->mapToGlobal(down->rect().center())), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(down, &wheel);
    pl::QtHost::ProcessEvents();
    EXPECT_GT(View()->GetFirstVisibleRow(), 0);
    EXPECT_FALSE(tip->IsShown());

    const Posizione cell(2, View()->GetFirstVisibleColumn() + 1);
    ClickCell(cell);
    EXPECT_EQ(Cursor(), cell);
}
