/*
 * Checks the prompt shown for one match of a replace: what it displays, the number Execute returns
 * for each button, and the replacement text the caller reads afterwards. The texts are set before
 * Execute, the script plays the user inside it, and the results are read from the same object once
 * it has returned. That object can be run again for the next match.
 */
#include "tables/dlgreplacesingle.h"

#include "support/scriptedui.h"

#include <gtest/gtest.h>

TEST(DlgReplaceSingle, EachButtonGivesItsResultAndTheReplacementAsEdited) {
    struct Case {
        int button;
        int result;
        const char* replacement;  // what the caller reads back
    };
    // "XZ" is typed in every case, so the text read back shows whether the button took the edit
    // over or left the caller's "XY".
    const Case cases[] = {
        {DlgReplaceSingle::kFindButton, 1, "XZ"},
        {DlgReplaceSingle::kReplaceButton, 2, "XZ"},
        {DlgReplaceSingle::kReplaceAllButton, 3, "XZ"},
        {pl::IDCANCEL, 0, "XY"},  // Cancel reads nothing
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        std::string shownCell, shownReplacement;
        ui.host.ScriptDialog(DlgReplaceSingle::kTemplateId, [&](pl::TDialog& d) {
            shownCell = d.GetDlgItemText(DlgReplaceSingle::kCellTextId);
            shownReplacement = d.GetDlgItemText(DlgReplaceSingle::kReplaceTextId);
            d.GetControl(DlgReplaceSingle::kReplaceTextId)->UserSetText("XZ");
            d.Press(c.button);
        });
        DlgReplaceSingle dialog(nullptr);
        dialog.SetCellText("abcabc");
        dialog.SetReplaceText("XY");
        EXPECT_EQ(dialog.Execute(), c.result) << c.button;
        EXPECT_EQ(shownCell, "abcabc");
        EXPECT_EQ(shownReplacement, "XY");
        EXPECT_EQ(dialog.GetReplaceText(), c.replacement) << c.button;
        EXPECT_EQ(dialog.GetHelpId(), 2206);
    }
}

TEST(DlgReplaceSingle, ComesBackWhereTheUserMovedItForTheNextMatch) {
    ScriptedUi ui;
    const pl::TRect moved(40, 50, 40 + 300, 50 + 120);
    pl::TRect second;
    ui.host.ScriptDialog(DlgReplaceSingle::kTemplateId, [&](pl::TDialog& d) {
        // The size is taken from the window itself, so this moves it without resizing it.
        d.MoveWindow(pl::TRect(moved.left, moved.top, moved.left + d.GetWindowRect().Width(),
                               moved.top + d.GetWindowRect().Height()));
        d.Press(DlgReplaceSingle::kReplaceButton);
    });
    // The two scripts serve the two Execute calls in the order they were registered.
    ui.host.ScriptDialog(DlgReplaceSingle::kTemplateId, [&](pl::TDialog& d) {
        second = d.GetWindowRect();
        d.Press(DlgReplaceSingle::kFindButton);
    });
    // One object serves both runs; the position checked below has to survive from the first to the
    // second.
    DlgReplaceSingle dialog(nullptr);
    dialog.SetCellText("cat");
    EXPECT_EQ(dialog.Execute(), 2);
    dialog.SetCellText("concat");
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_EQ(second.left, moved.left);
    EXPECT_EQ(second.top, moved.top);
}
