/*
 * Checks the dialog that lists a view's columns and lets the user edit, add, delete, move and lay
 * them out for print. A test builds the run helper over a three-column view, queues scripts or
 * answers for the dialogs its buttons will open, and then calls Execute. The script acts first,
 * then the helper records the lines and the selection and presses OK. Results are read from those
 * records and from the dialog's own column list, after Execute has returned.
 */
#include "tables/dlglistacampi.h"

#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "tables/dlgcoldativis.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlgdeftabstampa.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The shared starting view: a system column, then two user columns with field numbers 512 and 514.
// The gap at 513 is what the add test relies on. Index -1 appends, so the columns stay in the
// order written.
ColonnaList View() {
    ColonnaList list("Base");
    TipoColonna date("DATE", 10, TipoDefCampo(TipoDefCampo::Date), 200);
    date.SetSystem(true);
    list.InsertColumnAt(date, -1);
    list.InsertColumnAt(TipoColonna("NOTES", 512, TipoDefCampo(TipoDefCampo::Text), 300), -1);
    list.InsertColumnAt(TipoColonna("AMOUNT", 514, TipoDefCampo(TipoDefCampo::Amount), 300), -1);
    return list;
}

// The field list over the view with the line select selected; the script runs in it, then
// OK. Answers come in order: the dialogs the script opens are scripted after this one.
struct FieldsRun {
    // Only queues the list's script; Execute is a separate call so that a test can add the inner
    // dialogs' scripts in between. The script captures this, so the run must stay where it was
    // built until Execute is over.
    FieldsRun(const ColonnaList& view, int select, std::function<void(pl::TDialog&)> script)
        : dialog(nullptr, view, select) {
        ui.host.ScriptDialog(DlgListaCampi::kTemplateId, [this, script](pl::TDialog& d) {
            script(d);
            // Lines and selection are copied while the list is still open, before OK ends the
            // dialog.
            lines = d.GetControl(DlgListaCampi::kListId)->Items();
            selected = d.GetControl(DlgListaCampi::kListId)->GetSelIndex();
            d.Press(pl::IDOK);
        });
    }
    int Execute() { return dialog.Execute(); }
    // Declared first, so the strings are there before the dialog is built and outlast it.
    ProgramStrings strings;
    ScriptedUi ui;
    DlgListaCampi dialog;
    std::vector<std::string> lines;
    int selected = -1;
};

// A bad index is reported as a test failure and gives back a default column, so the test goes on.
TipoColonna At(const ColonnaList& list, int index) {
    TipoColonna column;
    EXPECT_TRUE(list.GetColumnAt(index, column));
    return column;
}

}  // namespace

TEST(DlgListaCampi, EditAttributesByButtonOrDoubleClickReplacesTheSelectedColumn) {
    for (const bool doubleClick : {false, true}) {
        FieldsRun run(View(), 1, [&](pl::TDialog& d) {
            if (doubleClick) d.GetControl(DlgListaCampi::kListId)->UserDoubleClick();
            else d.Press(DlgListaCampi::kEditAttributesId);
        });
        run.ui.host.ScriptDialog(DlgColDatiVis::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgColDatiVis::kHeaderId)->UserSetText("Remarks");
            // The column starts visible, so the press hides it, and its line shows a blank in
            // place of the star.
            d.Press(DlgColDatiVis::kVisibleId);
            d.Press(pl::IDOK);
        });
        ASSERT_EQ(run.Execute(), pl::IDOK);
        const TipoColonna notes = At(run.dialog.GetColumns(), 1);
        EXPECT_EQ(notes.GetHeader(), "Remarks");
        EXPECT_FALSE(notes.IsVisible());
        EXPECT_EQ(run.lines, (std::vector<std::string>{"*DATE", " NOTES", "*AMOUNT"}));
        // The edited column keeps its place, and the line stays selected.
        EXPECT_EQ(run.selected, 1);
    }
}

TEST(DlgListaCampi, EditDataReplacesTheSelectedColumnsDefinition) {
    FieldsRun run(View(), 2, [](pl::TDialog& d) { d.Press(DlgListaCampi::kEditDataId); });
    bool nameEnabled = true;
    run.ui.host.ScriptDialog(DlgColDefDati::kTemplateId, [&](pl::TDialog& d) {
        nameEnabled = d.GetControl(DlgColDefDati::kNameId)->IsWindowEnabled();
        d.GetControl(DlgColDefDati::kDecimalsId)->UserSetText("3");
        d.Press(DlgColDefDati::kAllCapsId);
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_FALSE(nameEnabled);  // an existing column keeps its names
    const TipoColonna amount = At(run.dialog.GetColumns(), 2);
    EXPECT_EQ(amount.GetName(), "AMOUNT");
    EXPECT_TRUE(amount.GetFieldDef().IsAllCaps());
    DecimalFormat format;
    amount.GetFieldDef().GetDecimalFormat(format);
    // The decimals typed in the inner dialog come back through the column's decimal format.
    EXPECT_EQ(format.decimals, 3);
    EXPECT_EQ(run.selected, 2);
}

TEST(DlgListaCampi, ANewFieldNamedLikeAnotherIsRefusedUntilRenamed) {
    FieldsRun run(View(), 0, [](pl::TDialog& d) { d.Press(DlgListaCampi::kAddId); });
    run.ui.host.ScriptDialog(DlgColDefDati::kTemplateId, [&](pl::TDialog& d) {
        // Clashes with NOTES although the case differs.
        d.GetControl(DlgColDefDati::kNameId)->UserSetText("notes");
        // Queued right before the OK that raises the error box; the column dialog then stays open
        // for another name.
        run.ui.host.AnswerMessageBox(pl::IDOK);
        d.Press(pl::IDOK);
        d.GetControl(DlgColDefDati::kNameId)->UserSetText("notes 2");
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_EQ(run.ui.host.MessageBoxes().size(), 1u);
    // The typed "notes 2" is stored in capitals with the blank turned into an underscore.
    EXPECT_EQ(At(run.dialog.GetColumns(), 3).GetName(), "NOTES_2");
}

TEST(DlgListaCampi, AddTakesTheFirstFreeUserFieldLastAndSelected) {
    FieldsRun run(View(), 0, [](pl::TDialog& d) { d.Press(DlgListaCampi::kAddId); });
    std::string field;
    run.ui.host.ScriptDialog(DlgColDefDati::kTemplateId, [&](pl::TDialog& d) {
        field = d.GetControl(DlgColDefDati::kFieldNumberId)->GetText();
        d.GetControl(DlgColDefDati::kNameId)->UserSetText("Due date");
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    // 512 and 514 are taken, so 513 is the first free number.
    EXPECT_EQ(field, "513");
    ASSERT_EQ(run.dialog.GetColumns().GetColumnCount(), 4);
    const TipoColonna added = At(run.dialog.GetColumns(), 3);
    EXPECT_EQ(added.GetFieldNumber(), 513);
    EXPECT_EQ(added.GetName(), "DUE_DATE");
    // The header keeps the text as typed, while the name derived from it becomes DUE_DATE.
    EXPECT_EQ(added.GetHeader(), "Due date");
    EXPECT_EQ(added.GetDefinedWidth(), 400);
    EXPECT_EQ(added.GetFieldDef().GetType(), TipoDefCampo::Text);
    EXPECT_EQ(run.selected, 3);
}

TEST(DlgListaCampi, CancelledInnerDialogsChangeNothing) {
    FieldsRun run(View(), 1, [](pl::TDialog& d) {
        for (int id : {DlgListaCampi::kEditAttributesId, DlgListaCampi::kEditDataId, DlgListaCampi::kAddId})
            d.Press(id);
    });
    // Answers are queued in the order the script presses the buttons: attributes, data, then add,
    // with the last two using the same template.
    run.ui.host.AnswerDialog(DlgColDatiVis::kTemplateId, pl::IDCANCEL);
    run.ui.host.AnswerDialog(DlgColDefDati::kTemplateId, pl::IDCANCEL);
    run.ui.host.AnswerDialog(DlgColDefDati::kTemplateId, pl::IDCANCEL);
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_EQ(run.dialog.GetColumns().GetColumnCount(), 3);
    EXPECT_EQ(At(run.dialog.GetColumns(), 1).GetHeader(), "NOTES");
}

TEST(DlgListaCampi, ADeletedOrUnselectedLineIsNotEdited) {
    // No dialog is scripted for the column dialogs: opening one would fail the test.
    FieldsRun run(View(), 1, [](pl::TDialog& d) {
        d.Press(DlgListaCampi::kDeleteId);  // NOTES is marked deleted; the first line is selected
        // Goes back to the deleted line, as the delete moved the selection away from it.
        d.GetControl(DlgListaCampi::kListId)->UserSelect(1);
        d.Press(DlgListaCampi::kEditAttributesId);
        d.Press(DlgListaCampi::kEditDataId);
        d.GetControl(DlgListaCampi::kListId)->UserDoubleClick();
        // With no line selected, both edit buttons must do nothing as well.
        d.GetControl(DlgListaCampi::kListId)->SetSelIndex(-1);
        d.Press(DlgListaCampi::kEditAttributesId);
        d.Press(DlgListaCampi::kEditDataId);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    // The deleted column keeps its line and its place in the list, shown as a marker instead of
    // its name.
    EXPECT_EQ(run.lines[1], " -_-_-_-");
    EXPECT_TRUE(At(run.dialog.GetColumns(), 1).IsMarkedDeleted());
}

TEST(DlgListaCampi, MovesStopAtTheEndsAndSystemColumnsStay) {
    using L = std::vector<std::string>;
    struct Case {
        int select;
        int button;
        L lines;
        int selected;
    };
    const Case cases[] = {
        {0, DlgListaCampi::kUpId, {"*DATE", "*NOTES", "*AMOUNT"}, 0},
        {2, DlgListaCampi::kDownId, {"*DATE", "*NOTES", "*AMOUNT"}, 2},
        {1, DlgListaCampi::kUpId, {"*NOTES", "*DATE", "*AMOUNT"}, 0},
        {1, DlgListaCampi::kDownId, {"*DATE", "*AMOUNT", "*NOTES"}, 2},
        {0, DlgListaCampi::kDeleteId, {"*DATE", "*NOTES", "*AMOUNT"}, 0},  // a system column
    };
    for (const Case& c : cases) {
        ScopedInstall<MsgMgr> messages;
        // With dialogs off, the refusal to delete needs no queued answer and can be read back
        // through GetLast.
        messages->SetShowDialogs(false);
        FieldsRun run(View(), c.select, [&c](pl::TDialog& d) { d.Press(c.button); });
        ASSERT_EQ(run.Execute(), pl::IDOK);
        EXPECT_EQ(run.lines, c.lines) << c.select << " " << c.button;
        EXPECT_EQ(run.selected, c.selected) << c.select << " " << c.button;
        const bool refused = c.button == DlgListaCampi::kDeleteId;
        EXPECT_EQ(messages->GetLast(), refused ? "Sytem field: cannot delete" : "") << c.button;
        EXPECT_FALSE(At(run.dialog.GetColumns(), 0).IsMarkedDeleted());
    }
}

TEST(DlgListaCampi, ADerivedTableOffersOnlyTheDisplayButtons) {
    std::vector<int> shown;
    FieldsRun run(View(), 0, [&shown](pl::TDialog& d) {
        // Collects the ids of the visible buttons in rising order, which the expected list must
        // match.
        for (int id : {11, 12, 13, 14, 15, 16, 17})
            if (d.ChildWithId(id)->IsShown()) shown.push_back(id);
    });
    // Set before Execute, so the buttons are already chosen when the script looks at them.
    run.dialog.SetDerivedTable(true);
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_EQ(shown, (std::vector<int>{11, 12, 16, 17}));
}

TEST(DlgListaCampi, PageFormatEditsTheListsPageSetupOnlyOnOk) {
    for (const int answer : {pl::IDOK, pl::IDCANCEL}) {
        FieldsRun run(View(), 1, [](pl::TDialog& d) { d.Press(DlgListaCampi::kPageFormatId); });
        std::string shown;
        run.ui.host.ScriptDialog(DlgDefTabStampa::kTemplateId, [&](pl::TDialog& d) {
            // The cast holds because this script is queued for that dialog's template.
            auto& page = static_cast<DlgDefTabStampa&>(d);
            shown = page.GetItemText(DlgDefTabStampa::MarginLeft).View();
            page.SetItemText(DlgDefTabStampa::MarginLeft, "2.5 cm");
            page.CheckButton(DlgDefTabStampa::Landscape, true);
            d.Press(answer);
        });
        ASSERT_EQ(run.Execute(), pl::IDOK);
        const DefStruTabStampa& setup = run.dialog.GetColumns().GetPageSetup();
        EXPECT_EQ(shown, "1.00 cm");
        // Lengths are kept in hundredths of a centimetre: 2.5 cm is stored as 250, and the 1.00 cm
        // shown at the start is 100, which Cancel keeps.
        EXPECT_EQ(setup.marginLeft, answer == pl::IDOK ? 250 : 100) << answer;
        EXPECT_EQ(setup.landscape, answer == pl::IDOK ? 1 : 0) << answer;
        EXPECT_EQ(run.dialog.GetColumns().GetColumnCount(), 3);
    }
}
