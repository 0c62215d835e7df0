#include "shell/statusbarprogress.h"

#include "base/waittool.h"
#include "platform/gadgets.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"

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
    // A label that leaves less than a third: the bar takes what is left.
    display.ResetLayout();
    display.Draw("Twelve chars", 0, 100);  // bar at 5 + 72 + 5 = 82 of 100
    EXPECT_EQ(display.GetBarWidth(), 18);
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

TEST_F(StatusBarProgressTest, SectionsBeginningAndEndingLayTheBarOutAgain) {
    WaitTool tool(&display);
    ScopedInstall<WaitTool> installed(&tool);
    {
        WaitToolAccess outer(100, 3150);  // "Messages"
        tool.SetPosition(50);
        EXPECT_EQ(display.GetBarRect().left, 5 + 8 * kCharWidth + 5);
        EXPECT_EQ(display.GetLastFill(), 100);
        {
            WaitToolAccess inner(50);
            EXPECT_EQ(display.GetBarRect(), pl::TRect());
            tool.SetPosition(75);
            EXPECT_EQ(display.GetLastFill(), 100);  // 200 * 75 / 150
        }
        EXPECT_EQ(display.GetBarRect(), pl::TRect());
        EXPECT_EQ(display.GetLastFill(), -1);
    }
    EXPECT_EQ(tool.GetNesting(), 0);
    EXPECT_EQ(display.GetBarRect(), pl::TRect());
}

TEST(StatusBarProgressWithoutBar, CountsWithoutDrawing) {
    StatusBarProgress display(nullptr);
    display.Draw("Load", 5, 10);
    EXPECT_EQ(display.GetBarRect(), pl::TRect());
    display.Clear();
}
