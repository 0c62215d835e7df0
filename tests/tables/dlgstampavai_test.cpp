/*
 * Checks the dialog that starts printing or the preview: how it reads page range and zoom, how it
 * shows the caller's choices, when it stores the black and white setting, and how it names the
 * printer. Each test sets up its own settings and, where needed, a fake printer host before the
 * dialog runs. A script then fills in the controls and presses a button during Execute, and the
 * results are read from the dialog, the settings or the fakes once it has returned.
 */
#include "tables/dlgstampavai.h"

#include "base/appprinter.h"
#include "base/impostazionibase.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "tables/keldataview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Counts the requests for page setup instead of carrying them out, so a test can tell that the
// button reached the view.
class PageSetupView : public KelDataView {
public:
    void PageSetup() override { ++pageSetups; }
    int pageSetups = 0;
};

class FakePrinterHost : public AppPrinterHost {
public:
    pl::TPrinter* GetPrinter() override { return nullptr; }
    // Behaves like a user who picks another printer: the device name changes, and true reports the
    // choice as made.
    bool SetupPrinter(pl::TWindow*) override {
        ++setups;
        device = "Laser 2";
        return true;
    }
    CStringA PrinterDeviceName() override { return device; }
    CStringA PrinterOutputName() override { return output; }
    CStringA device, output;
    int setups = 0;
};

// Runs the dialog; the script types into the controls and presses a button.
int RunPrint(DlgStampaVai& dialog, const std::function<void(pl::TDialog&)>& script) {
    // A host for this one call, so no script or answer is left over for the next run.
    ScriptedUi ui;
    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, script);
    return dialog.Execute();
}

}  // namespace

TEST(DlgStampaVai, PagesAndZoomAreReadWithinTheirBounds) {
    struct Case {
        const char *from, *to, *zoom;
        bool reduce;
        int first, last, zoomOut;
    };
    // An empty or 0 last page becomes 30000, the highest allowed, and an empty or 0 first page
    // becomes 1. Zoom is tried at both of its ends, 30 and 300, and blanks around a number are
    // ignored: " 120 " gives 120.
    const Case cases[] = {
        {"", "", "100", false, 1, 30000, 100},  // empty pages: all of them
        {"0", "5", "30", false, 1, 5, 30},      // a first page of 0 is the first
        {"2", "0", "300", false, 2, 30000, 300},
        {"", "", "80", true, 1, 30000, -80},  // reduced to the page width: negative
        {" 3 ", "30000", " 120 ", false, 3, 30000, 120},
    };
    for (const Case& c : cases) {
        ScopedSettings settings;
        DlgStampaVai dialog(nullptr, nullptr);
        EXPECT_EQ(RunPrint(dialog,
                      [&](pl::TDialog& d) {
                          d.SetDlgItemText(DlgStampaVai::kFromPageId, c.from);
                          d.SetDlgItemText(DlgStampaVai::kToPageId, c.to);
                          d.SetDlgItemText(DlgStampaVai::kZoomId, c.zoom);
                          d.CheckDlgButton(DlgStampaVai::kReduceToWidthId, c.reduce);
                          d.Press(pl::IDOK);
                      }),
                  pl::IDOK);
        EXPECT_EQ(dialog.GetFirstPage(), c.first) << c.from;
        EXPECT_EQ(dialog.GetLastPage(), c.last) << c.to;
        EXPECT_EQ(dialog.GetZoom(), c.zoomOut) << c.zoom;
        EXPECT_FALSE(dialog.IsPreview());
    }
}

TEST(DlgStampaVai, ShowsTheCallersChoicesAndStoresBlackAndWhiteOnPreview) {
    struct Case {
        int zoom;
        bool selected, allBw;
        const char* zoomShown;
    };
    // The sign of the zoom carries the reduce box: -80 is shown as 80 with the box ticked, 120 as
    // itself with the box clear. Zero is shown as an empty field, which does not keep the preview
    // from starting.
    const Case cases[] = {{-80, true, true, "80"}, {120, false, false, "120"}, {0, false, true, ""}};
    for (const Case& c : cases) {
        ScopedSettings settings;
        // Set before the dialog is built and run, so that the box can show it.
        settings->PrintAllBW = c.allBw;
        DlgStampaVai dialog(nullptr, nullptr);
        dialog.SetZoom(c.zoom);
        dialog.SetSelectedRowsOnly(c.selected);
        std::string zoomShown;
        bool reduce = false, selected = false, allBw = false;
        EXPECT_EQ(RunPrint(dialog,
                      [&](pl::TDialog& d) {
                          zoomShown = d.GetDlgItemText(DlgStampaVai::kZoomId);
                          reduce = d.IsDlgButtonChecked(DlgStampaVai::kReduceToWidthId);
                          selected = d.IsDlgButtonChecked(DlgStampaVai::kSelectedRowsId);
                          allBw = d.IsDlgButtonChecked(DlgStampaVai::kAllBlackWhiteId);
                          d.Press(DlgStampaVai::kAllBlackWhiteId);  // toggled by the user
                          // The preview ends the dialog with the same IDOK as printing; IsPreview
                          // is what tells the two apart.
                          d.Press(DlgStampaVai::kPreviewButton);
                      }),
                  pl::IDOK);
        EXPECT_EQ(zoomShown, c.zoomShown);
        EXPECT_EQ(reduce, c.zoom < 0);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(allBw, c.allBw);
        EXPECT_TRUE(dialog.IsPreview());
        EXPECT_EQ(dialog.GetSelectedRowsOnly(), c.selected);
        // The click reversed the box, so the stored setting is the opposite of the one given.
        EXPECT_EQ(settings->PrintAllBW, !c.allBw);
    }
}

TEST(DlgStampaVai, CancelKeepsTheBlackAndWhiteSetting) {
    ScopedSettings settings;
    DlgStampaVai dialog(nullptr, nullptr);
    EXPECT_EQ(RunPrint(dialog,
                  [](pl::TDialog& d) {
                      d.Press(DlgStampaVai::kAllBlackWhiteId);
                      d.Press(pl::IDCANCEL);
                  }),
              pl::IDCANCEL);
    // The box was ticked by the click, but Cancel must not write it: the setting keeps its
    // starting false.
    EXPECT_FALSE(settings->PrintAllBW);
}

TEST(DlgStampaVai, PageAndPrinterSetUpKeepTheDialogOpenAndRenameThePrinter) {
    ScopedSettings settings;
    FakePrinterHost printer;
    // Installed before the dialog runs, since the printer's text is read from the host; declared
    // after the fake, so it is uninstalled before the fake is destroyed.
    ScopedInstall<AppPrinterHost> installed(&printer);
    PageSetupView view;
    DlgStampaVai dialog(nullptr, &view);
    std::string before, after;
    EXPECT_EQ(RunPrint(dialog,
                  [&](pl::TDialog& d) {
                      before = d.GetDlgItemText(DlgStampaVai::kPrinterTextId);
                      d.Press(DlgStampaVai::kPageSetupButton);
                      d.Press(DlgStampaVai::kPrinterSetupButton);
                      // Checked inside the script, between the two setup buttons and OK, because
                      // after Execute the dialog has ended anyway.
                      EXPECT_FALSE(static_cast<DlgStampaVai&>(d).HasEnded());
                      after = d.GetDlgItemText(DlgStampaVai::kPrinterTextId);
                      d.Press(pl::IDOK);
                  }),
              pl::IDOK);
    EXPECT_EQ(view.pageSetups, 1);
    EXPECT_EQ(printer.setups, 1);
    EXPECT_EQ(before, " ");  // neither a device nor an output
    // The device is followed by its line break even though the fake has no output name.
    EXPECT_EQ(after, "Laser 2\n");
}

TEST(DlgStampaVai, ThePrinterTextNamesDeviceAndOutput) {
    struct Case {
        const char *device, *output, *shown;
    };
    // Device and output go on two lines; without a device the output stands alone, and with
    // neither the text is a single blank.
    const Case cases[] = {{"Laser", "lp0", "Laser\nlp0"}, {"", "lp0", "lp0"}, {"", "", " "}};
    for (const Case& c : cases) {
        ScopedSettings settings;
        FakePrinterHost printer;
        printer.device = c.device;
        printer.output = c.output;
        ScopedInstall<AppPrinterHost> installed(&printer);
        DlgStampaVai dialog(nullptr, nullptr);
        std::string shown;
        RunPrint(dialog, [&](pl::TDialog& d) {
            shown = d.GetDlgItemText(DlgStampaVai::kPrinterTextId);
            d.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(shown, c.shown);
    }
}

// Pages and zoom are read whole: a text that is not all a number, or one outside its range, is
// refused naming the field, the focus kept there; neither printing nor the preview starts.
TEST(DlgStampaVai, APageOrZoomNotWhollyANumberOrOutOfRangeKeepsTheDialogOpen) {
    ProgramStrings strings;
    struct Case {
        int id;
        const char* typed;
        const char* said;
    };
    // "2.5" and "-3" are numbers, so they are refused for their range and not as text; "1O" ends
    // in a letter. 4294967396 is 2^32 + 100 and 4294967297 is 2^32 + 1: cut to 32 bits they would
    // become 100 and 1, both allowed, so the range has to be checked before narrowing.
    const Case cases[] = {
        {DlgStampaVai::kZoomId, "150%", "%: Not a number"},
        {DlgStampaVai::kZoomId, "abc", "%: Not a number"},
        {DlgStampaVai::kZoomId, "1000", "%: Value out of range. Allowed: 30 - 300"},
        {DlgStampaVai::kZoomId, "10", "%: Value out of range. Allowed: 30 - 300"},
        {DlgStampaVai::kZoomId, "4294967396", "%: Value out of range. Allowed: 30 - 300"},
        {DlgStampaVai::kFromPageId, "2abc", "From: Not a number"},
        {DlgStampaVai::kFromPageId, "-3", "From: Value out of range. Allowed: 0 - 30000"},
        {DlgStampaVai::kToPageId, "1O", "To: Not a number"},
        {DlgStampaVai::kToPageId, "4294967297", "To: Value out of range. Allowed: 0 - 30000"},
        {DlgStampaVai::kToPageId, "2.5", "To: Value out of range. Allowed: 0 - 30000"},
    };
    // The conversion gives both entries of the braced list the type int, which the loop needs to
    // deduce its type.
    for (const int button : {int(pl::IDOK), DlgStampaVai::kPreviewButton}) {
        for (const Case& c : cases) {
            ScopedSettings settings;
            // Created anew for each case, so the count of message boxes below starts from zero.
            ScriptedUi ui;
            DlgStampaVai dialog(nullptr, nullptr);
            bool closed = true;
            pl::TWindow* focus = nullptr;
            pl::TWindow* field = nullptr;
            ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [&](pl::TDialog& d) {
                field = d.GetControl(c.id);
                // The focus starts on another control, so finding it on the field afterwards shows
                // that the refusal moved it there.
                d.GetControl(DlgStampaVai::kSelectedRowsId)->SetFocus();
                d.GetControl(c.id)->UserSetText(c.typed);
                // The message box opens inside the Press, so its answer has to be ready first.
                ui.host.AnswerMessageBox(pl::IDOK);
                d.Press(button);
                closed = d.HasEnded();
                focus = pl::TWindow::GetFocus();
                // A refused dialog is still open and has to be ended; if it had closed, its own
                // result would fail the check on Execute.
                if (!closed) d.Press(pl::IDCANCEL);
            });
            EXPECT_EQ(dialog.Execute(), pl::IDCANCEL) << c.typed;
            EXPECT_FALSE(closed) << c.typed;
            EXPECT_FALSE(dialog.IsPreview()) << c.typed;
            ASSERT_EQ(ui.host.MessageBoxes().size(), 1u) << c.typed;
            EXPECT_EQ(ui.host.MessageBoxes()[0].text, c.said);
            // The two pointers are compared, not followed, as the dialog has already ended here.
            EXPECT_EQ(focus, field) << c.typed;
        }
    }
}
