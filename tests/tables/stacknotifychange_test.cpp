/*
 * Checks the guard that stops a chain of change notifications from running in circles. Push opens
 * a change, named by table, row, column and phase, and Pop closes the latest one. A change that is
 * already open is refused, but its message waits until the outermost Pop.
 */
#include "tables/stacknotifychange.h"

#include "base/dlgavvisamessaggi.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "support/scriptedui.h"
#include "support/tablemsglinks.h"
#include "tables/keldataunit.h"

#include <gtest/gtest.h>

namespace {

class StackNotifyChangeTest : public ::testing::Test {
protected:
    StackNotifyChangeTest() : links(*msgMgr) {
        t.SetName("Transactions");
        u.SetName("Accounts");
    }
    ScriptedUi ui;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    // links is built from *msgMgr, so msgMgr has to stay declared above it.
    TableMsgLinks links;
    KelDataUnit t{nullptr, 103};
    KelDataUnit u{nullptr, 100};
};

TEST_F(StackNotifyChangeTest, TheSameCellInAnotherPhaseIsADifferentChange) {
    EXPECT_TRUE(changeGuard->Push(&t, 3, 12, 1));
    EXPECT_TRUE(changeGuard->Push(&t, 3, 12, 0));
    EXPECT_TRUE(changeGuard->Push(&u, 3, 12, 0));
    EXPECT_EQ(changeGuard->GetDepth(), 3);
    EXPECT_TRUE(changeGuard->Pop());
    EXPECT_TRUE(changeGuard->Pop());
    EXPECT_TRUE(changeGuard->Pop());
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(StackNotifyChangeTest, RecurrenceIsRefusedAndReportedOnceAtTheOutermostPop) {
    msgMgr->SetShowDialogs(false);  // the report switches the dialog on again
    // The answer is queued beforehand because the dialog opens inside the last Pop.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);

    ASSERT_TRUE(changeGuard->Push(&t, 3, 12, 1));
    ASSERT_TRUE(changeGuard->Push(&u, 0, 5, 1));
    // The refused Push adds no level, so two Pops close the chain, not three.
    EXPECT_FALSE(changeGuard->Push(&t, 3, 12, 1));
    EXPECT_EQ(changeGuard->GetDepth(), 2);
    EXPECT_TRUE(changeGuard->HasRecurred());

    // Pop answers false once a recurrence is known, but with one level still open nothing is
    // reported yet.
    EXPECT_FALSE(changeGuard->Pop());
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
    EXPECT_FALSE(changeGuard->Pop());
    ASSERT_EQ(msgMgr->GetMessageCount(), 1);
    // Row 3 and column 12 count from 0 and are shown counted from 1.
    EXPECT_STREQ(msgMgr->GetLast().CStr(),
                 "[Transactions : Row 4,Column 13] Infinite recurrence: impossible to continue");
    EXPECT_EQ(msgMgr->GetMessage(0)->unit, &t);
    EXPECT_EQ(ui.host.Dialogs().size(), 1u);

    // The guard is idle again: the next chain runs clean.
    EXPECT_FALSE(changeGuard->HasRecurred());
    EXPECT_TRUE(changeGuard->Push(&t, 3, 12, 1));
    EXPECT_TRUE(changeGuard->Pop());
    EXPECT_EQ(msgMgr->GetMessageCount(), 1);
}

TEST_F(StackNotifyChangeTest, TheThirtyNinthPushIsRefusedWithoutAMessage) {
    for (int i = 0; i < 38; ++i) ASSERT_TRUE(changeGuard->Push(&t, i, 1, 1)) << i;
    // 38 open changes are the limit. Being full is no recurrence, so the Pops still answer true
    // and nothing is reported.
    EXPECT_FALSE(changeGuard->Push(&t, 38, 1, 1));
    EXPECT_FALSE(changeGuard->HasRecurred());
    for (int i = 0; i < 38; ++i) EXPECT_TRUE(changeGuard->Pop()) << i;
    EXPECT_EQ(changeGuard->GetDepth(), 0);
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(StackNotifyChangeTest, PopOnAnIdleGuardAnswersTrue) {
    EXPECT_TRUE(changeGuard->Pop());
    EXPECT_EQ(changeGuard->GetDepth(), 0);
}

TEST(Posizione, EqualWhenRowAndColumnAre) {
    // A default position is row -1, column -1.
    EXPECT_EQ(Posizione(-1, -1), Posizione());
    EXPECT_NE(Posizione(1, 2), Posizione(2, 1));
    Posizione p;
    EXPECT_EQ(p.Set(4, 7), Posizione(4, 7));
    EXPECT_EQ(p.GetRow(), 4);
    EXPECT_EQ(p.GetColumn(), 7);
}

}  // namespace
