/*
 * Pins down what a plain KelAction answers and how a derived kind's hooks are called. The default
 * answers come from a bare KelAction, while RecordingKind logs the calls that NotifyRowChanging,
 * NotifyRowChanged and ReplaceRow make. The last test runs a replacement on a real table, from the
 * two hooks to the hint that reaches its view.
 */
#include "tables/kelaction.h"

#include "support/engineglobals.h"
#include "support/recordingkind.h"
#include "support/recordingview.h"
#include "support/testdocument.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

namespace {

// True lets a change or merge go on, false says the kind did nothing. Text and caption passed by
// reference must come back as they were.
TEST(KelAction, BaseAnswersAreNeutral) {
    KelAction kind(nullptr);
    CStringA text("typed");
    EXPECT_TRUE(kind.AdjustCellInput(100, 10, text));
    EXPECT_STREQ(text.CStr(), "typed");
    EXPECT_TRUE(kind.RowChanging(100, 0, 10));
    EXPECT_TRUE(kind.RowChanged(100, 0, 10));
    EXPECT_TRUE(kind.MergeRow(nullptr, nullptr));
    EXPECT_TRUE(kind.MergeDocument(nullptr, true));
    EXPECT_FALSE(kind.ArchiveAsHtml());
    EXPECT_FALSE(kind.CreateTables());
    EXPECT_FALSE(kind.AttachTables());
    EXPECT_FALSE(kind.ExecuteDdeCommand(nullptr));
    EXPECT_FALSE(kind.ExecuteCellCommand(100, 0, 10, "F6"));
    EXPECT_FALSE(kind.EditBasicData(nullptr));
    CStringA caption("kept");
    EXPECT_FALSE(kind.GetRowCaption(100, 0, caption));
    EXPECT_STREQ(caption.CStr(), "kept");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(kind.GetMenuId(i), 0);
        EXPECT_EQ(kind.GetMenuTitleId(i), 0);
    }
    EXPECT_EQ(kind.GetCartella(), nullptr);
}

TEST(KelAction, RowNotificationsAskTheHooksForTheWholeRow) {
    RecordingKind kind;
    // A field of -1 stands for the whole row, where a cell change would give the field's number.
    kind.NotifyRowChanging(103, 4);
    kind.NotifyRowChanged(103, 5);
    ASSERT_EQ(kind.calls.size(), 2u);
    EXPECT_EQ(kind.calls[0].hook, "changing");
    EXPECT_EQ(kind.calls[0].row, 4);
    EXPECT_EQ(kind.calls[0].field, -1);
    EXPECT_EQ(kind.calls[1].hook, "changed");
    EXPECT_EQ(kind.calls[1].field, -1);
}

TEST(KelAction, ReplacingARowTakesItWhateverTheHooksSay) {
    EngineGlobals g;
    RecordingKind kind;
    // Both hooks refuse, yet the row is stored and ReplaceRow still returns true.
    kind.acceptChanging = kind.acceptChanged = false;
    TestDocument doc(&kind);
    KDTabDati table(&doc, 103);
    table.GetRows().AddRow(TipoRiga());
    table.GetRows().AddRow(TipoRiga());
    // Constructing the view is enough to register it for hints.
    auto* view = new RecordingView(&table, nullptr);
    TipoRiga replacement;
    replacement.SetFieldText(10, "new");
    EXPECT_TRUE(kind.ReplaceRow(&table, 1, replacement));
    CStringA out;
    table.GetCellText(1, 10, out);
    EXPECT_STREQ(out.CStr(), "new");
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(kind.Hooks(), (std::vector<std::string>{"changing", "changed"}));
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintRowsChanged, 1, 1}}));
    EXPECT_FALSE(kind.ReplaceRow(&table, 7, replacement));  // no such row: nothing claimed
}

}  // namespace
