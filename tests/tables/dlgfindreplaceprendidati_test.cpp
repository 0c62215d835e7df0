#include "tables/dlgfindreplaceprendidati.h"

#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    EXPECT_EQ(lines, (std::vector<std::string>{"dog", "dog", "cat"}));  // current text, then history
    RunWith(search, "x", pl::IDCANCEL, &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"cat", "cat", "dog"}));  // moved to the newest place
    EXPECT_EQ(search.findText, "cat");                                  // Cancel changed nothing
}

TEST(DlgFindReplacePrendiDati, TheReplaceControlsShowOnlyForAReplace) {
    for (bool replace : {false, true}) {
        ScriptedUi ui;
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
            EXPECT_EQ(result.replacedText, "aXYcabc");
        }
    }
}
