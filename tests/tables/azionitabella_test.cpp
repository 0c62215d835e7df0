/*
 * Checks that the base table hooks accept what they are given and leave typed text as it was, and
 * that the row notifications reach the hooks a derived kind overrides.
 */
#include "tables/azionitabella.h"

#include "support/recordingkind.h"

#include <gtest/gtest.h>

namespace {

TEST(AzioniTabella, BaseAnswersAreNeutral) {
    AzioniTabella kind;
    CStringA text("typed");
    EXPECT_TRUE(kind.AdjustCellInput(100, 10, text));
    EXPECT_STREQ(text.CStr(), "typed");
    EXPECT_TRUE(kind.RowChanging(100, 0, 10));
    EXPECT_TRUE(kind.RowChanged(100, 0, 10));
    EXPECT_TRUE(kind.MergeRow(nullptr, nullptr));
}

TEST(AzioniTabella, RowNotificationsAskTheHooksForTheWholeRow) {
    RecordingKind kind;
    kind.NotifyRowChanging(103, 4);
    kind.NotifyRowChanged(103, 5);
    ASSERT_EQ(kind.calls.size(), 2u);
    EXPECT_EQ(kind.calls[0].hook, "changing");
    EXPECT_EQ(kind.calls[0].row, 4);
    // -1 in place of a field number tells the hook that the whole row is meant.
    EXPECT_EQ(kind.calls[0].field, -1);
    EXPECT_EQ(kind.calls[1].hook, "changed");
    EXPECT_EQ(kind.calls[1].field, -1);
}

}  // namespace
