/*
 * Checks two dialogs that turn choices about columns into a specification: up to three sort keys
 * with direction and Number box, and a condition for extracting rows. Each test builds the dialog
 * from the columns below, lets a script act as the user during Execute, and then fills a fresh
 * structure with FromDialog. Since that structure starts without the test's values, what it holds
 * afterwards shows what the dialog passed on.
 */
#include "tables/dlgscegliordine.h"

#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In the dialogs' lists entry 0 is the empty one, so DATE (10) is entry 1, NOTES (512) entry 2 and
// AMOUNT (514) entry 3. The three types matter: of these, the text column alone leaves the Number
// box to the user.
ColonnaList Columns() {
    ColonnaList list;
    list.InsertColumnAt(TipoColonna("DATE", 10, TipoDefCampo(TipoDefCampo::Date), 200), -1);
    list.InsertColumnAt(TipoColonna("NOTES", 512, TipoDefCampo(TipoDefCampo::Text), 300), -1);
    list.InsertColumnAt(TipoColonna("AMOUNT", 514, TipoDefCampo(TipoDefCampo::Amount), 300), -1);
    return list;
}

using S = DlgScegliCampiPerSort;

// The check state and enabling of the three Number boxes.
std::vector<std::string> NumberBoxes(pl::TDialog& d) {
    // For example "xon" is ticked and enabled, "xoff" ticked but disabled, "-on" cleared and
    // enabled.
    std::vector<std::string> out;
    for (int id : S::kNumber)
        out.push_back(std::string(d.IsDlgButtonChecked(id) == pl::BST_CHECKED ? "x" : "-") +
                      (d.GetControl(id)->IsWindowEnabled() ? "on" : "off"));
    return out;
}

}  // namespace

TEST(DlgScegliCampiPerSort, StartsAscendingAndNumberIsAChoiceForTextKeysOnly) {
    ProgramStrings strings;
    ScriptedUi ui;
    StruRigheSort given;
    given.keyField[0] = 512;
    given.keyField[1] = 10;
    given.keyField[2] = 999;  // not listed: the empty entry
    // All directions and natural flags are given as 0, the opposite of what the dialog is expected
    // to show at the start.
    for (int k = 0; k < 3; ++k) given.ascending[k] = given.natural[k] = 0;
    std::vector<int> entries;
    std::vector<std::string> atStart, afterChanges;
    bool ascending = true;
    ui.host.ScriptDialog(S::kTemplateId, [&](pl::TDialog& d) {
        for (int k = 0; k < 3; ++k) {
            entries.push_back(d.GetControl(S::kKeyCombo[k])->GetSelIndex());
            ascending = ascending && d.IsDlgButtonChecked(S::kAscending[k]) == pl::BST_CHECKED &&
                        d.IsDlgButtonChecked(S::kDescending[k]) == pl::BST_UNCHECKED;
        }
        atStart = NumberBoxes(d);
        d.Press(S::kNumber[0]);                        // text key: natural order off
        d.GetControl(S::kKeyCombo[1])->UserSelect(0);  // key 2 left empty
        d.GetControl(S::kKeyCombo[2])->UserSelect(3);  // an amount
        // The first key alone is turned to descending; the other two keep the ascending start.
        d.Press(S::kDescending[0]);
        afterChanges = NumberBoxes(d);
        d.Press(pl::IDOK);
    });
    S dialog(nullptr, Columns(), given);
    ASSERT_EQ(dialog.Execute(), pl::IDOK);
    // 512 is entry 2 and 10 is entry 1; 999 matches no column and falls back to entry 0.
    EXPECT_EQ(entries, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(ascending);  // the given directions are not shown again
    // The first key is a text and may be changed; the date and the empty key show a ticked box
    // that is disabled.
    EXPECT_EQ(atStart, (std::vector<std::string>{"xon", "xoff", "xoff"}));
    EXPECT_EQ(afterChanges, (std::vector<std::string>{"-on", "xoff", "xoff"}));
    StruRigheSort spec;
    spec.FromDialog(dialog);
    EXPECT_EQ(spec.keyField[0], 512);
    EXPECT_EQ(spec.keyField[1], -1);  // the sort skips it
    EXPECT_EQ(spec.keyField[2], 514);
    EXPECT_EQ(spec.natural[0], 0);
    // Never clicked and disabled for an amount, the box is still ticked and so is read as 1.
    EXPECT_EQ(spec.natural[2], 1);
    EXPECT_EQ(spec.ascending[0], 0);
    EXPECT_EQ(spec.ascending[1], 1);
    EXPECT_EQ(spec.ascending[2], 1);
}

TEST(DlgScegliCampiPerSort, OkWithoutAFirstKeyStaysOpenWithoutAWord) {
    ProgramStrings strings;
    ScriptedUi ui;
    StruRigheSort given;
    given.keyField[0] = 10;
    bool ended = true;
    ui.host.ScriptDialog(S::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(S::kKeyCombo[0])->UserSelect(0);
        d.Press(pl::IDOK);
        // Read between the two presses: OK must have left the dialog open, and Cancel then ends
        // the run.
        ended = d.HasEnded();
        d.Press(pl::IDCANCEL);
    });
    S dialog(nullptr, Columns(), given);
    EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(ui.host.MessageBoxes().empty());
}

TEST(DlgScegliCampiPerSort, SelectedRowsAndSaveSortComeFromTheirBoxes) {
    // Both starting states are tried, because the click below toggles the box: given off it must
    // come back on, and given on it must come back off.
    for (const bool range : {false, true}) {
        ProgramStrings strings;
        ScriptedUi ui;
        StruRigheSort given;
        given.keyField[0] = 10;
        given.range = range ? 1 : 0;
        given.first = range ? 2 : -1;
        given.last = range ? 4 : -1;
        int shown = -1;
        ui.host.ScriptDialog(S::kTemplateId, [&](pl::TDialog& d) {
            shown = d.IsDlgButtonChecked(S::kSelectedRowsId);
            d.Press(S::kSelectedRowsId);
            d.Press(S::kSaveOrderId);
            d.Press(pl::IDOK);
        });
        S dialog(nullptr, Columns(), given);
        ASSERT_EQ(dialog.Execute(), pl::IDOK);
        StruRigheSort spec;
        spec.FromDialog(dialog);
        EXPECT_EQ(shown, range ? pl::BST_CHECKED : pl::BST_UNCHECKED);
        // The opposite of what was given, after a single click.
        EXPECT_EQ(spec.range, range ? 0 : 1);
        // With the range given as 2 to 4 the rows survive even though the box was cleared, and -1
        // stays -1 though it was ticked.
        EXPECT_EQ(spec.first, given.first);  // the rows are the caller's
        EXPECT_EQ(spec.last, given.last);
        EXPECT_FALSE(dialog.GetSaveOrder());  // on by default, the click turned it off
    }
}

TEST(DlgScegliPerEstrazione, OperatorsFieldAndTheUpperCaseBoxReachTheCondition) {
    // The box starts clear, so one click leaves it ticked and two leave it clear again.
    for (const int clicks : {1, 2}) {
        ProgramStrings strings;
        ScriptedUi ui;
        std::vector<std::string> operators;
        int field = -1;
        ui.host.ScriptDialog(DlgScegliPerEstrazione::kTemplateId, [&](pl::TDialog& d) {
            operators = d.GetControl(DlgScegliPerEstrazione::kOperatorId)->Items();
            field = d.GetControl(DlgScegliPerEstrazione::kFieldId)->GetSelIndex();
            d.GetControl(DlgScegliPerEstrazione::kFieldId)->UserSelect(2);
            // Entry 7 of the operators, counted from 0, is "$", which must arrive as Contiene.
            d.GetControl(DlgScegliPerEstrazione::kOperatorId)->UserSelect(7);
            d.GetControl(DlgScegliPerEstrazione::kTextId)->UserSetText("ab");
            for (int i = 0; i < clicks; ++i) d.Press(DlgScegliPerEstrazione::kUpperId);
            d.Press(pl::IDOK);
        });
        DlgScegliPerEstrazione dialog(nullptr, Columns(), 999);  // a field not listed
        ASSERT_EQ(dialog.Execute(), pl::IDOK);
        EXPECT_EQ(operators, (std::vector<std::string>{" ", "=", "<>", ">", "<", ">=", "<=", "$", "null", "!null"}));
        EXPECT_EQ(field, 0);  // the empty entry
        StruRigheEstrai c;
        c.FromDialog(dialog);
        EXPECT_EQ(c.field, 512);
        EXPECT_EQ(c.op, StruRigheEstrai::Contiene);
        // With the box ticked the text is read in upper case, to be found without case.
        EXPECT_EQ(c.text, clicks == 1 ? "AB" : "ab") << clicks;
        EXPECT_EQ(c.upper, clicks == 1 ? 1 : 0) << clicks;
    }
}
