#include "base/waittool.h"

#include "base/loadresstring.h"
#include "platform/res.h"
#include "support/programstrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
    tool.SetPosition(20);
    EXPECT_EQ(display.drawn.size(), 4u);  // set, not stepped: drawn at once
}

namespace {

constexpr int kWhole = static_cast<int>(WaitTool::kWhole);

double ShareOf(const RecordingDisplay::Frame& f) {
    return f.total > 0 ? std::min(1.0, static_cast<double>(f.position) / f.total) : 0;
}

// Where the drawings went back, empty when they only moved forward.
std::string Backwards(const std::vector<RecordingDisplay::Frame>& drawn) {
    std::string back;
    for (std::size_t i = 1; i < drawn.size(); ++i)
        if (ShareOf(drawn[i]) < ShareOf(drawn[i - 1]))
            back += std::to_string(ShareOf(drawn[i - 1])) + " > " +
                    std::to_string(ShareOf(drawn[i])) + "; ";
    return back;
}

}  // namespace

// Whatever the sections of a job do to the counts, the bar of one job never goes back and is
// full when the job ends.
TEST_F(WaitToolTest, AJobIsOneBarThatOnlyMovesForward) {
    struct Case {
        const char* name;
        void (*run)(WaitTool&);
    };
    const Case cases[] = {
        {"phases one after the other",
         [](WaitTool& t) {
             WaitToolAccess job(0, 3145);
             for (int phase = 0; phase < 3; ++phase) {
                 WaitToolAccess part(30 * (phase + 1));
                 for (int i = 0; i < 30 * (phase + 1); ++i) t.Step(1);
             }
         }},
        {"a total set smaller and a position set back",
         [](WaitTool& t) {
             WaitToolAccess job(90, 3145);
             t.SetPosition(60);
             {
                 WaitToolAccess part(20);
                 t.SetTotal(20);
                 t.SetPosition(0);
                 for (int i = 0; i < 45; ++i) t.Step(1);
                 t.SetTotal(40);
                 t.SetPosition(10);
             }
             t.Step(15);
         }},
        {"room kept and taken back",
         [](WaitTool& t) {
             WaitToolAccess job(0, 3145);
             t.Expect(100);
             {
                 WaitToolAccess part(30);
                 for (int i = 0; i < 30; ++i) t.Step(1);
             }
             t.Expect(0);
             WaitToolAccess last(60);
             for (int i = 0; i < 60; ++i) t.Step(1);
         }},
    };
    ProgramStrings strings;
    for (const Case& c : cases) {
        display.drawn.clear();
        display.clears = 0;
        c.run(tool);
        ASSERT_GE(display.drawn.size(), 3u) << c.name;
        EXPECT_EQ(Backwards(display.drawn), "") << c.name;
        EXPECT_EQ(ShareOf(display.drawn.front()), 0) << c.name;
        EXPECT_EQ(ShareOf(display.drawn.back()), 1) << c.name;
        EXPECT_EQ(display.clears, 1) << c.name;
        EXPECT_EQ(tool.GetNesting(), 0) << c.name;
    }
}

// Work a job expects keeps its room on the bar from the start: the sections that come later
// take their totals from it, and when it turns out smaller or larger the bar stays where it
// stands and the rest of it stands for the rest of the work.
TEST_F(WaitToolTest, ExpectedWorkKeepsItsRoomOnTheBar) {
    WaitToolAccess job(0);
    tool.Expect(30);
    EXPECT_EQ(tool.GetTotal(), 30);
    {
        WaitToolAccess first(10);
        EXPECT_EQ(tool.GetTotal(), 30);  // taken from the room kept
        EXPECT_EQ(tool.GetExpected(), 20);
        tool.SetPosition(10);
        EXPECT_EQ(display.drawn.back(), (RecordingDisplay::Frame{10, 30}));
    }
    tool.Expect(10);  // less than thought: the bar stays at a third
    EXPECT_EQ(tool.GetTotal(), 20);
    tool.Draw();
    const int third = (kWhole + 2) / 3;  // rounded up
    EXPECT_EQ(display.drawn.back(), (RecordingDisplay::Frame{third, kWhole}));
    WaitToolAccess second(10);
    EXPECT_EQ(tool.GetExpected(), 0);
    tool.Step(5);
    tool.Draw();
    EXPECT_EQ(display.drawn.back(),
              (RecordingDisplay::Frame{third + (kWhole - third) / 2, kWhole}));
    tool.Step(5);
    tool.Draw();
    EXPECT_EQ(display.drawn.back(), (RecordingDisplay::Frame{kWhole, kWhole}));
}

// A job that names itself shows at once, before its first step; its end shows it full.
TEST_F(WaitToolTest, ANamedJobShowsAtOnceAndEndsFull) {
    ProgramStrings strings;
    {
        WaitToolAccess job(100, 3145);
        ASSERT_EQ(display.drawn.size(), 1u);
        EXPECT_EQ(display.drawn.back(), (RecordingDisplay::Frame{0, 100}));
        EXPECT_EQ(display.label, "Please wait");
        tool.Step(30);
    }
    EXPECT_EQ(display.drawn.back(), (RecordingDisplay::Frame{100, 100}));  // plain counts, full
    // A job never drawn is not drawn at its end.
    display.drawn.clear();
    {
        WaitToolAccess unnamed(100);
        tool.Step(3);
    }
    EXPECT_TRUE(display.drawn.empty());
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

TEST_F(WaitToolTest, ABlockOfAJobLabelsTheBarOnlyWhenNothingNamesTheJob) {
    ProgramStrings strings;
    EXPECT_EQ(LabelIfNone(3146), 3146);
    {
        WaitToolAccess unnamed(10);
        EXPECT_EQ(LabelIfNone(3146), 3146);
    }
    WaitToolAccess job(10, 3145);
    EXPECT_EQ(LabelIfNone(3146), 0);
    WaitTool* mine = SetWaitTool(nullptr);
    EXPECT_EQ(LabelIfNone(3146), 3146);
    SetWaitTool(mine);
}

// A pass steps as its units go through, evenly, whatever their number; the last step waits for
// its end, and an estimate that falls short leaves the rest to it.
TEST_F(WaitToolTest, APassStepsInProportionToItsUnitsAndCompletesAtItsEnd) {
    struct Case {
        int steps;
        std::uint64_t units, done;
        int made;  // steps made once done units are through
    };
    const Case cases[] = {
        {10, 1000, 0, 0},
        {10, 1000, 99, 0},
        {10, 1000, 100, 1},
        {10, 1000, 550, 5},
        {10, 1000, 1000, 9},
        {10, 1000, 5000, 9},
        {3, 10, 4, 1},
        {3, 10, 7, 2},
        {1, 10, 10, 0},
        {4, 0, 0, 3},
        {5, 1ull << 40, 1ull << 39, 2},
    };
    for (const Case& c : cases) {
        const int before = tool.GetPosition();
        PassataAvanzamento pass(&tool, c.steps, c.units);
        for (std::uint64_t d = 0; d <= c.done; d += 1 + c.done / 64) pass.At(d);
        pass.At(c.done);
        EXPECT_EQ(pass.Done(), c.made) << c.steps << " steps, " << c.done << " of " << c.units;
        EXPECT_EQ(tool.GetPosition() - before, c.made);
        pass.End();
        EXPECT_EQ(tool.GetPosition() - before, c.steps);
        pass.End();
        EXPECT_EQ(tool.GetPosition() - before, c.steps) << "ended twice";
    }
    // Counted alone without an indicator.
    PassataAvanzamento alone(nullptr, 4, 8);
    alone.At(8);
    EXPECT_EQ(alone.Done(), 3);
}
