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
