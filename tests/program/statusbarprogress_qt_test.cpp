// The progress bar of the main window on the Qt host (offscreen): a job that steps every row
// must not put every drawing on the screen, yet the bar moves during the job and its last
// state is never lost. The clock is the test's, so nothing here waits or times.
#include "platform/qt/qthost.h"

#include "base/waittool.h"
#include "platform/core.h"
#include "platform/gadgets.h"
#include "platform/qt/qtwinhost.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/qtpaintcounter.h"
#include "support/startedprogram.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr int kLoadingLabel = 3113;
constexpr int kPreparingLabel = 3130;

u32 g_ticks = 1000;
u32 TestTicks() { return g_ticks; }

// The clock the host reads while the object lives.
struct FixedClock {
    FixedClock() { pl::SetTickCountSource(&TestTicks); }
    ~FixedClock() { pl::SetTickCountSource(nullptr); }
    void Advance(u32 ms) { g_ticks += ms; }
};

class ProgressOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.WriteStartedBefore());
        ASSERT_TRUE(StartProgram(app));
        bar = GetFrame()->GetStatusBar();
        ASSERT_NE(bar, nullptr);
        widget = pl::qt::QtWinHost::WidgetOf(*bar);
        ASSERT_NE(widget, nullptr);
        tool = GetWaitTool();
        ASSERT_NE(tool, nullptr);
        pl::QtHost::ProcessEvents();
    }
    void TearDown() override { CloseProgram(); }

    // The middle row of the status bar: as the screen shows it, and as the program's image
    // of the bar holds it.
    QImage ScreenRow() const {
        QWidget* top = widget->window();
        const QPoint at = widget->mapTo(top, QPoint(0, widget->height() / 2));
        return widget->screen()
            ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), 1)
            .toImage();
    }
    // The whole status bar as the screen shows it.
    QImage Screen() const {
        QWidget* top = widget->window();
        const QPoint at = widget->mapTo(top, QPoint(0, 0));
        return widget->screen()
            ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
            .toImage();
    }
    int ShownFill() const {
        const QImage row = ScreenRow();
        const pl::TColor fill = pl::GetSysColor(pl::COLOR_ACTIVECAPTION);
        int n = 0;
        for (int x = 0; x < row.width(); ++x) {
            const QRgb p = row.pixel(x, 0);
            if (qRed(p) == fill.Red() && qGreen(p) == fill.Green() && qBlue(p) == fill.Blue()) ++n;
        }
        return n;
    }
    int DrawnFill() {
        const pl::TColor fill = pl::GetSysColor(pl::COLOR_ACTIVECAPTION);
        std::unique_ptr<pl::TDC> dc = bar->GetDC();
        int n = 0;
        for (int x = 0; x < widget->width(); ++x)
            n += dc->GetPixel(x, widget->height() / 2) == fill ? 1 : 0;
        return n;
    }

    // Pixels of the two images that differ outside the rectangle.
    static int DifferOutside(const QImage& a, const QImage& b, const pl::TRect& inside) {
        int n = 0;
        for (int y = 0; y < a.height() && y < b.height(); ++y)
            for (int x = 0; x < a.width() && x < b.width(); ++x)
                n += !inside.Contains(pl::TPoint(x, y)) && a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return n;
    }
    static bool Is(QRgb p, pl::TColor c) {
        return qRed(p) == c.Red() && qGreen(p) == c.Green() && qBlue(p) == c.Blue();
    }

    FixedClock clock;
    ConfigFolder config;
    ProgramStrings strings;
    Vt2App app;
    pl::TStatusBar* bar = nullptr;
    QWidget* widget = nullptr;
    WaitTool* tool = nullptr;
};

}  // namespace

TEST_F(ProgressOnQt, ATightLoopOfDrawsReachesTheScreenAtABoundedRateAndItsLastStateAfter) {
    QtPaintCounter paints(widget);
    {
        WaitToolAccess section(30'000, kLoadingLabel);
        // 200 ms of the clock over the loop, 40 ms at least between two flushes: 5 and the first.
        for (int i = 1; i <= 30'000; ++i) {
            tool->Step(1);
            if (i % 1'500 == 0 && i < 30'000) clock.Advance(10);
        }
        EXPECT_LE(paints.Count(), 6);
        EXPECT_GE(paints.Count(), 3) << "the bar did not move during the job";
        EXPECT_GT(DrawnFill(), 20);
        EXPECT_LT(ShownFill(), DrawnFill()) << "the last drawings came within the interval";

        // The next turn of the loop shows what was held back.
        pl::QtHost::ProcessEvents();
        EXPECT_EQ(ShownFill(), DrawnFill());
    }
    // The section's end gives the status bar back its own contents.
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(ShownFill(), 0);
}

TEST_F(ProgressOnQt, ADrawingThatChangesNoPixelPutsNothingOnScreen) {
    WaitToolAccess section(1'000'000, kLoadingLabel);
    tool->SetPosition(0);  // lays the label and the empty bar out
    pl::QtHost::ProcessEvents();
    QtPaintCounter paints(widget);
    // A million rows leave the fill under one pixel for the first thousands: the clock runs
    // on, so only a change could reach the screen.
    for (int i = 0; i < 150; ++i) {
        clock.Advance(100);
        tool->Step(15);
    }
    EXPECT_EQ(paints.Count(), 0);
    clock.Advance(100);
    tool->SetPosition(500'000);
    EXPECT_EQ(paints.Count(), 1);
    EXPECT_EQ(ShownFill(), DrawnFill());
    EXPECT_GT(ShownFill(), 0);
}

// The account card shows one phase after another: the first one's end asks the status bar to
// repaint its own contents, and that repaint comes while the next phase is already drawn.
TEST_F(ProgressOnQt, ThePhaseAfterAnotherShowsItsLabelAndFrameAndLeavesThePanesBeside) {
    StatusBarProgress* progress = GetFrame()->GetProgress();
    ASSERT_NE(progress, nullptr);
    bar->SetText("1/500");
    pl::QtHost::ProcessEvents();
    const QImage idle = Screen();
    QImage first;
    pl::TRect area, r;
    {
        WaitToolAccess section(100, kPreparingLabel);
        clock.Advance(100);
        tool->SetPosition(50);
        first = Screen();
        area = progress->GetArea();
        r = progress->GetBarRect();
    }
    EXPECT_EQ(DifferOutside(first, idle, area), 0) << "the panes beside the progress were painted";
    EXPECT_TRUE(Is(first.pixel(r.left, r.top + r.Height() / 2), pl::TColor::Black)) << "no frame";
    int fill = 0, ink = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            if (Is(p, pl::GetSysColor(pl::COLOR_ACTIVECAPTION))) {
                ++fill;
                EXPECT_TRUE(x > r.left && x < r.right - 1 && y > r.top && y < r.bottom - 1)
                    << "fill outside the frame at " << x << "," << y;
            }
            if (x < r.left && Is(p, pl::GetSysColor(pl::COLOR_BTNTEXT))) ++ink;
        }
    EXPECT_GT(fill, 0);
    EXPECT_GT(ink, 0) << "no label";
    {
        WaitToolAccess section(100, kPreparingLabel);
        clock.Advance(100);
        tool->SetPosition(20);
        clock.Advance(100);
        tool->SetPosition(50);
        EXPECT_TRUE(Screen() == first) << "the second phase does not show as the first did";
    }
    // The last phase's end gives the bar back: the row counter, no fill.
    pl::QtHost::ProcessEvents();
    EXPECT_TRUE(Screen() == idle);
}

// Between two phases of one job the status bar may repaint before the next phase draws: the
// screen still shows the job's label and its bar as it stood, never the pane without them.
TEST_F(ProgressOnQt, ARepaintBetweenTwoPhasesOfAJobShowsItsBarAsItStood) {
    bar->SetText("1/500");
    pl::QtHost::ProcessEvents();
    const QImage idle = Screen();
    WaitToolAccess job(0, kPreparingLabel);
    QImage shown;
    {
        WaitToolAccess first(100);
        clock.Advance(100);
        tool->SetPosition(50);
        pl::QtHost::ProcessEvents();
        shown = Screen();
    }
    ASSERT_GT(ShownFill(), 0);
    WaitToolAccess second(100);
    bar->Invalidate();
    clock.Advance(100);
    pl::QtHost::ProcessEvents();
    EXPECT_FALSE(Screen() == idle) << "the bar blinked out";
    EXPECT_TRUE(Screen() == shown);
}
