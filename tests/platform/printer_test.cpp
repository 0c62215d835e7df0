#include "platform/printer.h"

#include "platform/headless/scripteduihost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TPrinter, SetupChangesTheSettingsOnlyOnOk) {
    pl::ScriptedUiHost ui;
    pl::UiHost* previous = pl::SetUiHost(&ui);
    pl::TPrinter printer;
    EXPECT_EQ(printer.GetSettings().PagePixels(), pl::TSize(4960, 7015));  // A4 at 600 dpi, truncated
    ui.AnswerPrintSetup(pl::IDCANCEL, [](pl::PrinterSettings& s) { s.orientation = pl::DMORIENT_LANDSCAPE; });
    EXPECT_FALSE(printer.Setup(nullptr));
    EXPECT_EQ(printer.GetSettings().orientation, pl::DMORIENT_PORTRAIT);
    ui.AnswerPrintSetup(pl::IDOK, [](pl::PrinterSettings& s) { s.orientation = pl::DMORIENT_LANDSCAPE; });
    EXPECT_TRUE(printer.Setup(nullptr));
    EXPECT_EQ(printer.GetSettings().PageTenthsMm(), pl::TSize(2970, 2100));
    EXPECT_FALSE(printer.Setup(nullptr));  // unscripted: cancelled and recorded
    EXPECT_EQ(ui.TakeUnexpected().size(), 1u);
    pl::SetUiHost(previous);
}

}  // namespace

#include "platform/headless/recordingprinter.h"
#include "platform/scopedinstall.h"
#include "support/scriptedui.h"

namespace {

// Pages 1 to 5, each writing its number; the dialog information selects two to four.
class NumberedPrintout : public pl::TPrintout {
public:
    NumberedPrintout() : pl::TPrintout("Numbers") {}
    void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
        minPage = 1;
        maxPage = 5;
        from = selFrom;
        to = selTo;
    }
    bool HasPage(int page) override { return page <= 5; }
    void PrintPage(int page, pl::TRect&, unsigned) override {
        GetDC()->TextOut(0, 0, "page " + std::to_string(page));
    }
    int selFrom = 2, selTo = 4;
};

struct PrinterFixture : testing::Test {
    pl::RecordingPrinter recorder;
    ScopedInstall<pl::PrintHost> install{&recorder};
    ScriptedUi ui;
};

TEST_F(PrinterFixture, ANewPrinterStartsFromTheHostsDefaultDevice) {
    recorder.SetDevice("Virtual A4");
    EXPECT_EQ(pl::TPrinter().GetSettings().deviceName, "Virtual A4");
}

TEST_F(PrinterFixture, WithoutADeviceNothingIsPrinted) {
    pl::TPrinter printer;
    NumberedPrintout out;
    EXPECT_FALSE(printer.Print(nullptr, out, false));
    EXPECT_TRUE(recorder.Jobs().empty());
}

TEST_F(PrinterFixture, PrintsTheSelectedPagesAsOneJob) {
    recorder.SetDevice("Virtual A4");
    pl::TPrinter printer;
    NumberedPrintout out;
    ASSERT_TRUE(printer.Print(nullptr, out, false));
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    const auto& job = recorder.Jobs()[0];
    EXPECT_EQ(job.title, "Numbers");
    ASSERT_EQ(job.pages.size(), 3u);
    EXPECT_EQ(job.pages[0].Texts(), "page 2\n");
    EXPECT_EQ(job.pages[2].Texts(), "page 4\n");
    EXPECT_EQ(job.pages[0].GetPageSize(), pl::TSize(4960, 7015));
    EXPECT_EQ(out.GetDC(), nullptr);  // the context is gone with the run
    out.selFrom = 0;  // no selection: every page there is
    ASSERT_TRUE(printer.Print(nullptr, out, false));
    EXPECT_EQ(recorder.Jobs()[1].pages.size(), 5u);
}

TEST_F(PrinterFixture, AnAbortFromTheAbortBoxPrintsNothing) {
    recorder.SetDevice("Virtual A4");
    recorder.AbortAfterPage(2);
    pl::TPrinter printer;
    NumberedPrintout out;
    EXPECT_FALSE(printer.Print(nullptr, out, false));
    EXPECT_TRUE(printer.GetUserAbort());
    EXPECT_TRUE(recorder.Jobs().empty());
}

TEST_F(PrinterFixture, ThePdfPrinterAsksForItsFileWhenTheSetupNamesNone) {
    recorder.SetDevice(pl::kPdfDevice);
    pl::TPrinter printer;
    NumberedPrintout out;
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    EXPECT_FALSE(printer.Print(nullptr, out, false));
    EXPECT_TRUE(recorder.Jobs().empty());
    ui.host.AnswerFileDialog(pl::IDOK, "/tmp/out.pdf");
    ASSERT_TRUE(printer.Print(nullptr, out, false));
    EXPECT_EQ(recorder.Jobs().at(0).settings.port, "/tmp/out.pdf");
    EXPECT_TRUE(printer.GetSettings().port.empty());  // asked again next time

    printer.GetSetup().port = "/nowhere/out.pdf";
    recorder.FailOutput(true);
    EXPECT_FALSE(printer.Print(nullptr, out, false));
    EXPECT_EQ(printer.GetFailedFile(), "/nowhere/out.pdf");
}

// The guard the application installs, refusing one file and noting every file it was asked about.
struct RefusingGuard : pl::PrintFileGuard {
    bool RefuseFile(const std::string& utf8Path) override {
        asked.push_back(utf8Path);
        return utf8Path == refused;
    }
    std::string refused;
    std::vector<std::string> asked;
};

// The chooser gives the program's 8-bit text; the file is written, and looked at, by its UTF-8
// name. A refused file, chosen or named by the set-up, prints nothing and is no failed output.
TEST_F(PrinterFixture, ThePdfFileGoesByItsUtf8NameAndARefusedOnePrintsNothing) {
    recorder.SetDevice(pl::kPdfDevice);
    RefusingGuard guard;
    ScopedInstall<pl::PrintFileGuard> installed{&guard};
    guard.refused = "/tmp/b.ac2";
    pl::TPrinter printer;
    NumberedPrintout out;
    ui.host.AnswerFileDialog(pl::IDOK, "/tmp/Z\xC3\xBCrich.pdf");
    ASSERT_TRUE(printer.Print(nullptr, out, false));
    EXPECT_EQ(recorder.Jobs().at(0).settings.port, "/tmp/Z\xC3\xBCrich.pdf");
    ui.host.AnswerFileDialog(pl::IDOK, "/tmp/b.ac2");
    EXPECT_FALSE(printer.Print(nullptr, out, false));
    printer.GetSetup().port = "/tmp/b.ac2";
    EXPECT_FALSE(printer.Print(nullptr, out, false));
    EXPECT_EQ(recorder.Jobs().size(), 1u);
    EXPECT_TRUE(printer.GetFailedFile().empty());
    EXPECT_EQ(guard.asked,
              (std::vector<std::string>{"/tmp/Z\xC3\xBCrich.pdf", "/tmp/b.ac2", "/tmp/b.ac2"}));
}

// The NumberedPrintout has five pages: a selection from the sixth on holds none.
TEST_F(PrinterFixture, ASelectionPastTheLastPagePrintsNothingAndAsksForNoFile) {
    recorder.SetDevice(pl::kPdfDevice);
    pl::TPrinter printer;
    NumberedPrintout out;
    out.selFrom = 6;
    out.selTo = 9;
    EXPECT_FALSE(printer.Print(nullptr, out, false));  // an unscripted file chooser would fail
    EXPECT_TRUE(printer.GetNothingToPrint());
    EXPECT_TRUE(printer.GetFailedFile().empty());
    EXPECT_TRUE(recorder.Jobs().empty());
    EXPECT_EQ(out.GetDC(), nullptr);

    out.selFrom = 5;  // the last page alone
    ui.host.AnswerFileDialog(pl::IDOK, "/tmp/out.pdf");
    ASSERT_TRUE(printer.Print(nullptr, out, false));
    EXPECT_FALSE(printer.GetNothingToPrint());
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    ASSERT_EQ(recorder.Jobs()[0].pages.size(), 1u);
    EXPECT_EQ(recorder.Jobs()[0].pages[0].Texts(), "page 5\n");
}

// A run of jobs to the PDF printer makes one file: its name is asked once, at the first job,
// and the pages of every job go into it, in order, when the run ends. A printer queue takes
// each job as it comes. A run whose file cannot be written says which; one whose chooser is
// cancelled writes nothing.
TEST_F(PrinterFixture, ARunOfJobsToThePdfPrinterAsksOnceAndMakesOneFile) {
    recorder.SetDevice(pl::kPdfDevice);
    pl::TPrinter printer;
    std::vector<NumberedPrintout> cards(3);
    for (int i = 0; i < 3; ++i) cards[i].selFrom = cards[i].selTo = i + 1;
    const auto run = [&] {
        printer.BeginRun();
        bool printed = true;
        for (NumberedPrintout& card : cards)
            printed = printed && printer.Print(nullptr, card, false);
        return printer.EndRun() && printed;
    };
    ui.host.AnswerFileDialog(pl::IDOK, "/tmp/cards.pdf");  // once: a second chooser fails the test
    EXPECT_TRUE(run());
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    EXPECT_EQ(recorder.Jobs()[0].settings.port, "/tmp/cards.pdf");
    std::string texts;
    for (const pl::DisplayList& page : recorder.Jobs()[0].pages) texts += page.Texts();
    EXPECT_EQ(texts, "page 1\npage 2\npage 3\n");
    EXPECT_TRUE(printer.GetSettings().port.empty());  // the next run asks again

    recorder.FailOutput(true);
    ui.host.AnswerFileDialog(pl::IDOK, "/nowhere/cards.pdf");
    EXPECT_FALSE(run());
    EXPECT_EQ(printer.GetFailedFile(), "/nowhere/cards.pdf");
    recorder.FailOutput(false);
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    EXPECT_FALSE(run());
    EXPECT_TRUE(printer.GetFailedFile().empty());
    EXPECT_EQ(recorder.Jobs().size(), 1u);

    recorder.SetDevice("Virtual A4");
    printer.ClearDevice();
    EXPECT_TRUE(run());
    ASSERT_EQ(recorder.Jobs().size(), 4u);
    EXPECT_EQ(recorder.Jobs()[3].pages.at(0).Texts(), "page 3\n");
}

}  // namespace
