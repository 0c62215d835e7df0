// Painting on the Qt host (offscreen): a paint draws only what it updates, and a DC held on a
// window never keeps the window from painting or from moving its pixels.
#include "platform/qt/qthost.h"

#include "platform/frame.h"
#include "platform/qt/qtwinhost.h"
#include "support/qtenvironment.h"
#include "support/qtpaintcounter.h"
#include "support/qtwarnings.h"

#include <gtest/gtest.h>

#include <memory>

#include <QWidget>

namespace {

const pl::TColor kWhite(255, 255, 255), kRed(200, 30, 30), kBlue(20, 40, 220), kGreen(10, 160, 40);

// Fills its whole client area in the colour of the moment, with the clip set to that area
// first, as the grid clips each of its regions.
class Canvas : public pl::TWindow {
public:
    explicit Canvas(pl::TWindow* parent) : pl::TWindow(parent) {
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 120;
        Attr.H = 80;
    }
    void Paint(pl::TDC& dc, bool, pl::TRect&) override {
        ++paints;
        pl::ScopedClip clip(dc, GetClientRect());
        clipBox = dc.GetClipBox();
        dc.FillRect(GetClientRect(), pl::TBrush(colour));
    }
    pl::TColor colour = kWhite;
    int paints = 0;
    pl::TRect clipBox;
};

class PaintOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        frame.Attr.W = 300;
        frame.Attr.H = 200;
        canvas = new Canvas(&frame);  // the frame owns it
        ASSERT_TRUE(frame.Create());
        frame.Show(pl::SW_SHOWNORMAL);
        pl::QtHost::ProcessEvents();
        canvas->Invalidate(true);
        canvas->UpdateWindow();
        ASSERT_EQ(Pixel(5, 5), kWhite);
    }
    void TearDown() override { frame.Destroy(); }
    pl::TColor Pixel(int x, int y) { return canvas->GetDC()->GetPixel(x, y); }

    pl::TFrameWindow frame{nullptr, "Paint"};
    Canvas* canvas = nullptr;
};

TEST_F(PaintOnQt, APaintDrawsOnlyItsUpdateWhateverClipItSelects) {
    canvas->colour = kRed;
    canvas->InvalidateRect(pl::TRect(10, 10, 20, 20), true);
    canvas->UpdateWindow();
    EXPECT_EQ(canvas->clipBox, pl::TRect(10, 10, 20, 20));
    EXPECT_EQ(Pixel(10, 10), kRed);
    EXPECT_EQ(Pixel(19, 19), kRed);
    for (const pl::TPoint p :
         {pl::TPoint(9, 15), pl::TPoint(20, 15), pl::TPoint(15, 9), pl::TPoint(15, 20)})
        EXPECT_EQ(Pixel(p.x, p.y), kWhite) << p.x << "," << p.y;
}

TEST_F(PaintOnQt, AWindowPaintsAndScrollsWhileADcOnItIsHeld) {
    QtWarnings warnings;
    const int before = canvas->paints;
    {
        std::unique_ptr<pl::TDC> held = canvas->GetDC();
        held->FillRect(pl::TRect(0, 0, 4, 4), pl::TBrush(kGreen));
        canvas->colour = kBlue;
        canvas->InvalidateRect(pl::TRect(50, 0, 120, 80), true);
        canvas->UpdateWindow();
        EXPECT_EQ(canvas->paints, before + 1);
        EXPECT_EQ(held->GetPixel(60, 10), kBlue);  // the paint reached the image
        // The held DC draws on, and its own clip still holds after the paint's.
        const pl::TRect left(0, 0, 30, 80);
        held->SelectClipRect(&left);
        held->FillRect(pl::TRect(20, 20, 40, 30), pl::TBrush(kRed));
        EXPECT_EQ(held->GetPixel(25, 25), kRed);
        EXPECT_EQ(held->GetPixel(35, 25), kWhite);
        {
            std::unique_ptr<pl::TDC> second = canvas->GetDC();
            second->FillRect(pl::TRect(0, 70, 4, 74), pl::TBrush(kRed));
        }
        EXPECT_EQ(held->GetPixel(1, 71), kRed);
        canvas->ScrollWindow(0, 10, pl::TRect(0, 0, 40, 80));
        EXPECT_EQ(held->GetPixel(1, 11), kGreen);  // moved down with the area
    }
    EXPECT_EQ(Pixel(1, 11), kGreen);
    EXPECT_TRUE(warnings.Messages().empty()) << warnings.Messages().front();
}

// The host's own clock stands still unless a test moves it.
u32 g_ticks = 5000;
u32 TestTicks() { return g_ticks; }

class FlushOnQt : public PaintOnQt {
protected:
    void SetUp() override {
        pl::SetTickCountSource(&TestTicks);
        PaintOnQt::SetUp();
        widget = pl::qt::QtWinHost::WidgetOf(*canvas);
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override {
        PaintOnQt::TearDown();
        pl::SetTickCountSource(nullptr);
    }
    void Draw(pl::TColor c) { canvas->GetDC()->FillRect(pl::TRect(0, 0, 8, 8), pl::TBrush(c)); }
    QWidget* widget = nullptr;
};

TEST_F(FlushOnQt, ADcThatOnlyMeasuresOrReadsPutsNothingOnScreen) {
    g_ticks += 1000;
    QtPaintCounter paints(widget);
    {
        std::unique_ptr<pl::TDC> dc = canvas->GetDC();
        pl::TTextMetric tm;
        dc->GetTextMetrics(tm);
        EXPECT_GT(dc->GetTextExtent("Wait").cx, 0);
        EXPECT_EQ(dc->GetPixel(5, 5), kWhite);
    }
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(paints.Count(), 0);
    Draw(kRed);
    EXPECT_EQ(paints.Count(), 1);  // at once: nothing reached the screen for long
}

TEST_F(FlushOnQt, DrawingsWithinTheIntervalGoTogetherWithTheNextOneAfterIt) {
    g_ticks += 1000;
    QtPaintCounter paints(widget);
    Draw(kRed);
    EXPECT_EQ(paints.Count(), 1);
    for (int i = 0; i < 50; ++i) Draw(i % 2 == 0 ? kBlue : kGreen);
    g_ticks += 39;
    Draw(kRed);
    EXPECT_EQ(paints.Count(), 1);
    g_ticks += 1;
    Draw(kBlue);
    EXPECT_EQ(paints.Count(), 2);
    // Held back, then delivered by the loop's next turn.
    Draw(kGreen);
    EXPECT_EQ(paints.Count(), 2);
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(paints.Count(), 3);
}

}  // namespace
