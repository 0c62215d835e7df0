// The grid view's print commands, through the printing the application installs, on the
// virtual A4 printer.
#include "output/tabdatistampahook.h"

#include "base/appprinter.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "output/prevwin.h"
#include "output/printfixture.h"
#include "platform/headless/recordingprinter.h"
#include "platform/scopedinstall.h"
#include "support/scriptedui.h"
#include "tables/dlgstampavai.h"
#include "tables/tipovistelist.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

namespace {

// Id of the string resource for the "nothing to print" message. The last test loads its text and
// searches for it, so the wording can change without breaking the test.
constexpr int kNothingToPrint = 3068;

class OnePrinter : public AppPrinterHost {
public:
    pl::TPrinter* GetPrinter() override { return &printer; }
    bool SetupPrinter(pl::TWindow*) override { return true; }
    CStringA PrinterDeviceName() override { return CStringA(printer.GetSettings().deviceName.c_str()); }
    CStringA PrinterOutputName() override { return {}; }
    pl::TPrinter printer;
};

class PrintCommands : public PrintFixture {
protected:
    // The members are built and installed before this body runs. The recorder gets its device name
    // first, so the name is there when the printer goes back to the default device.
    PrintCommands() {
        recorder.SetDevice("Virtual A4");
        app.printer.ClearDevice();  // starts from the default device again
    }
    // Works on a copy: the current view is read from the table, given the new page setup and
    // stored back. A failed ASSERT leaves only this helper, and the calling test goes on.
    void SetViewSetup(const DefStruTabStampa& setup) {
        ColonnaList current;
        table->GetViews().GetView(current, view->GetCurrentViewId());
        current.SetPageSetup(setup);
        ASSERT_TRUE(table->GetViews().StoreView(current));
    }
    const std::vector<pl::RecordingPrinter::Job>& Jobs() const { return recorder.Jobs(); }
    // The height of the first font a page selects: it follows the scale.
    static int FirstFontHeight(const pl::DisplayList& page) {
        // A font operation carries an index into the page's own font table, not the font itself. A
        // page that selects no font gives 0.
        for (const pl::DisplayOp& op : page.Ops())
            if (op.kind == pl::DisplayOp::Kind::Font) return page.Fonts()[op.value].lfHeight;
        return 0;
    }

    // Each installed object is declared before the ScopedInstall that points to it. Members are
    // destroyed in reverse order, so an installation ends before its target goes away; keep the
    // pairs in this order.
    pl::RecordingPrinter recorder;
    ScopedInstall<pl::PrintHost> printHost{&recorder};
    OnePrinter app;
    ScopedInstall<AppPrinterHost> appPrinter{&app};
    TabDatiStampaHook printing;
    ScopedInstall<StampaTabellaHook> hook{&printing};
    ScriptedUi ui;
};

TEST_F(PrintCommands, AZoomOfZeroMeansThePageSetupsZoom) {
    Show(5);
    DefStruTabStampa s = Plain();
    s.zoom = 60;
    SetViewSetup(s);
    // Zoom 0 falls back on the stored 60 and must match the explicit 60. The third job at 100
    // shows that the font height does tell two zooms apart.
    ASSERT_EQ(view->Print(1, 30000, false, 0), 1);
    ASSERT_EQ(view->Print(1, 30000, false, 60), 1);
    ASSERT_EQ(view->Print(1, 30000, false, 100), 1);
    ASSERT_EQ(Jobs().size(), 3u);
    EXPECT_EQ(FirstFontHeight(Jobs()[0].pages[0]), FirstFontHeight(Jobs()[1].pages[0]));
    EXPECT_NE(FirstFontHeight(Jobs()[0].pages[0]), FirstFontHeight(Jobs()[2].pages[0]));
}

TEST_F(PrintCommands, WholeRowsSelectedPrintOnlyThoseRowsAndABlockOfCellsPrintsAll) {
    Show(12);
    // The true marks whole rows. Rows 4 to 9 are selected with both ends included, so r3 and r10
    // are the nearest rows that must stay out.
    view->GetSelection().Set(Posizione(4, 0), true, false);
    view->GetSelection().SetExtent(Posizione(9, 2));
    ASSERT_EQ(view->Print(1, 30000, true, 100), 1);
    const std::string rows = Jobs().at(0).pages.at(0).Texts();
    EXPECT_EQ(rows.find("r3c11"), std::string::npos);
    EXPECT_NE(rows.find("r4c11"), std::string::npos);
    EXPECT_NE(rows.find("r9c11"), std::string::npos);
    EXPECT_EQ(rows.find("r10c11"), std::string::npos);

    // The preview command asks the selection itself: a block of cells is not whole rows.
    view->GetSelection().Set(Posizione(4, 0), false, false);
    view->GetSelection().SetExtent(Posizione(9, 1));
    // The preview runs modally inside PrintPreview, so its answer has to be queued beforehand.
    // This one prints from the preview window and so adds the second job.
    gw.host.AnswerModal([](pl::TWindow& w) { w.RouteCommand(DovraPreviewWin::CmPrint); });
    view->PrintPreview();
    ASSERT_EQ(Jobs().size(), 2u);
    const std::string all = Jobs()[1].pages.at(0).Texts();
    // The leading r makes this find row 0 itself, since "r10c11" does not contain "r0c11".
    EXPECT_NE(all.find("r0c11"), std::string::npos);
    EXPECT_NE(all.find("r11c11"), std::string::npos);
}

TEST_F(PrintCommands, TheJobIsTitledByTheTableOrPrinter) {
    Show(2);
    ASSERT_EQ(view->Print(1, 1, false, 100), 1);
    // Without a table name the title falls back to "Printer".
    table->SetName(CStringA());
    ASSERT_EQ(view->Print(1, 1, false, 100), 1);
    ASSERT_EQ(Jobs().size(), 2u);
    EXPECT_EQ(Jobs()[0].title, "Transactions");
    EXPECT_EQ(Jobs()[1].title, "Printer");
}

TEST_F(PrintCommands, TheDocumentsHeaderLinesPrintAsTheFileHeader) {
    Show(2);
    doc.GetBasicData().Intestazione1 = "Smith & Co";
    doc.GetBasicData().Intestazione2 = "2026";
    DefStruTabStampa s = Plain();
    s.includeFileHeader = 1;
    SetViewSetup(s);
    ASSERT_EQ(view->Print(1, 1, false, 0), 1);
    const std::string texts = Jobs().at(0).pages.at(0).Texts();
    // A reverse search limited to position 0 matches only at the very start, so the two header
    // lines must be the first texts on the page, one to a line.
    EXPECT_EQ(texts.rfind("Smith & Co\n2026\n", 0), 0u) << texts;
}

TEST_F(PrintCommands, ALandscapeSetupTurnsThePrintersPage) {
    Show(2);
    DefStruTabStampa s = Plain();
    s.landscape = 1;
    SetViewSetup(s);
    ASSERT_EQ(view->Print(1, 1, false, 0), 1);
    const auto& job = Jobs().at(0);
    EXPECT_EQ(job.settings.orientation, pl::DMORIENT_LANDSCAPE);
    // In printer settings of this kind a member counts only if its bit is set in fields, so the
    // orientation value alone would not be enough.
    EXPECT_TRUE(job.settings.fields & pl::DM_ORIENTATION);
    // A portrait A4 sheet at 600 dpi is 4960 by 7015; landscape swaps the two.
    EXPECT_EQ(job.pages.at(0).GetPageSize(), pl::TSize(7015, 4960));
    // The second job uses the same printer, so it shows that a portrait setup turns the page back
    // after a landscape one.
    s.landscape = 0;
    SetViewSetup(s);
    ASSERT_EQ(view->Print(1, 1, false, 0), 1);
    EXPECT_EQ(Jobs().at(1).settings.orientation, pl::DMORIENT_PORTRAIT);
}

TEST_F(PrintCommands, WithoutAPrinterNothingHappensAndNothingIsSaid) {
    Show(2);
    // The first of two ways to have no printer: the host is there, but its printer names no
    // device.
    app.printer.GetSetup().deviceName.clear();
    EXPECT_EQ(view->Print(1, 1, false, 100), 0);
    // Starts as true, so the check below proves that the call itself writes false.
    bool requested = true;
    EXPECT_EQ(view->PrintOrPreview(1, 1, false, 100, requested), 0);
    EXPECT_FALSE(requested);
    // The second way: no printer host is installed at all, from here to the end of the test.
    ScopedInstall<AppPrinterHost> none(nullptr);
    EXPECT_EQ(view->Print(1, 1, false, 100), 0);
    EXPECT_TRUE(Jobs().empty());
}

TEST_F(PrintCommands, AnAbortAfterThePageTwoReportsNothingPrinted) {
    Show(20);
    // Breaks at rows 5, 10 and 15 cut the 20 rows into four pages, so an abort after page 2 falls
    // in the middle of the job.
    for (int row : {5, 10, 15}) SetPageBreak(row);
    recorder.AbortAfterPage(2);
    EXPECT_EQ(view->Print(1, 30000, false, 100), 0);
    // An aborted job leaves no trace among the recorded ones, not even its finished pages.
    EXPECT_TRUE(Jobs().empty());
    recorder.AbortAfterPage(0);
    EXPECT_EQ(view->Print(1, 30000, false, 100), 1);  // the abort is cleared for the next run
    EXPECT_EQ(Jobs().at(0).pages.size(), 4u);
}

TEST_F(PrintCommands, APdfThatCannotBeWrittenIsReportedWithItsPath) {
    Show(2);
    app.printer.GetSetup().deviceName = pl::kPdfDevice;
    // For the PDF device the port holds the path of the output, and the warning has to quote it.
    app.printer.GetSetup().port = "/nowhere/table.pdf";
    recorder.FailOutput(true);
    // The warning box comes up during Print, so its answer must be waiting already.
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    EXPECT_EQ(view->Print(1, 1, false, 100), 0);
    const TipoMessaggio* message = gw.msgMgr->GetMessage(0);
    ASSERT_NE(message, nullptr);
    EXPECT_NE(std::string(message->text.View()).find("/nowhere/table.pdf"), std::string::npos);
}

TEST_F(PrintCommands, ThePrintDialogPrintsOrPreviewsAndPrintsFromThePreview) {
    Show(3);
    // Each script serves one run of the dialog, so every PrintDialog call below has its own.
    // Cancel answers 0.
    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [](pl::TDialog& d) { d.RouteCommand(pl::IDCANCEL); });
    EXPECT_EQ(view->PrintDialog(), 0);

    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [](pl::TDialog& d) { d.RouteCommand(pl::IDOK); });
    EXPECT_EQ(view->PrintDialog(), 1);
    EXPECT_EQ(Jobs().size(), 1u);

    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [](pl::TDialog& d) { d.RouteCommand(DlgStampaVai::kPreviewButton); });
    // The preview button needs two answers: the dialog's on ui.host and the preview window's on
    // gw.host.
    gw.host.AnswerModal([](pl::TWindow& w) { w.RouteCommand(DovraPreviewWin::CmClosePreview); });
    // The answer is 1 although the preview was closed without printing, so the return value does
    // not tell whether a job was made.
    EXPECT_EQ(view->PrintDialog(), 1);
    EXPECT_EQ(Jobs().size(), 1u);  // closed without printing

    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [](pl::TDialog& d) { d.RouteCommand(DlgStampaVai::kPreviewButton); });
    gw.host.AnswerModal([](pl::TWindow& w) { w.RouteCommand(DovraPreviewWin::CmPrint); });
    EXPECT_EQ(view->PrintDialog(), 1);
    EXPECT_EQ(Jobs().size(), 2u);
}

// Four pages of five rows: pages chosen past them, or a table without rows, hold nothing. The
// user is told so, and neither a job nor a preview comes of it.
TEST_F(PrintCommands, PagesThatHoldNoRowPrintNothingAndSaySo) {
    struct Case {
        const char* what;
        int rows;
        const char* from;
        const char* to;
        int button;
    };
    const Case cases[] = {
        {"printing past the last page", 20, "5", "9", pl::IDOK},
        {"the preview past the last page", 20, "5", "9", DlgStampaVai::kPreviewButton},
        {"printing a table without rows", 0, "", "", pl::IDOK},
        {"the preview of a table without rows", 0, "", "", DlgStampaVai::kPreviewButton},
    };
    const std::string nothing(LoadResString(kNothingToPrint).View());
    // An empty text would be found in any message, and the search in the loop would then prove
    // nothing.
    ASSERT_FALSE(nothing.empty());
    // Counts the logged messages by asking for one index after another until there is none.
    auto said = [this] {
        int n = 0;
        while (gw.msgMgr->GetMessage(n) != nullptr) ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = said();
        Show(c.rows);
        // Breaks are set only on rows the table has, so the cases without rows get none.
        for (int row : {5, 10, 15})
            if (row < c.rows) SetPageBreak(row);
        // Capturing the case by reference works because the script runs inside the PrintDialog
        // call of the same pass.
        ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [&c](pl::TDialog& d) {
            d.GetControl(DlgStampaVai::kFromPageId)->UserSetText(c.from);
            d.GetControl(DlgStampaVai::kToPageId)->UserSetText(c.to);
            d.RouteCommand(c.button);
        });
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        EXPECT_EQ(view->PrintDialog(), 0);
        EXPECT_TRUE(Jobs().empty());
        // No answer is queued for a modal window here, so an opened preview would be listed as
        // unexpected.
        EXPECT_TRUE(gw.host.Unexpected().empty()) << "a preview opened";
        // Both the print dialog and the warning box must have used up their answers.
        EXPECT_EQ(ui.host.PendingAnswers(), 0) << "no box was shown";
        ASSERT_EQ(said(), before + 1);
        EXPECT_NE(std::string(gw.msgMgr->GetMessage(0)->text.View()).find(nothing),
                  std::string::npos);
    }

    // From the last page on: that page alone, and nothing said.
    const int before = said();
    Show(20);
    for (int row : {5, 10, 15}) SetPageBreak(row);
    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [](pl::TDialog& d) {
        // Page numbers count from 1. Of the range 4 to 9 only page 4 exists, which holds rows 15
        // to 19.
        d.GetControl(DlgStampaVai::kFromPageId)->UserSetText("4");
        d.GetControl(DlgStampaVai::kToPageId)->UserSetText("9");
        d.RouteCommand(pl::IDOK);
    });
    EXPECT_EQ(view->PrintDialog(), 1);
    ASSERT_EQ(Jobs().size(), 1u);
    ASSERT_EQ(Jobs()[0].pages.size(), 1u);
    EXPECT_NE(Jobs()[0].pages[0].Texts().find("r15c11"), std::string::npos);
    EXPECT_EQ(said(), before);
}

}  // namespace
