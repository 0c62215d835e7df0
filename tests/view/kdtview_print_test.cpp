/*
 * Checks the grid's page break and page setup commands through the undo history they leave. A test
 * calls Show first, which builds the table and opens the view that the other helpers use, then
 * sends command ids as the window would and reads the result back from the table rather than the
 * screen.
 */
#include "view/kdtview.h"

#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "support/gridwindow.h"
#include "support/scriptedui.h"
#include "tables/dlgdeftabstampa.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

namespace {

class GridPrintTest : public ::testing::Test {
protected:
    void Show(int rows) {
        table = grid::AddTable(doc, 103, "Transactions", {{"Date", 10}, {"Text", 11}}, 10);
        grid::FillRows(*table, rows);
        window = gw.Open(doc);
        view = window->ShowTable(103, -1, -1, -1);
        // A failed assertion here leaves only Show, so the calling test would go on with a null
        // view.
        ASSERT_NE(view, nullptr);
    }
    bool Command(int id) {
        pl::TEventInfo ev = pl::TEventInfo::ForCommand(id);
        return view->Find(ev);
    }
    bool PageBreak(int row) {
        TipoRiga r;
        // A row that can't be read also gives false, the same answer as a row without the mark.
        return table->GetRow(row, r) && r.HasPageBreak();
    }
    DefStruTabStampa SetupOfView(int id) {
        ColonnaList v;
        table->GetViews().GetView(v, id);
        return v.GetPageSetup();
    }
    StoriaUndo& History() { return *doc.GetUndoHistory(); }

    grid::GridWindow gw;
    KelCartella doc;
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
};

TEST_F(GridPrintTest, ThePageBreakCommandFlipsTheCursorRowsMarkAsOneUndoStepEachTime) {
    Show(4);
    view->GoToCell(2, 0);
    // Cleared so that the modified flag checked below can only come from the command.
    table->SetModified(false);
    ASSERT_TRUE(Command(CmPageBreakId));
    EXPECT_TRUE(PageBreak(2));
    EXPECT_FALSE(PageBreak(1));
    EXPECT_TRUE(table->IsModified());
    ASSERT_TRUE(Command(CmPageBreakId));
    EXPECT_FALSE(PageBreak(2));
    ASSERT_EQ(History().CountUndo(), 2);
    EXPECT_EQ(History().GetUndoOp()->GetName(), 3239);  // "Page break"
    // Undo runs backwards through the two flips: the first brings the mark back, the second
    // removes it.
    ASSERT_TRUE(History().Undo(table));
    EXPECT_TRUE(PageBreak(2));
    ASSERT_TRUE(History().Undo(table));
    EXPECT_FALSE(PageBreak(2));
}

TEST_F(GridPrintTest, PageSetupStoresTheEditedSetupAndUndoRestoresEveryView) {
    Show(2);
    ColonnaList second(CStringA("Second"));
    second.SetViewId(2);
    DefStruTabStampa other;
    // A margin unlike view 1's 100 shows whether the edit or its undo spills into view 2.
    other.marginLeft = 333;
    second.SetPageSetup(other);
    ASSERT_TRUE(table->GetViews().StoreView(second));
    ScriptedUi ui;
    ui.host.ScriptDialog(DlgDefTabStampa::kTemplateId, [](pl::TDialog& d) {
        auto& dlg = static_cast<DlgDefTabStampa&>(d);
        dlg.SetItemText(DlgDefTabStampa::MarginLeft, "2.5 cm");
        dlg.CheckButton(DlgDefTabStampa::Landscape, true);
        d.RouteCommand(pl::IDOK);
    });
    ASSERT_TRUE(Command(CmPageSetupId));
    // Margins are held in hundredths of a centimetre: 2.5 cm becomes 250.
    EXPECT_EQ(SetupOfView(1).marginLeft, 250);
    EXPECT_EQ(SetupOfView(1).landscape, 1);
    EXPECT_EQ(SetupOfView(2).marginLeft, 333);
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), 3240);  // "Edit view"
    ASSERT_TRUE(History().Undo(table));
    EXPECT_EQ(SetupOfView(1).marginLeft, 100);
    EXPECT_EQ(SetupOfView(1).landscape, 0);
    EXPECT_EQ(SetupOfView(2).marginLeft, 333);

    ui.host.ScriptDialog(DlgDefTabStampa::kTemplateId, [](pl::TDialog& d) { d.RouteCommand(pl::IDCANCEL); });
    view->PageSetup();
    // The undo above left the count at 0, so a step recorded by the cancelled dialog would show as
    // 1.
    EXPECT_EQ(History().CountUndo(), 0);  // cancel changes nothing
}

}  // namespace
