#include "tables/dlglistaviste.h"

#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "tables/kdtabdati.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

ColonnaList ViewOf(const char* name, int id, bool visible, int columns) {
    ColonnaList view;
    view.SetName(name, true);
    view.SetViewId(id);
    view.SetVisible(visible);
    for (int i = 0; i < columns; ++i)
        view.InsertColumnAt(TipoColonna("C" + std::to_string(i), 512 + i, TipoDefCampo(), 300), -1);
    return view;
}

// Views 1000 "Base" (current), 1001 "Hidden", 1002 "Other" with one, two and three columns.
struct ViewsRun {
    explicit ViewsRun(std::function<void(pl::TDialog&)> script) : table(nullptr, 103) {
        TipoVisteList views;
        views.StoreView(ViewOf("Base", 1000, true, 1));
        views.StoreView(ViewOf("Hidden", 1001, false, 2));
        ColonnaList other = ViewOf("Other", 1002, true, 3);
        other.GetPageSetup().value1 = 77;
        views.StoreView(other);
        views.SetCurrentView(1000);
        table.SetViews(views);
        messages->SetShowDialogs(false);
        ui.host.ScriptDialog(DlgListaViste::kTemplateId, [this, script](pl::TDialog& d) {
            script(d);
            lines = d.GetControl(DlgListaViste::kListId)->Items();
            d.Press(pl::IDOK);
        });
    }
    const TipoVisteList& Execute() {
        dialog = std::make_unique<DlgListaViste>(nullptr, &table);
        EXPECT_EQ(dialog->Execute(), pl::IDOK);
        return dialog->GetViews();
    }
    ProgramStrings strings;
    ScriptedUi ui;
    ScopedInstall<MsgMgr> messages;
    KDTabDati table;
    std::unique_ptr<DlgListaViste> dialog;
    std::vector<std::string> lines;
};

void Select(pl::TDialog& d, int line) { d.GetControl(DlgListaViste::kListId)->UserSelect(line); }

}  // namespace

TEST(DlgListaViste, AddCopiesTheSelectedViewUnderTheFirstFreeId) {
    ViewsRun run([](pl::TDialog& d) {
        Select(d, 2);
        d.Press(DlgListaViste::kAddId);
    });
    run.ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgInputBox::kEditId)->UserSetText("Copy");
        d.Press(pl::IDOK);
    });
    const TipoVisteList& views = run.Execute();
    ASSERT_EQ(views.GetViewCount(), 4);
    EXPECT_EQ(views.GetViewIdAt(3), 1003);
    ColonnaList added;
    views.GetView(added, 1003);
    EXPECT_EQ(added.GetName(), "Copy");
    EXPECT_EQ(added.GetColumnCount(), 3);
    EXPECT_EQ(added.GetPageSetup().value1, 77);
    EXPECT_FALSE(added.IsSystemView());
    EXPECT_EQ(run.lines.back(), " Copy");
    EXPECT_EQ(views.GetCurrentViewId(), 1000);
    EXPECT_EQ(views.GetActiveColumns().GetColumnCount(), 1);  // still Base's columns
}

TEST(DlgListaViste, DeletingTheCurrentViewMakesTheFirstVisibleOneCurrent) {
    ViewsRun run([](pl::TDialog& d) {
        Select(d, 0);
        d.Press(DlgListaViste::kDeleteId);
    });
    const TipoVisteList& views = run.Execute();
    ASSERT_EQ(views.GetViewCount(), 2);
    EXPECT_EQ(views.GetCurrentViewId(), 1002);  // 1001 is hidden
    EXPECT_EQ(run.lines, (std::vector<std::string>{" Hidden", "*Other"}));
}

TEST(DlgListaViste, TheLastViewAndSystemViewsAreNotDeleted) {
    ViewsRun run([](pl::TDialog& d) {
        for (int i = 0; i < 4; ++i) {
            Select(d, 0);
            d.Press(DlgListaViste::kDeleteId);
        }
    });
    const TipoVisteList& views = run.Execute();
    ASSERT_EQ(views.GetViewCount(), 1);
    EXPECT_EQ(views.GetCurrentViewId(), views.GetViewIdAt(0));  // never a deleted id

    ViewsRun system([](pl::TDialog& d) {
        Select(d, 1);
        d.Press(DlgListaViste::kDeleteId);
    });
    ColonnaList hidden;
    system.table.GetViews().GetView(hidden, 1001);
    hidden.SetSystemView(true);
    system.table.GetViews().StoreView(hidden);
    EXPECT_EQ(system.Execute().GetViewCount(), 3);
    EXPECT_EQ(system.messages->GetLast(), "System view: cannot delete");
}

TEST(DlgListaViste, HidingTheCurrentViewMovesCurrentToTheFirstVisibleOne) {
    ViewsRun run([](pl::TDialog& d) {
        Select(d, 0);
        d.Press(DlgListaViste::kVisibleId);  // Base hidden: Other becomes current
    });
    const TipoVisteList& views = run.Execute();
    EXPECT_EQ(views.GetCurrentViewId(), 1002);
    ColonnaList base;
    views.GetView(base, 1000);
    EXPECT_FALSE(base.IsVisible());
    EXPECT_EQ(run.lines, (std::vector<std::string>{" Base", " Hidden", "*Other"}));
}
