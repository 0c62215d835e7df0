/*
 * Runs the dialog that manages a table's views against a scripted user and checks the view list it
 * holds afterwards. ViewsRun builds a table with three views and registers a script; Execute then
 * creates the dialog and runs it, so the script plays inside Execute. When the script returns, the
 * run records the list's lines and presses a closing button if the dialog is still open. Whatever
 * a test adds, such as a script for a second dialog, another closing button or a change to the
 * table's views, therefore has to be in place before Execute.
 */
#include "tables/dlglistaviste.h"

#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "platform/input.h"
#include "platform/scopedinstall.h"
#include "platform/vkeys.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/kdtabdati.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Columns are named C0, C1, ... and numbered from 512, so the column count alone tells which
// view's columns a result holds.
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
    // The script is copied into the handler, but what it captures by reference must live until
    // Execute returns.
    explicit ViewsRun(std::function<void(pl::TDialog&)> script) : table(nullptr, 103) {
        TipoVisteList views;
        views.StoreView(ViewOf("Base", 1000, true, 1));
        views.StoreView(ViewOf("Hidden", 1001, false, 2));
        ColonnaList other = ViewOf("Other", 1002, true, 3);
        // A mark on Other's page setup: finding 77 elsewhere proves a copy, and finding it still
        // here proves an edit left the field alone.
        other.GetPageSetup().value1 = 77;
        views.StoreView(other);
        views.SetCurrentView(1000);
        table.SetViews(views);
        messages->SetShowDialogs(false);
        // The handler holds this, so a ViewsRun must stay where it was built until it has run.
        ui.host.ScriptDialog(DlgListaViste::kTemplateId, [this, script](pl::TDialog& d) {
            script(d);
            // Read before the closing press, while the list control still belongs to an open
            // dialog.
            lines = d.GetControl(DlgListaViste::kListId)->Items();
            // A double click in the script may already have ended the dialog; a second ending
            // would hide the first one's result.
            if (!d.HasEnded()) d.Press(close);
        });
    }
    // The dialog is kept in a member, not a local, so that the views returned here can be read
    // after the call, for as long as the run lives.
    const TipoVisteList& Execute() {
        dialog = std::make_unique<DlgListaViste>(nullptr, &table);
        EXPECT_EQ(dialog->Execute(), close);
        return dialog->GetViews();
    }
    int close = pl::IDOK;  // the button the run ends with, unless the script ended it
    ProgramStrings strings;
    ScriptedUi ui;
    ScopedInstall<MsgMgr> messages;
    KDTabDati table;
    // Declared after the table it was given a pointer to, and so destroyed before it.
    std::unique_ptr<DlgListaViste> dialog;
    std::vector<std::string> lines;
};

// Lines count from 0 in the order the views were stored: 0 is Base, 1 Hidden, 2 Other.
void Select(pl::TDialog& d, int line) { d.GetControl(DlgListaViste::kListId)->UserSelect(line); }

}  // namespace

TEST(DlgListaViste, AddCopiesTheSelectedViewUnderTheFirstFreeId) {
    ViewsRun run([](pl::TDialog& d) {
        // Other is selected while Base is current, so the three columns and the 77 checked below
        // show that the selected view is the one copied.
        Select(d, 2);
        d.Press(DlgListaViste::kAddId);
    });
    // Adding asks for the new name in a dialog of its own, which opens inside the Press above and
    // needs its script ready by then.
    run.ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgInputBox::kEditId)->UserSetText("Copy");
        d.Press(pl::IDOK);
    });
    const TipoVisteList& views = run.Execute();
    ASSERT_EQ(views.GetViewCount(), 4);
    // 1000 to 1002 are taken, which makes 1003 the first free id; the new view goes last.
    EXPECT_EQ(views.GetViewIdAt(3), 1003);
    ColonnaList added;
    views.GetView(added, 1003);
    EXPECT_EQ(added.GetName(), "Copy");
    EXPECT_EQ(added.GetColumnCount(), 3);
    EXPECT_EQ(added.GetPageSetup().value1, 77);
    EXPECT_FALSE(added.IsSystemView());
    // The first character of a line is the mark: a star for the current view, a blank for the
    // others.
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
    // The view is read into a local, changed and stored back under its own id, which replaces it:
    // the count stays 3. This comes before Execute because the dialog is created there from the
    // table's views.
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
        // The button toggles, so one press on a visible view hides it.
        d.Press(DlgListaViste::kVisibleId);  // Base hidden: Other becomes current
    });
    const TipoVisteList& views = run.Execute();
    EXPECT_EQ(views.GetCurrentViewId(), 1002);
    ColonnaList base;
    views.GetView(base, 1000);
    EXPECT_FALSE(base.IsVisible());
    // A hidden view keeps its line in the list; just the star moves.
    EXPECT_EQ(run.lines, (std::vector<std::string>{" Base", " Hidden", "*Other"}));
}

TEST(DlgListaViste, SelectViewMarksOnlyAVisibleViewWhileADoubleClickTakesAnyAndCloses) {
    using L = std::vector<std::string>;
    struct Case {
        int line;
        bool doubleClick;
        int current;
        L lines;
    };
    // Base is current at the start of each case, so its star stays exactly when the choice was
    // refused.
    const Case cases[] = {
        {2, false, 1002, {" Base", " Hidden", "*Other"}},
        {1, false, 1000, {"*Base", " Hidden", " Other"}},  // hidden: not this way
        {1, true, 1001, {" Base", "*Hidden", " Other"}},
    };
    for (const Case& c : cases) {
        bool ended = false;
        ViewsRun run([&](pl::TDialog& d) {
            Select(d, c.line);
            if (c.doubleClick)
                d.GetControl(DlgListaViste::kListId)->UserDoubleClick();
            else
                d.Press(DlgListaViste::kSelectId);
            // Taken before the run's own closing press, to tell a double click that closes from a
            // button that does not.
            ended = d.HasEnded();
        });
        const TipoVisteList& views = run.Execute();
        EXPECT_EQ(views.GetCurrentViewId(), c.current) << c.line << c.doubleClick;
        EXPECT_EQ(run.lines, c.lines) << c.line << c.doubleClick;
        EXPECT_EQ(ended, c.doubleClick) << c.line;
        if (c.current != 1000) {  // a new current view brings its columns
            // The views have one, two and three columns for ids 1000, 1001 and 1002, so id minus
            // 999 is the count: 1002 gives 3.
            EXPECT_EQ(views.GetActiveColumns().GetColumnCount(), c.current - 999) << c.line;
        }
    }
}

TEST(DlgListaViste, ANameIsStoredAsTheFocusLeavesOrOnEnterAndCancelDropsIt) {
    enum How { FocusLeaves, Enter, Cancelled };
    for (const How how : {FocusLeaves, Enter, Cancelled}) {
        bool ended = true;
        ViewsRun run([&](pl::TDialog& d) {
            Select(d, 2);
            d.GetControl(DlgListaViste::kNameId)->SetFocus();
            d.GetControl(DlgListaViste::kNameId)->UserSetText("Totals");
            // The key goes to the control with the focus, here the name. The other two cases move
            // the focus to the list, and Cancelled differs from FocusLeaves by the closing button
            // alone.
            if (how == Enter)
                pl::DeliverKeyDown(pl::VK_RETURN, {});
            else
                d.GetControl(DlgListaViste::kListId)->SetFocus();
            ended = d.HasEnded();
        });
        // Read by the handler when it closes the dialog, so it has to be set before Execute.
        if (how == Cancelled) run.close = pl::IDCANCEL;
        const TipoVisteList& views = run.Execute();
        EXPECT_FALSE(ended) << how;  // Enter in the name is not OK
        EXPECT_EQ(run.lines[2], " Totals") << how;
        CStringA name;
        views.GetViewName(1002, name);
        EXPECT_EQ(name, "Totals") << how;  // the dialog's copy
        run.table.GetViews().GetViewName(1002, name);
        EXPECT_EQ(name, "Other") << how;  // the table's own views are the caller's to replace
    }
}

// A name longer than a view keeps is refused at its field on every way out of it, the field
// still holding it and the list on the view being named: it is never cut to what the view
// keeps. Put right, it is stored. The focus leaving for a control that does not take the name
// asks nothing.
TEST(DlgListaViste, ANameLongerThanAViewKeepsIsRefusedOnEveryWayOutOfTheField) {
    // 600 characters against the 511 that the message below allows.
    const std::string tooLong(600, 'n');
    enum Way { OtherView, Enter, SelectView, Add, Delete, PageFormat, Ok };
    for (const Way way : {OtherView, Enter, SelectView, Add, Delete, PageFormat, Ok}) {
        std::string kept;
        int line = -1;
        bool ended = true;
        // Starts at a value the check below rejects, so a script that never ran cannot pass.
        std::size_t askedBefore = 99;
        // The lambda is written before the run exists, so it reaches the host through this
        // pointer, which is filled in before Execute.
        const pl::ScriptedUiHost* host = nullptr;
        ViewsRun run([&](pl::TDialog& d) {
            Select(d, 2);
            pl::TControl* name = d.GetControl(DlgListaViste::kNameId);
            name->SetFocus();
            name->UserSetText(tooLong);
            // Moves the focus to a control that does not take the name; the number of message
            // boxes is then read to show nothing was asked yet.
            d.GetControl(DlgListaViste::kVisibleId)->SetFocus();
            askedBefore = host->MessageBoxes().size();
            // A real click moves the focus to the button before pressing it, and both steps are
            // chances to ask; together they must ask once.
            const auto press = [&d](int id) {
                d.GetControl(id)->SetFocus();
                d.Press(id);
            };
            switch (way) {
            case OtherView:
                d.GetControl(DlgListaViste::kListId)->SetFocus();
                // The selection tried here must not hold: the line read below is still 2.
                Select(d, 0);
                break;
            case Enter:
                // The focus was left on the visibility button above, and Enter has to arrive in
                // the name.
                name->SetFocus();
                pl::DeliverKeyDown(pl::VK_RETURN, {});
                break;
            case SelectView: press(DlgListaViste::kSelectId); break;
            case Add: press(DlgListaViste::kAddId); break;
            case Delete: press(DlgListaViste::kDeleteId); break;
            case PageFormat: press(DlgListaViste::kPageFormatId); break;
            case Ok: press(pl::IDOK); break;
            }
            ended = d.HasEnded();
            // The text and the line are read before the name is put right, since they describe the
            // refusal.
            kept = name->GetText();
            line = d.GetControl(DlgListaViste::kListId)->GetSelIndex();
            name->SetFocus();
            // A name that fits lets the closing OK go through and be stored; with the long one the
            // dialog would refuse to end.
            name->UserSetText("Short");
        });
        host = &run.ui.host;
        // One answer is prepared because one question is expected in each case.
        run.ui.host.AnswerMessageBox(pl::IDOK);
        const TipoVisteList& views = run.Execute();
        EXPECT_EQ(askedBefore, 0u) << way;
        EXPECT_FALSE(ended) << way;
        EXPECT_EQ(kept, tooLong) << way;
        EXPECT_EQ(line, 2) << way;
        ASSERT_EQ(run.ui.host.MessageBoxes().size(), 1u) << way;
        EXPECT_EQ(run.ui.host.MessageBoxes()[0].text,
                  "The text is longer than the field keeps: at most 511 characters")
            << way;
        // Still three views: neither Add nor Delete went ahead with the name refused.
        EXPECT_EQ(views.GetViewCount(), 3) << way;
        CStringA stored;
        views.GetViewName(1002, stored);
        EXPECT_EQ(stored, "Short") << way;
    }
}

TEST(DlgListaViste, PageFormatEditsTheSelectedViewAndTheActiveColumnsFollowTheCurrentOne) {
    for (const int line : {0, 2}) {
        ViewsRun run([line](pl::TDialog& d) {
            Select(d, line);
            d.Press(DlgListaViste::kPageFormatId);
        });
        run.ui.host.ScriptDialog(DlgDefTabStampa::kTemplateId, [](pl::TDialog& d) {
            // SetItemText is reached through the concrete dialog class, hence the cast from the
            // general one the script receives.
            static_cast<DlgDefTabStampa&>(d).SetItemText(DlgDefTabStampa::MarginTop, "3 cm");
            d.Press(pl::IDOK);
        });
        const TipoVisteList& views = run.Execute();
        const int id = 1000 + line;
        ColonnaList edited, other;
        views.GetView(edited, id);
        views.GetView(other, line == 0 ? 1002 : 1000);
        // Lengths are kept in hundredths of a centimetre: "3 cm" becomes 300, and the untouched
        // margin of 100 is 1 cm.
        EXPECT_EQ(edited.GetPageSetup().marginTop, 300) << line;
        EXPECT_EQ(other.GetPageSetup().marginTop, 100) << line;
        EXPECT_EQ(edited.GetPageSetup().value1, line == 2 ? 77 : 0) << line;  // the rest kept
        EXPECT_EQ(views.GetActiveColumns().GetPageSetup().marginTop, line == 0 ? 300 : 100) << line;
        EXPECT_EQ(views.GetCurrentViewId(), 1000);
    }
}
