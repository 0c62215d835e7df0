/*
 * Checks a KelAction from two sides: the answers a plain one gives when nothing is overridden, and
 * what ReplaceRow does to a table. ReplaceRow works on a table of a TestDocument and calls the row
 * hooks of the kind on the way, while a RecordingView collects the hints that follow. The managers
 * are installed before the table and the view are made.
 */
#include "documents/kelaction.h"

#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/keldataview.h"
#include "support/recordingview.h"
#include "support/testdocument.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A kind that refuses every change its hooks are asked about and records the order they came in.
class RefusingKind : public KelAction {
public:
    RefusingKind() : KelAction(nullptr) {}
    bool RowChanging(int, int, int) override { hooks.push_back("changing"); return false; }
    bool RowChanged(int, int, int) override { hooks.push_back("changed"); return false; }
    std::vector<std::string> hooks;
};

TEST(KelAction, BaseAnswersAreNeutral) {
    KelAction kind(nullptr);
    // The text is given a value first, so that an untouched argument can be told from a cleared
    // one; the caption below works the same way.
    CStringA text("typed");
    EXPECT_TRUE(kind.AdjustCellInput(100, 10, text));
    EXPECT_STREQ(text.CStr(), "typed");
    EXPECT_TRUE(kind.RowChanging(100, 0, 10));
    EXPECT_TRUE(kind.RowChanged(100, 0, 10));
    EXPECT_TRUE(kind.MergeRow(nullptr, nullptr));
    EXPECT_TRUE(kind.MergeDocument());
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

TEST(KelAction, ReplacingARowTakesItWhateverTheHooksSay) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelDataViewMgr> viewMgr;
    RefusingKind kind;
    TestDocument doc(&kind);
    KDTabDati table(&doc, 103);
    table.GetRows().AddRow(TipoRiga());
    table.GetRows().AddRow(TipoRiga());
    auto* view = new RecordingView(&table, nullptr);
    TipoRiga replacement;
    replacement.SetFieldText(10, "new");
    // Both hooks answer false, yet row 1 gets the new text and the call returns true: ReplaceRow
    // tells the hooks but does not let them stop it.
    EXPECT_TRUE(kind.ReplaceRow(&table, 1, replacement));
    CStringA out;
    table.GetCellText(1, 10, out);
    EXPECT_STREQ(out.CStr(), "new");
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(kind.hooks, (std::vector<std::string>{"changing", "changed"}));
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintRowsChanged, 1, 1}}));
    EXPECT_FALSE(kind.ReplaceRow(&table, 7, replacement));  // no such row: nothing claimed
}

}  // namespace
