/*
 * Checks the program options dialog: number ranges, the autosave interval, the nested dialog for
 * new files, the language choice and the folder browser. Each test queues its scripts and its
 * message box or file dialog answers before Execute, and the queued script plays the user while
 * Execute runs. Edits live in the dialog's own copy of the settings, so the outcome is read from
 * GetSettings after OK, while the struct passed in stays as it was.
 */
#include "tables/dlgimpostazionibase.h"

#include "tables/dlgimpostazioninuova.h"
#include "support/italianlibrary.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void Type(pl::TDialog& d, int id, const char* text) { d.GetControl(id)->UserSetText(text); }

// Runs the options dialog over settings with the script.
struct OptionsRun {
    // The dialog is built from the settings before its script is queued, which works because the
    // script is used only in Execute. Refusals is the number of error boxes the script will
    // provoke; each gets one OK answer queued in advance.
    OptionsRun(const ImpostazioniBase& settings, std::function<void(pl::TDialog&)> script, int refusals = 0)
        : dialog(nullptr, settings) {
        ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, std::move(script));
        for (int i = 0; i < refusals; ++i) ui.host.AnswerMessageBox(pl::IDOK);
        result = dialog.Execute();
    }
    // Declared before the dialog, so the host is constructed first and destroyed last.
    ScriptedUi ui;
    DlgImpostazioniBase dialog;
    int result = 0;
};

}  // namespace

// OK with a value out of range says which field and its range, and the focus goes there.
TEST(DlgImpostazioniBase, OutOfRangeValuesKeepTheDialogOpenAndSaySo) {
    ProgramStrings strings;
    struct Caso {
        int id;
        const char* typed;
        const char* said;  // nullptr: the dialog closes
    };
    // Each limit is tried on both sides: for undo, 100 closes the dialog while 101 and -3 are
    // refused. Text that is a number but not an allowed whole one, such as 2.5, gets the range
    // message; text that does not read as a number to its end, such as 12abc, gets "Not a number".
    const Caso casi[] = {
        {DlgImpostazioniBase::kMaxUndoId, "101",
         "Maximum number of undo operations: Value out of range. Allowed: 0 - 100"},
        {DlgImpostazioniBase::kMaxUndoId, "-3",
         "Maximum number of undo operations: Value out of range. Allowed: 0 - 100"},
        {DlgImpostazioniBase::kMaxUndoId, "100", nullptr},
        {DlgImpostazioniBase::kZoomId, "19", "% Zoom: Value out of range. Allowed: 20 - 300"},
        {DlgImpostazioniBase::kZoomId, "5000", "% Zoom: Value out of range. Allowed: 20 - 300"},
        {DlgImpostazioniBase::kZoomId, "20", nullptr},
        {DlgImpostazioniBase::kLinesInfoId, "11",
         "Height of Info-Window (in rows): Value out of range. Allowed: 0 - 10"},
        {DlgImpostazioniBase::kLinesInfoId, "0", nullptr},
        // Checked as typed: no cut to 32 bits first (100 and 1), no word read as 0.
        {DlgImpostazioniBase::kZoomId, "4294967396",
         "% Zoom: Value out of range. Allowed: 20 - 300"},
        {DlgImpostazioniBase::kMaxUndoId, "4294967297",
         "Maximum number of undo operations: Value out of range. Allowed: 0 - 100"},
        {DlgImpostazioniBase::kMaxUndoId, "2.5",
         "Maximum number of undo operations: Value out of range. Allowed: 0 - 100"},
        {DlgImpostazioniBase::kMaxUndoId, "abc", "Maximum number of undo operations: Not a number"},
        {DlgImpostazioniBase::kMaxUndoId, "12abc",
         "Maximum number of undo operations: Not a number"},
        {DlgImpostazioniBase::kLinesInfoId, "many",
         "Height of Info-Window (in rows): Not a number"},
        {DlgImpostazioniBase::kZoomId, "150%", "% Zoom: Not a number"},
        {DlgImpostazioniBase::kZoomId, " 150 ", nullptr},
        {DlgImpostazioniBase::kMaxUndoId, "", nullptr},  // an empty edit is 0
        // The smart-fill limit is held to the range the settings file keeps it in.
        {DlgImpostazioniBase::kSmartFillId, "-3",
         "Smart fill row limit: Value out of range. Allowed: 0 - 2147483647"},
        {DlgImpostazioniBase::kSmartFillId, "4294967396",
         "Smart fill row limit: Value out of range. Allowed: 0 - 2147483647"},
        {DlgImpostazioniBase::kSmartFillId, "2.5",
         "Smart fill row limit: Value out of range. Allowed: 0 - 2147483647"},
        {DlgImpostazioniBase::kSmartFillId, "12abc", "Smart fill row limit: Not a number"},
        {DlgImpostazioniBase::kSmartFillId, "1O0", "Smart fill row limit: Not a number"},
        {DlgImpostazioniBase::kSmartFillId, "0", nullptr},
        {DlgImpostazioniBase::kSmartFillId, "2147483647", nullptr},
    };
    // Each case gets a new host and a new dialog over default settings, so neither a typed value
    // nor a message box carries over to the next case.
    for (const Caso& c : casi) {
        bool closed = false;
        // Both pointers are taken inside the script and only compared after Execute, not followed.
        pl::TWindow* focus = nullptr;
        pl::TWindow* field = nullptr;
        ScriptedUi ui;
        ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, [&](pl::TDialog& d) {
            field = d.GetControl(c.id);
            // The focus is parked on another control first; otherwise it might already be on the
            // tested field and the last check would prove nothing.
            d.GetControl(DlgImpostazioniBase::kFontId)->SetFocus();
            Type(d, c.id, c.typed);
            d.Press(pl::IDOK);
            // Read straight after OK and before the Cancel below, which would end the dialog in
            // either case.
            closed = d.HasEnded();
            focus = pl::TWindow::GetFocus();
            if (!closed) d.Press(pl::IDCANCEL);
        });
        // An answer is queued only where an error box is expected.
        if (c.said != nullptr) ui.host.AnswerMessageBox(pl::IDOK);
        DlgImpostazioniBase dialog(nullptr, ImpostazioniBase());
        dialog.Execute();
        EXPECT_EQ(closed, c.said == nullptr) << c.id << " " << c.typed;
        // Accepted values end here; the checks that follow need a message box to look at.
        if (c.said == nullptr) continue;
        ASSERT_EQ(ui.host.MessageBoxes().size(), 1u) << c.typed;
        EXPECT_EQ(ui.host.MessageBoxes()[0].text, c.said);
        EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "Error");
        EXPECT_EQ(focus, field) << c.typed;
    }
}

TEST(DlgImpostazioniBase, AutosaveWithoutAnIntervalWritesTenAndASecondOkAccepts) {
    ProgramStrings strings;
    ImpostazioniBase settings;
    settings.SaveAutomatically = true;
    settings.SaveInterval = 0;
    // Starts true so that the test fails if the script does not get as far as the first OK.
    bool firstClosed = true;
    std::string shown;
    OptionsRun run(settings, [&](pl::TDialog& d) {
        // The interval 0 lies below the minimum of 1, so this OK is refused. The script types
        // nothing before the second OK, so the 10 that is accepted must have been written by the
        // dialog.
        d.Press(pl::IDOK);
        firstClosed = d.HasEnded();
        shown = d.GetDlgItemText(DlgImpostazioniBase::kIntervalId);
        d.Press(pl::IDOK);
    }, 1);
    EXPECT_FALSE(firstClosed);
    EXPECT_EQ(run.ui.host.MessageBoxes().at(0).text,
              "Autosave every (minutes): Value out of range. Allowed: 1 - 2000");
    EXPECT_EQ(shown, "10");
    EXPECT_EQ(run.result, pl::IDOK);
    EXPECT_EQ(run.dialog.GetSettings().SaveInterval, 10);
}

TEST(DlgImpostazioniBase, UncheckingAutosaveDisablesTheIntervalAndAnyValueIsThenStored) {
    ProgramStrings strings;
    ImpostazioniBase settings;
    settings.SaveAutomatically = true;
    settings.SaveInterval = 15;
    bool enabled = true;
    OptionsRun run(settings, [&](pl::TDialog& d) {
        // Autosave starts checked, so this one press clears it.
        d.Press(DlgImpostazioniBase::kAutosaveId);
        enabled = d.GetControl(DlgImpostazioniBase::kIntervalId)->IsWindowEnabled();
        // 5000 is above the 2000 allowed while autosave is on; with autosave off the range is not
        // applied and the number is stored as typed.
        Type(d, DlgImpostazioniBase::kIntervalId, "5000");
        d.Press(pl::IDOK);
    });
    EXPECT_FALSE(enabled);
    EXPECT_EQ(run.result, pl::IDOK);
    EXPECT_FALSE(run.dialog.GetSettings().SaveAutomatically);
    EXPECT_EQ(run.dialog.GetSettings().SaveInterval, 5000);
}

TEST(DlgImpostazioniBase, NewFileChangesDieWithCancelAndTheDefaultLanguageStoresZero) {
    ItalianLibraryGermanUser languages;
    ProgramStrings strings;
    ImpostazioniBase settings;
    settings.DecimalAmount = 2;
    settings.LangIDProgram = 16;
    // Plays the inner dialog for new files in both halves of the test: it sets 4 decimals and
    // confirms, so only the outer dialog's answer differs.
    auto newFiles = [](pl::TDialog& d) {
        d.GetControl(DlgImpostazioniNuova::kDecimalsId)->UserSetText("4");
        d.Press(pl::IDOK);
    };
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, [](pl::TDialog& d) {
            // Opens the inner dialog, which runs its own script to the end before the next line of
            // this script goes on.
            d.Press(DlgImpostazioniBase::kNewFilesId);
            d.Press(pl::IDCANCEL);
        });
        ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, newFiles);
        DlgImpostazioniBase dialog(nullptr, settings);
        EXPECT_EQ(dialog.Execute(), pl::IDCANCEL);
        EXPECT_EQ(settings.DecimalAmount, 2);  // the caller's copy is untouched
    }
    ScriptedUi ui;
    std::string selected;
    ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, [&](pl::TDialog& d) {
        d.Press(DlgImpostazioniBase::kNewFilesId);
        pl::TControl* combo = d.GetControl(DlgImpostazioniBase::kLanguageId);
        // Read before the selection changes, to show that the stored language 16 was preselected
        // as "Italiano".
        selected = combo->GetString(combo->GetSelIndex());
        combo->UserSelect(0);  // the automatic choice sorts first
        d.Press(pl::IDOK);
    });
    ui.host.ScriptDialog(DlgImpostazioniNuova::kTemplateId, newFiles);
    DlgImpostazioniBase dialog(nullptr, settings);
    // With the outer OK, the 4 decimals confirmed in the inner dialog reach GetSettings; the same
    // edit was dropped above by the outer Cancel.
    EXPECT_EQ(dialog.Execute(), pl::IDOK);
    EXPECT_EQ(selected, "Italiano");
    EXPECT_EQ(dialog.GetSettings().DecimalAmount, 4);
    EXPECT_EQ(dialog.GetSettings().LangIDProgram, 0);
}

TEST(DlgImpostazioniBase, BrowseOffersAPlaceholderNameAndTakesTheFolderChosen) {
    ProgramStrings strings;
    ScriptedUi ui;
    std::string folder;
    ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, [&](pl::TDialog& d) {
        Type(d, DlgImpostazioniBase::kFolderId, "/home/user/books/");
        d.Press(DlgImpostazioniBase::kBrowseId);
        // The folder is read from the edit while the dialog is open, since the script then cancels
        // and the settings would not show it.
        folder = d.GetDlgItemText(DlgImpostazioniBase::kFolderId);
        d.Press(pl::IDCANCEL);
    });
    // The reply keeps the offered name "__" and changes only the folder.
    ui.host.AnswerFileDialog(pl::IDOK, "/data/archive/__");
    DlgImpostazioniBase dialog(nullptr, ImpostazioniBase());
    dialog.Execute();
    ASSERT_EQ(ui.host.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.host.FileDialogs()[0].fileName, "__");
    // The folder typed just before the press is where browsing starts, though no OK has stored it
    // yet.
    EXPECT_EQ(ui.host.FileDialogs()[0].initialDir, "/home/user/books/");
    EXPECT_EQ(ui.host.FileDialogs()[0].defaultExt, "ac2");
    // The file name is cut off "/data/archive/__" and the closing slash stays.
    EXPECT_EQ(folder, "/data/archive/");
}
