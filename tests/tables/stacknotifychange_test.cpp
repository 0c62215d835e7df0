#include "tables/stacknotifychange.h"

#include "base/dlgavvisamessaggi.h"
#include "support/engineglobals.h"
#include "support/scriptedui.h"
#include "support/tablemsglinks.h"
#include "tables/keldataunit.h"

#include <gtest/gtest.h>

namespace {

class StackNotifyChangeTest : public ::testing::Test {
protected:
    StackNotifyChangeTest() : links(g.msg) {
        t.SetName("Transactions");
        u.SetName("Accounts");
    }
    ScriptedUi ui;
    EngineGlobals g;
    TableMsgLinks links;
    KelDataUnit t{nullptr, 103};
    KelDataUnit u{nullptr, 100};
};

TEST_F(StackNotifyChangeTest, TheSameCellInAnotherPhaseIsADifferentChange) {
    EXPECT_TRUE(g.guard.Push(&t, 3, 12, 1));
    EXPECT_TRUE(g.guard.Push(&t, 3, 12, 0));
    EXPECT_TRUE(g.guard.Push(&u, 3, 12, 0));
    EXPECT_EQ(g.guard.GetDepth(), 3);
    EXPECT_TRUE(g.guard.Pop());
    EXPECT_TRUE(g.guard.Pop());
    EXPECT_TRUE(g.guard.Pop());
    EXPECT_EQ(g.msg.GetMessageCount(), 0);
}

TEST_F(StackNotifyChangeTest, RecurrenceIsRefusedAndReportedOnceAtTheOutermostPop) {
    g.msg.SetShowDialogs(false);  // the report switches the dialog on again
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);

    ASSERT_TRUE(g.guard.Push(&t, 3, 12, 1));
    ASSERT_TRUE(g.guard.Push(&u, 0, 5, 1));
    EXPECT_FALSE(g.guard.Push(&t, 3, 12, 1));
    EXPECT_EQ(g.guard.GetDepth(), 2);
    EXPECT_TRUE(g.guard.HasRecurred());

    EXPECT_FALSE(g.guard.Pop());
    EXPECT_EQ(g.msg.GetMessageCount(), 0);
    EXPECT_FALSE(g.guard.Pop());
    ASSERT_EQ(g.msg.GetMessageCount(), 1);
    EXPECT_STREQ(g.msg.GetLast().CStr(),
                 "[Transactions : Row 4,Column 13] Infinite recurrence: impossible to continue");
    EXPECT_EQ(g.msg.GetMessage(0)->unit, &t);
    EXPECT_EQ(ui.host.Dialogs().size(), 1u);

    // The guard is idle again: the next chain runs clean.
    EXPECT_FALSE(g.guard.HasRecurred());
    EXPECT_TRUE(g.guard.Push(&t, 3, 12, 1));
    EXPECT_TRUE(g.guard.Pop());
    EXPECT_EQ(g.msg.GetMessageCount(), 1);
}

TEST_F(StackNotifyChangeTest, TheThirtyNinthPushIsRefusedWithoutAMessage) {
    for (int i = 0; i < 38; ++i) ASSERT_TRUE(g.guard.Push(&t, i, 1, 1)) << i;
    EXPECT_FALSE(g.guard.Push(&t, 38, 1, 1));
    EXPECT_FALSE(g.guard.HasRecurred());
    for (int i = 0; i < 38; ++i) EXPECT_TRUE(g.guard.Pop()) << i;
    EXPECT_EQ(g.guard.GetDepth(), 0);
    EXPECT_EQ(g.msg.GetMessageCount(), 0);
}

TEST_F(StackNotifyChangeTest, PopOnAnIdleGuardAnswersTrue) {
    EXPECT_TRUE(g.guard.Pop());
    EXPECT_EQ(g.guard.GetDepth(), 0);
}

TEST(Posizione, EqualWhenRowAndColumnAre) {
    EXPECT_EQ(Posizione(-1, -1), Posizione());
    EXPECT_NE(Posizione(1, 2), Posizione(2, 1));
    Posizione p;
    EXPECT_EQ(p.Set(4, 7), Posizione(4, 7));
    EXPECT_EQ(p.GetRow(), 4);
    EXPECT_EQ(p.GetColumn(), 7);
}

}  // namespace
