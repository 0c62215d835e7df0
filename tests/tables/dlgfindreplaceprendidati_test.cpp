/*
 * Drives the find and replace dialog through scripted key presses and checks its result code, the
 * search it hands back and which controls it shows. A script is registered with the scripted host
 * first, then the dialog is built and executed, and the script runs inside Execute. The search
 * struct carries the state: a run that does not end in 0 copies the dialog's search back, so the
 * next run starts from that text and history.
 */
#include "tables/dlgfindreplaceprendidati.h"

#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines receives the find combo's items as they stood when the dialog opened, because they are
// copied before the new text is typed. A caller passing the same search to several calls builds up
// its history.
int RunWith(StruFindReplace& search, const char* find, int button, std::vector<std::string>* lines = nullptr) {
    ScriptedUi ui;
    ui.host.ScriptDialog(DlgFindReplacePrendiDati::kTemplateId, [&](pl::TDialog& d) {
        pl::TControl* combo = d.GetControl(DlgFindReplacePrendiDati::kFindId);
        if (lines != nullptr) *lines = combo->Items();
        combo->UserSetText(find);
        d.Press(button);
    });
    DlgFindReplacePrendiDati dialog(nullptr, search);
    const int result = dialog.Execute();
    // Cancel ends in 0 and leaves the caller's search as it was; the other results, including 2
    // for an empty find text, overwrite it.
    if (result != 0) search = dialog.GetSearch();
    return result;
}

}  // namespace

TEST(DlgFindReplacePrendiDati, ResultsAndTheHistoryKeepEachTextOnceNewestFirst) {
    StruFindReplace search;
    EXPECT_EQ(RunWith(search, "", DlgFindReplacePrendiDati::kFindButton), 2);
    EXPECT_EQ(RunWith(search, "cat", DlgFindReplacePrendiDati::kFindButton), 1);
    EXPECT_EQ(search.key, "CAT");  // case ignored: the key is upper-cased
    EXPECT_EQ(RunWith(search, "dog", DlgFindReplacePrendiDati::kFindButton), 1);
    std::vector<std::string> lines;
    EXPECT_EQ(RunWith(search, "cat", DlgFindReplacePrendiDati::kFindButton, &lines), 1);
    // After "cat" and "dog" the current text is "dog" and the history is dog, cat. The earlier
    // empty search left no line.
    EXPECT_EQ(lines, (std::vector<std::string>{"dog", "dog", "cat"}));  // current text, then history
    RunWith(search, "x", pl::IDCANCEL, &lines);
    // Searching "cat" a second time moved it ahead of "dog" instead of adding a third history
    // line.
    EXPECT_EQ(lines, (std::vector<std::string>{"cat", "cat", "dog"}));  // moved to the newest place
    EXPECT_EQ(search.findText, "cat");                                  // Cancel changed nothing
}

TEST(DlgFindReplacePrendiDati, TheReplaceControlsShowOnlyForAReplace) {
    for (bool replace : {false, true}) {
        ScriptedUi ui;
        // Starts as the opposite of the expected value, so the check below fails if the script
        // does not run.
        bool shown = !replace;
        ui.host.ScriptDialog(DlgFindReplacePrendiDati::kTemplateId, [&](pl::TDialog& d) {
            shown = d.GetControl(DlgFindReplacePrendiDati::kReplaceAllButton)->IsShown();
            d.GetControl(DlgFindReplacePrendiDati::kFindId)->UserSetText("b");
            if (replace) d.GetControl(DlgFindReplacePrendiDati::kReplaceId)->UserSetText("XY");
            d.Press(replace ? DlgFindReplacePrendiDati::kReplaceAllButton : DlgFindReplacePrendiDati::kFindButton);
        });
        DlgFindReplacePrendiDati dialog(nullptr, StruFindReplace(103, replace));
        EXPECT_EQ(dialog.Execute(), replace ? 3 : 1);
        EXPECT_EQ(shown, replace);
        EXPECT_EQ(dialog.GetHelpId(), replace ? 2207 : 2206);
        if (replace) {
            StruFindReplace result = dialog.GetSearch();
            ASSERT_TRUE(result.MatchCell("abcabc"));
            // One MatchCell call replaces the first "b" only, even though the dialog ended through
            // the replace-all button.
            EXPECT_EQ(result.replacedText, "aXYcabc");
        }
    }
}

// "Łódź" typed into the find text was searched as "ód": the characters
// the code page lacks went without a word. The search is now refused at its field, saying
// so, and runs with what is typed after.
TEST(DlgFindReplacePrendiDati, AFindTextWithACharacterTheCodePageLacksIsRefusedAtItsField) {
    ProgramStrings strings;
    ScriptedUi ui;
    bool stayed = false, focused = false;
    ui.host.ScriptDialog(DlgFindReplacePrendiDati::kTemplateId, [&](pl::TDialog& d) {
        pl::TControl* combo = d.GetControl(DlgFindReplacePrendiDati::kFindId);
        EXPECT_TRUE(combo->UserType("\u0141\u00f3d\u017a"));
        // Focus leaves the combo before the press, so finding it there afterwards shows that the
        // refusal put it back.
        d.GetControl(DlgFindReplacePrendiDati::kFindButton)->SetFocus();
        d.Press(DlgFindReplacePrendiDati::kFindButton);
        stayed = !d.HasEnded();
        focused = pl::TWindow::GetFocus() == combo;
        // If the dialog closed, typing and pressing again would act on an ended dialog; the flags
        // then report the failure.
        if (!stayed) return;
        EXPECT_TRUE(combo->UserType("Lodz"));
        d.Press(DlgFindReplacePrendiDati::kFindButton);
    });
    ui.host.AnswerMessageBox(pl::IDOK);
    StruFindReplace search;
    DlgFindReplacePrendiDati dialog(nullptr, search);
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focused);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text,
              "Find what: The text holds a character the program cannot keep; use other letters, digits or signs");
    EXPECT_EQ(dialog.GetSearch().findText, "Lodz");
}
