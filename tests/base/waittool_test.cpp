#include "base/waittool.h"

#include "base/loadresstring.h"
#include "platform/res.h"
#include "support/programstrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingDisplay : public WaitToolDisplay {
public:
    void Draw(const CStringA& text, int position, int total) override {
        drawn.push_back({position, total});
        label = text.HasText() ? text.CStr() : "";
    }
    void Clear() override { ++clears; }
    void ResetLayout() override { ++resets; }
    struct Frame {
        int position, total;
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> drawn;
    std::string label;
    int clears = 0;
    int resets = 0;
};

// Installs a fresh indicator for one test and puts the previous one back.
class WaitToolTest : public ::testing::Test {
protected:
    WaitToolTest() : tool(&display), previous(SetWaitTool(&tool)) {}
    ~WaitToolTest() override { SetWaitTool(previous); }
    RecordingDisplay display;
    WaitTool tool;
    WaitTool* previous;
};

TEST_F(WaitToolTest, StepsDrawOnlyAtMultiplesOfFifteen) {
    WaitToolAccess section(40);
    for (int i = 0; i < 31; ++i) tool.Step(1);
    EXPECT_EQ(display.drawn, (std::vector<RecordingDisplay::Frame>{{15, 40}, {30, 40}}));
    tool.Step(14);
    EXPECT_EQ(display.drawn.back(), (RecordingDisplay::Frame{45, 40}));
    tool.SetPosition(2);
    EXPECT_EQ(display.drawn.back(), (RecordingDisplay::Frame{2, 40}));
}

TEST_F(WaitToolTest, NestedSectionsAddTheirTotalsAndTheLastEndClears) {
    {
        WaitToolAccess outer(10);
        tool.Step(3);
        {
            WaitToolAccess inner(5);
            EXPECT_EQ(tool.GetNesting(), 2);
            EXPECT_EQ(tool.GetTotal(), 15);
        }
        EXPECT_EQ(tool.GetNesting(), 1);
        EXPECT_EQ(tool.GetPosition(), 3);
        EXPECT_EQ(display.clears, 0);
    }
    EXPECT_EQ(tool.GetNesting(), 0);
    EXPECT_EQ(tool.GetTotal(), 0);
    EXPECT_EQ(tool.GetPosition(), 0);
    EXPECT_EQ(display.clears, 1);
}

TEST_F(WaitToolTest, EndingASectionEarlyEndsItOnce) {
    WaitToolAccess outer(10);
    {
        WaitToolAccess inner(5);
        inner.End();
        EXPECT_EQ(tool.GetNesting(), 1);
    }
    // The inner destructor must not close the outer section.
    EXPECT_EQ(tool.GetNesting(), 1);
}

TEST_F(WaitToolTest, TheLabelIsTheStringTableTextAndGoesWithTheLastSection) {
    ProgramStrings strings;
    {
        WaitToolAccess section(15, 3145);
        tool.Step(15);
        EXPECT_EQ(display.label, "Please wait");
        WaitToolAccess inner(15);  // no label: the running one stays
        tool.SetPosition(3);
        EXPECT_EQ(display.label, "Please wait");
    }
    EXPECT_FALSE(tool.GetLabel().HasText());
}

TEST_F(WaitToolTest, StopClosesEverySection) {
    WaitToolAccess a(10), b(10);
    tool.Step(5);
    tool.Stop();
    EXPECT_EQ(tool.GetNesting(), 0);
    EXPECT_EQ(tool.GetTotal(), 0);
    EXPECT_EQ(tool.GetPosition(), 0);
    EXPECT_EQ(display.clears, 1);
}

TEST(WaitToolAccess, DoesNothingWithoutAnIndicator) {
    WaitTool* previous = SetWaitTool(nullptr);
    {
        WaitToolAccess section(10);
        section.End();
    }
    EXPECT_EQ(GetWaitTool(), nullptr);
    EXPECT_EQ(WaitTool::Get(), nullptr);
    SetWaitTool(previous);
}

}  // namespace

TEST_F(WaitToolTest, EveryBeginAndEveryEndLaysTheBarOutAfresh) {
    {
        WaitToolAccess outer(10);
        EXPECT_EQ(display.resets, 1);
        {
            WaitToolAccess inner(5);
            EXPECT_EQ(display.resets, 2);
        }
        EXPECT_EQ(display.resets, 3);  // an inner end keeps the section but not the layout
        EXPECT_EQ(display.clears, 0);
    }
    EXPECT_EQ(display.resets, 4);
    EXPECT_EQ(display.clears, 1);
}
