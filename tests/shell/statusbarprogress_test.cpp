#include "shell/statusbarprogress.h"

#include "base/waittool.h"
#include "platform/gadgets.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A status bar 600 x 20 in a window of its own. Its font is 12 pixels high on the headless
// screen: lines 14 high, characters 6 wide.
class StatusBarProgressTest : public ::testing::Test {
protected:
    StatusBarProgressTest() {
        frame.Create();
        frame.MoveWindow(pl::TRect(0, 0, 800, 100));
        bar->Create();
        bar->MoveWindow(pl::TRect(0, 0, kWidth, 20));
    }
    pl::TColor At(int x, int y) { return host.ImageOf(*bar)->At(x, y); }

    static constexpr int kWidth = 600;
    static constexpr int kCharWidth = 6;
    pl::HeadlessWinHost host;
    ProgramStrings strings;
    pl::TWindow frame{nullptr, "frame"};
    pl::TStatusBar* bar = new pl::TStatusBar(&frame, pl::TGadget::Border::Recessed, 0);
    StatusBarProgress display{bar};
};

}  // namespace

TEST_F(StatusBarProgressTest, TheLabelStandsAtFiveAndTheBarAThirdWideBesideIt) {
    display.Draw("Loading", 0, 100);
    const int labelWidth = 7 * kCharWidth;
    EXPECT_EQ(display.GetBarRect(),
              pl::TRect(5 + labelWidth + 5, 3, 5 + labelWidth + 5 + kWidth / 3, 17));
    EXPECT_EQ(display.GetBarWidth(), kWidth / 3);
    EXPECT_EQ(display.GetLastFill(), -1);                     // nothing to fill at 0
    EXPECT_EQ(At(6, 8), pl::GetSysColor(pl::COLOR_BTNTEXT));  // the label's first letter
    EXPECT_EQ(At(4, 8), pl::GetSysColor(pl::COLOR_BTNFACE));
    EXPECT_EQ(At(display.GetBarRect().left, 8), pl::TColor::Black);  // the outline
}

TEST_F(StatusBarProgressTest, ALabelWiderThanTheBarLeavesNoRoomForTheBar) {
    bar->MoveWindow(pl::TRect(0, 0, 100, 20));
    display.Draw("A label far wider than the status bar", 50, 100);
    EXPECT_EQ(display.GetBarWidth(), 0);
    EXPECT_EQ(display.GetLastFill(), -1);
    // A label that leaves less than a third: the bar takes what is left of the message pane,
    // whose border stands at 98 of the 100.
    display.ResetLayout();
    display.Draw("Twelve chars", 0, 100);  // bar at 5 + 72 + 5 = 82
    EXPECT_EQ(display.GetBarWidth(), 15);
}

TEST_F(StatusBarProgressTest, TheFillIsTruncatedNeverPastFullAndNeverShrinks) {
    display.Draw("Load", 1, 3);
    const pl::TRect r = display.GetBarRect();
    EXPECT_EQ(display.GetLastFill(), 66);  // 200 / 3, truncated
    const pl::TColor fill = pl::GetSysColor(pl::COLOR_ACTIVECAPTION);
    EXPECT_EQ(At(r.left + 65, r.top + 5), fill);
    EXPECT_NE(At(r.left + 66, r.top + 5), fill);
    display.Draw("Load", 500, 100);
    EXPECT_EQ(display.GetLastFill(), 200);
    EXPECT_EQ(At(r.left + 199, r.top + 5), fill);
    EXPECT_NE(At(r.right, r.top + 5), fill);
    display.Draw("Load", 10, 100);  // smaller: painted over, the wider fill stays
    EXPECT_EQ(display.GetLastFill(), 20);
    EXPECT_EQ(At(r.left + 150, r.top + 5), fill);
    display.Draw("Load", -5, 100);
    EXPECT_EQ(display.GetLastFill(), 0);
}

// A section beginning or ending inside a job lays the bar out afresh at the next drawing; until
// then the bar stays as it was. The job's end takes it away.
TEST_F(StatusBarProgressTest, SectionsBeginningAndEndingLayTheBarOutAgain) {
    WaitTool tool(&display);
    ScopedInstall<WaitTool> installed(&tool);
    {
        WaitToolAccess outer(100, 3150);  // "Messages"
        tool.SetPosition(50);
        const pl::TRect laid = display.GetBarRect();
        EXPECT_EQ(laid.left, 5 + 8 * kCharWidth + 5);
        EXPECT_EQ(display.GetLastFill(), 100);
        {
            WaitToolAccess inner(50);
            EXPECT_EQ(display.GetBarRect(), laid);
            tool.SetLabel("Longer label");
            tool.SetPosition(75);
            EXPECT_EQ(display.GetBarRect().left, 5 + 12 * kCharWidth + 5);
            // The half shown stays, and a quarter of the rest is done: 200 * 5 / 8.
            EXPECT_EQ(display.GetLastFill(), 125);
        }
        EXPECT_EQ(display.GetLastFill(), 125);
    }
    EXPECT_EQ(tool.GetNesting(), 0);
    EXPECT_EQ(display.GetBarRect(), pl::TRect());
    EXPECT_EQ(display.GetLastFill(), -1);
}

namespace {

// The main window's status bar: the row counter in the message pane, two small panes at the
// right, and the progress drawn into it by sections of the application's indicator.
class PanedStatusBarTest : public ::testing::Test {
protected:
    PanedStatusBarTest() {
        frame.Create();
        frame.MoveWindow(pl::TRect(0, 0, 800, 100));
        bar->Create();
        bar->MoveWindow(pl::TRect(0, 0, 600, 20));
        frame.Show(pl::SW_SHOW);
        bar->SetText("1/500");
    }
    // The bar as the screen shows it.
    std::vector<pl::u32> Shown() { return host.ImageOf(*bar)->pixels; }
    pl::TRect Message() const {
        return bar->GadgetWithId(pl::TStatusBar::IDG_MESSAGE)->GetBounds();
    }
    // Pixels of the two images that differ outside the rectangle.
    int DifferOutside(const std::vector<pl::u32>& a, const std::vector<pl::u32>& b,
                      const pl::TRect& inside) const {
        const int width = bar->GetClientRect().Width();
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const pl::TPoint p(static_cast<int>(i) % width, static_cast<int>(i) / width);
            n += !inside.Contains(p) && a[i] != b[i] ? 1 : 0;
        }
        return n;
    }

    static constexpr int kLabel = 3150;  // "Messages"
    pl::HeadlessWinHost host;
    ProgramStrings strings;
    pl::TWindow frame{nullptr, "frame"};
    pl::TStatusBar* bar = new pl::TStatusBar(&frame, pl::TGadget::Border::Recessed,
                                             pl::TStatusBar::CapsLock | pl::TStatusBar::NumLock);
    StatusBarProgress display{bar};
    WaitTool tool{&display};
    ScopedInstall<WaitTool> installed{&tool};
};

}  // namespace

TEST_F(PanedStatusBarTest, TheProgressPaintsOnlyInsideTheMessagePane) {
    const std::vector<pl::u32> idle = Shown();
    ASSERT_GT(std::count(idle.begin(), idle.end(), pl::GetSysColor(pl::COLOR_BTNTEXT).Value()), 0)
        << "the row counter is not shown";
    {
        WaitToolAccess section(100, kLabel);
        tool.SetPosition(50);
        const pl::TRect area = display.GetArea();
        EXPECT_EQ(area, pl::TRect(Message().left + 1, Message().top + 1, Message().right - 1,
                                  Message().bottom - 1));
        EXPECT_EQ(DifferOutside(Shown(), idle, area), 0) << "the panes beside it were painted";
        EXPECT_EQ(host.ImageOf(*bar)->At(display.GetBarRect().left, 10), pl::TColor::Black);
    }
    EXPECT_EQ(Shown(), idle) << "the row counter did not come back";
}

// A phase that begins before the bar gave itself back after the last one, as the account card
// does, must not lose its label and outline to that late repaint, nor leave its fill bare.
TEST_F(PanedStatusBarTest, ARepaintOfTheBarPaintsTheProgressWhole) {
    Shown();  // the row counter painted: nothing waits to be painted when the first begins
    std::vector<pl::u32> whole;
    {
        WaitToolAccess first(100, kLabel);
        tool.SetPosition(50);
        whole = Shown();
    }
    {
        WaitToolAccess second(100, kLabel);
        tool.SetPosition(20);
        const pl::TRect r = display.GetBarRect();
        const pl::TRect inside(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        // The repaint the first phase's end asked for comes now, over the second phase.
        EXPECT_EQ(DifferOutside(Shown(), whole, inside), 0) << "the label or the outline was lost";
        tool.SetPosition(50);
        EXPECT_EQ(Shown(), whole);
        bar->Invalidate();
        EXPECT_EQ(Shown(), whole);
    }
    // Panes that move take the progress away: nothing until the next drawing lays it out in
    // the new place.
    WaitToolAccess third(100, kLabel);
    tool.SetPosition(50);
    bar->MoveWindow(pl::TRect(0, 0, 300, 20));
    const std::vector<pl::u32> moved = Shown();
    EXPECT_EQ(display.GetBarRect(), pl::TRect());
    EXPECT_EQ(
        std::count(moved.begin(), moved.end(), pl::GetSysColor(pl::COLOR_ACTIVECAPTION).Value()),
        0);
    tool.SetPosition(60);
    EXPECT_EQ(display.GetBarWidth(), 100);
    EXPECT_EQ(host.ImageOf(*bar)->At(display.GetBarRect().left, 10), pl::TColor::Black);
}

// A repaint of the status bar between two phases of a job, before the next phase draws,
// shows the job's bar as it stood, never the message pane without it.
TEST_F(PanedStatusBarTest, ARepaintBetweenTwoPhasesOfAJobKeepsItsBar) {
    Shown();
    WaitToolAccess job(0, kLabel);
    std::vector<pl::u32> shown;
    {
        WaitToolAccess first(100);
        tool.SetPosition(50);
        shown = Shown();
    }
    for (int n : {1, 2}) {
        WaitToolAccess next(100);  // the second begins, the first ended before it
        bar->Invalidate();
        EXPECT_EQ(Shown(), shown) << "phase " << n;
        tool.SetPosition(tool.GetPosition() + 50);
        shown = Shown();
    }
}

TEST(StatusBarProgressWithoutBar, CountsWithoutDrawing) {
    StatusBarProgress display(nullptr);
    display.Draw("Load", 5, 10);
    EXPECT_EQ(display.GetBarRect(), pl::TRect());
    display.Clear();
}
