// The accounting kinds' own dialogs are dialogs of the program: their "&?" button opens their
// help context.
#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/dlgcalcolaiva.h"
#include "base/keldialogwindow.h"
#include "platform/scopedinstall.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Stands in for the program's help and notes each request, so the test can check both the command
// and the context number, and that just one request was made.
class RecordingHelp : public DialogHelpHost {
public:
    void ShowHelp(unsigned command, unsigned data) override { calls.emplace_back(command, data); }
    std::vector<std::pair<unsigned, unsigned>> calls;
};

}  // namespace

TEST(KindDialogs, TheHelpButtonOpensEachDialogsContext) {
    struct Case {
        int templateId;
        unsigned helpId;
        std::unique_ptr<KelDialogWindow> dialog;
    };
    Case cases[] = {
        {DlgBloccaRegistrazioni::kTemplateId, 2252u,
         std::make_unique<DlgBloccaRegistrazioni>(nullptr, "20260101", "20250101")},
        {DlgCalcolaIva::kTemplateId, 2250u, std::make_unique<DlgCalcolaIva>(nullptr)},
    };
    for (Case& c : cases) {
        // New for each dialog, so the calls of one case can't count for the next.
        RecordingHelp help;
        ScopedInstall<DialogHelpHost> installed(&help);
        ScriptedUi ui;
        // The script has to be set before Execute, which runs it and returns once the dialog ends.
        // Help must leave the dialog open; the Cancel that follows ends it and gives Execute its
        // result.
        ui.host.ScriptDialog(c.templateId, [](pl::TDialog& d) {
            d.Press(pl::IDHELP);
            EXPECT_FALSE(d.HasEnded());
            d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(c.dialog->Execute(), pl::IDCANCEL);
        EXPECT_EQ(help.calls, (std::vector<std::pair<unsigned, unsigned>>{
                                  {DialogHelpHost::kHelpContext, c.helpId}}))
            << c.templateId;
    }
}
