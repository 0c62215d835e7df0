#include "tables/dlglistacampi.h"

#include "tables/dlgcoldativis.h"
#include "tables/dlgcoldefdati.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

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
    FieldsRun(const ColonnaList& view, int select, std::function<void(pl::TDialog&)> script)
        : dialog(nullptr, view, select) {
        ui.host.ScriptDialog(DlgListaCampi::kTemplateId, [this, script](pl::TDialog& d) {
            script(d);
            lines = d.GetControl(DlgListaCampi::kListId)->Items();
            selected = d.GetControl(DlgListaCampi::kListId)->GetSelIndex();
            d.Press(pl::IDOK);
        });
    }
    int Execute() { return dialog.Execute(); }
    ProgramStrings strings;
    ScriptedUi ui;
    DlgListaCampi dialog;
    std::vector<std::string> lines;
    int selected = -1;
};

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
            d.Press(DlgColDatiVis::kVisibleId);
            d.Press(pl::IDOK);
        });
        ASSERT_EQ(run.Execute(), pl::IDOK);
        const TipoColonna notes = At(run.dialog.GetColumns(), 1);
        EXPECT_EQ(notes.GetHeader(), "Remarks");
        EXPECT_FALSE(notes.IsVisible());
        EXPECT_EQ(run.lines, (std::vector<std::string>{"*DATE", " NOTES", "*AMOUNT"}));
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
    EXPECT_EQ(format.decimals, 3);
    EXPECT_EQ(run.selected, 2);
}

TEST(DlgListaCampi, ANewFieldNamedLikeAnotherIsRefusedUntilRenamed) {
    FieldsRun run(View(), 0, [](pl::TDialog& d) { d.Press(DlgListaCampi::kAddId); });
    run.ui.host.ScriptDialog(DlgColDefDati::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DlgColDefDati::kNameId)->UserSetText("notes");
        run.ui.host.AnswerMessageBox(pl::IDOK);
        d.Press(pl::IDOK);
        d.GetControl(DlgColDefDati::kNameId)->UserSetText("notes 2");
        d.Press(pl::IDOK);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_EQ(run.ui.host.MessageBoxes().size(), 1u);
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
    EXPECT_EQ(field, "513");
    ASSERT_EQ(run.dialog.GetColumns().GetColumnCount(), 4);
    const TipoColonna added = At(run.dialog.GetColumns(), 3);
    EXPECT_EQ(added.GetFieldNumber(), 513);
    EXPECT_EQ(added.GetName(), "DUE_DATE");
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
        d.GetControl(DlgListaCampi::kListId)->UserSelect(1);
        d.Press(DlgListaCampi::kEditAttributesId);
        d.Press(DlgListaCampi::kEditDataId);
        d.GetControl(DlgListaCampi::kListId)->UserDoubleClick();
        d.GetControl(DlgListaCampi::kListId)->SetSelIndex(-1);
        d.Press(DlgListaCampi::kEditAttributesId);
        d.Press(DlgListaCampi::kEditDataId);
    });
    ASSERT_EQ(run.Execute(), pl::IDOK);
    EXPECT_EQ(run.lines[1], " -_-_-_-");
    EXPECT_TRUE(At(run.dialog.GetColumns(), 1).IsMarkedDeleted());
}
