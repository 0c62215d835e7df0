// Printing labels from an address book's window: the print dialog, the texts of the table the
// window shows, the printer or the preview, and what the document keeps of the layout.
#include "addressbook/kelrubrica.h"

#include "addressbook/addressbookfixture.h"
#include "addressbook/datilabeldlg.h"
#include "addressbook/disponicampilabeldlg.h"
#include "addressbook/stampalabeldlg.h"
#include "base/msgmgr.h"
#include "output/prevwin.h"
#include "platform/displaylist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using addressbook::AddressBookTest;

class PrintLabels : public AddressBookTest {
protected:
    KelCartella* Addresses() {
        KelCartella* doc = NewShown(addressbook::kAddress);
        if (doc == nullptr) return nullptr;
        Fill(*doc->FindTable(kIdAddresses),
             {{{24, "Mrs"}, {11, "Anna"}, {12, "Berg"}, {14, "c/o Smith & Co"}, {16, "Main Street 1"},
               {17, "8000"}, {18, "Zurich"}, {20, "Switzerland"}},
              {{11, "Bo"}, {12, "Lind"}, {18, "Bern"}}});
        return doc;
    }
    // The print dialog ends with that button, after the script's changes.
    void AnswerPrintDialog(int button, std::function<void(pl::TDialog&)> before = {}) {
        ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [=](pl::TDialog& d) {
            if (before) before(d);
            d.Press(button);
        });
    }
    // The command through the print dialog's Print and the printer's own dialog, both OK.
    bool PrintAsAsked(int command) {
        AnswerPrintDialog(pl::IDOK);
        ui.host.AnswerPrintSetup(pl::IDOK);
        return window->RouteCommand(command);
    }
    std::string PrintedTexts(size_t job = 0) const {
        std::string out;
        for (const pl::DisplayList& page : Jobs().at(job).pages) out += page.Texts();
        return out;
    }
};

TEST_F(PrintLabels, AnAddressBookPrintsEveryAddressOnItsLabel) {
    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(PrintAsAsked(kCmPrintLabel1));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Jobs()[0].title, "Addresses");
    EXPECT_EQ(Jobs()[0].settings.orientation, pl::DMORIENT_PORTRAIT);
    EXPECT_EQ(PrintedTexts(),
              "Mrs\nAnna Berg\nc/o Smith & Co\nMain Street 1\n8000 Zurich\nSwitzerland\n"
              "Bo Lind\nBern\n");
    EXPECT_FALSE(doc->IsModified());  // the layout was only used
}

TEST_F(PrintLabels, FiftyAddressesFillTwoSheetsAndTwoLabelsOfAThird) {
    KelCartella* doc = NewShown(addressbook::kAddress);
    ASSERT_NE(doc, nullptr);
    std::vector<std::map<int, std::string>> rows;
    for (int i = 1; i <= 50; ++i) rows.push_back({{11, "Name"}, {12, std::to_string(i)}});
    Fill(*doc->FindTable(kIdAddresses), rows);
    ASSERT_TRUE(PrintAsAsked(kCmPrintLabel1));
    ASSERT_EQ(Jobs().size(), 1u);
    const auto& pages = Jobs()[0].pages;
    ASSERT_EQ(pages.size(), 3u);
    auto count = [](const pl::DisplayList& page) {
        const std::string texts = page.Texts();
        return std::count(texts.begin(), texts.end(), '\n');
    };
    EXPECT_EQ(count(pages[0]), 24);
    EXPECT_EQ(count(pages[1]), 24);
    EXPECT_EQ(pages[2].Texts(), "Name 49\nName 50\n");
}

TEST_F(PrintLabels, AWindowShowingASelectionPrintsOnlyThoseRows) {
    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->SelectMatchingRows(kIdAddresses, 18, CStringA("Bern")), nullptr);
    window->ShowTable(kIdSelections, -1, -1, -1);
    ASSERT_TRUE(PrintAsAsked(kCmPrintLabel2));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(PrintedTexts(), "Bo Lind\nBern\n");
}

TEST_F(PrintLabels, LabelLinesPrintEachRowOnItsOwnLine) {
    KelCartella* doc = NewShown(addressbook::kSimple);
    ASSERT_NE(doc, nullptr);
    Fill(*doc->FindTable(kIdAddresses), {{{10, "one"}, {12, "three"}, {18, "nine"}}});
    ASSERT_TRUE(PrintAsAsked(kCmPrintLabel1));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(PrintedTexts(), "one\nthree\nnine\n");
}

TEST_F(PrintLabels, LabelsToBeComposedSayTheirFieldListIsBlankAndPrintNothing) {
    KelCartella* doc = NewShown(addressbook::kComposed);
    ASSERT_NE(doc, nullptr);
    StruStampaEtichette layout = KindOf(doc).GetLayout(1);
    AnswerPrintDialog(pl::IDOK);
    EXPECT_EQ(KindOf(doc).PrintLabels(layout), 1);
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(S(gw.msgMgr->GetLast()), "Selection fields for printing labels is blank");
}

TEST_F(PrintLabels, NothingIsPrintedWithoutAWindowAPrinterOrOnCancel) {
    KelCartella* unseen = mgr.NewDocument(addressbook::kAddress);
    ASSERT_NE(unseen, nullptr);
    StruStampaEtichette layout = KindOf(unseen).GetLayout(1);
    EXPECT_EQ(KindOf(unseen).PrintLabels(layout), 0);  // no dialog either

    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    AnswerPrintDialog(pl::IDCANCEL);
    EXPECT_EQ(KindOf(doc).PrintLabels(layout), 0);
    app.printer.GetSetup().deviceName.clear();
    AnswerPrintDialog(pl::IDOK);
    EXPECT_EQ(KindOf(doc).PrintLabels(layout), 0);
    app.printer.ClearDevice();
    AnswerPrintDialog(pl::IDOK);
    ui.host.AnswerPrintSetup(pl::IDCANCEL);
    EXPECT_EQ(KindOf(doc).PrintLabels(layout), 1);  // the user cancels the printer's dialog
    EXPECT_TRUE(Jobs().empty());
}

TEST_F(PrintLabels, ALandscapeLayoutTurnsThePrintersPage) {
    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    StruStampaEtichette layout = KindOf(doc).GetLayout(1);
    layout.landscape = 1;
    AnswerPrintDialog(pl::IDOK);
    ui.host.AnswerPrintSetup(pl::IDOK);
    EXPECT_EQ(KindOf(doc).PrintLabels(layout), 1);
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Jobs()[0].settings.orientation, pl::DMORIENT_LANDSCAPE);
    EXPECT_TRUE(Jobs()[0].settings.fields & pl::DM_ORIENTATION);
}

TEST_F(PrintLabels, ThePreviewPrintsOnlyWhenAskedTo) {
    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    std::string previewed;
    AnswerPrintDialog(StampaLabelDlg::PreviewButton);
    gw.host.AnswerModal([&](pl::TWindow& w) {
        auto& preview = dynamic_cast<DovraPreviewWin&>(w);
        previewed = preview.GetPage1()->GetPage().Texts();
        w.RouteCommand(DovraPreviewWin::CmClosePreview);
    });
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
    EXPECT_TRUE(Jobs().empty());
    EXPECT_NE(previewed.find("Anna Berg\n"), std::string::npos) << previewed;

    AnswerPrintDialog(StampaLabelDlg::PreviewButton);
    gw.host.AnswerModal([](pl::TWindow& w) { w.RouteCommand(DovraPreviewWin::CmPrint); });
    ui.host.AnswerPrintSetup(pl::IDOK);
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_NE(PrintedTexts().find("Bo Lind\n"), std::string::npos);
}

TEST_F(PrintLabels, ALayoutChangedInTheDialogsIsKeptForItsLabelAndMarksTheDocument) {
    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    const ContCampo layout2 = KindOf(doc).GetLayoutRecord(2);
    const ContCampo fields2 = KindOf(doc).GetFieldsRecord(2);
    AnswerPrintDialog(pl::IDOK, [](pl::TDialog& d) {
        d.Press(StampaLabelDlg::LayoutButton);
        d.Press(StampaLabelDlg::FieldsButton);
        d.SetDlgItemText(StampaLabelDlg::Copies, "2");
    });
    ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [](pl::TDialog& d) {
        d.SetDlgItemText(DatiLabelDlg::Across, "2");
        d.Press(pl::IDOK);
    });
    ui.host.ScriptDialog(DisponiCampiLabelDlg::kTemplateId, [](pl::TDialog& d) {
        d.Press(DisponiCampiLabelDlg::DeleteAll);
        d.GetControl(DisponiCampiLabelDlg::FieldList)->UserSelect(9);  // Town, after RowID and SysCod
        d.Press(DisponiCampiLabelDlg::AddField);
        d.Press(pl::IDOK);
    });
    ui.host.AnswerPrintSetup(pl::IDOK);
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(PrintedTexts(), "Zurich\nZurich\nBern\nBern\n");
    const StruStampaEtichette first = KindOf(doc).GetLayout(1);
    EXPECT_EQ(first.labelsAcross, 2);
    EXPECT_EQ(first.EntryCount(), 1);
    EXPECT_EQ(first.EntryAt(1), 18);
    EXPECT_EQ(KindOf(doc).GetLayoutRecord(2), layout2);
    EXPECT_EQ(KindOf(doc).GetFieldsRecord(2), fields2);
    EXPECT_TRUE(doc->IsModified());
}

// Labels no sheet can hold are refused where they are typed, and a stored layout holding them
// prints as the nearest layout a sheet can; the printer gives up after a few pages, so a
// printout that never ends fails here instead of hanging.
TEST_F(PrintLabels, CountsAndCopiesBeyondASheetAreRefusedAndAStoredLayoutPrintsAsTheNearest) {
    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    recorder.AbortAfterPage(5);
    std::vector<std::string> refused;
    // The print dialog opens the layout dialog, whose two refusals come first, then its own.
    AnswerPrintDialog(pl::IDOK, [&](pl::TDialog& d) {
        d.Press(StampaLabelDlg::LayoutButton);
        d.GetControl(StampaLabelDlg::Copies)->UserSetText("2000000000");
        d.Press(pl::IDOK);
        if (d.HasEnded()) return;
        d.GetControl(StampaLabelDlg::Copies)->UserSetText("2");
    });
    ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DatiLabelDlg::Across)->UserSetText("65536");
        d.GetControl(DatiLabelDlg::Down)->UserSetText("65536");
        d.Press(pl::IDOK);
        if (d.HasEnded()) return;
        d.GetControl(DatiLabelDlg::Across)->UserSetText("50");
        d.Press(pl::IDOK);
        if (d.HasEnded()) return;
        d.GetControl(DatiLabelDlg::Down)->UserSetText("50");
        d.Press(pl::IDOK);
    });
    // The three refusals, then, once printed, the labels too small for their addresses.
    for (int box = 0; box < 3; ++box) ui.host.AnswerMessageBox(pl::IDOK);
    ui.host.AnswerPrintSetup(pl::IDOK);
    ui.host.AnswerMessageBox(pl::IDOK);
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
    for (const auto& box : ui.host.MessageBoxes()) refused.push_back(box.text);
    ASSERT_EQ(refused.size(), 4u);
    EXPECT_EQ(refused[3].rfind("These labels do not fit", 0), 0u) << refused[3];
    refused.pop_back();
    EXPECT_EQ(refused, (std::vector<std::string>{
                           "Number of horizontal labels: Value out of range. Allowed: 1 - 50",
                           "Number of vertical labels: Value out of range. Allowed: 1 - 50",
                           "Nr. copies of each label: Value out of range. Allowed: 1 - 999"}));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Jobs()[0].pages.size(), 1u);
    EXPECT_EQ(KindOf(doc).GetLayout(1).labelsAcross, 50);
    EXPECT_EQ(KindOf(doc).GetLayout(1).labelsDown, 50);

    // A layout stored beyond the ranges, as a file written elsewhere could hold it.
    StruStampaEtichette stored = KindOf(doc).GetLayout(2);
    stored.labelsAcross = stored.labelsDown = 65536;
    KindOf(doc).SetLayout(2, stored);
    EXPECT_EQ(KindOf(doc).GetLayout(2).labelsAcross, 50);
    EXPECT_EQ(KindOf(doc).GetLayout(2).labelsDown, 50);
    AnswerPrintDialog(pl::IDOK);
    ui.host.AnswerPrintSetup(pl::IDOK);
    ui.host.AnswerMessageBox(pl::IDOK);
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel2));
    ASSERT_EQ(Jobs().size(), 2u);
    EXPECT_EQ(Jobs()[1].pages.size(), 1u);
    // Labels of 2 by 4 mm hold the start of one line, marked where it was cut.
    EXPECT_EQ(Jobs()[1].pages[0].Texts(), "M\x85\nB\x85\n");
}

// A label its address does not fit is drawn cut and marked, and named once the print or the
// preview ends: in a box, and at its row in the Messages pane. The preview names the labels of
// every page, also of those the user did not page to; a print the user asked for from the
// preview names them once, after printing.
TEST_F(PrintLabels, AnAddressItsLabelCannotHoldIsNamedWhereThePrintEnds) {
    const std::string street = "Long Street " + std::string(288, 'z');
    enum class Way { Print, PreviewOnly, PreviewThenPrint };
    struct Case {
        const char* name;
        int command;
        Way way;
    };
    const Case cases[] = {
        {"label 1 printed", kCmPrintLabel1, Way::Print},
        {"label 2 printed", kCmPrintLabel2, Way::Print},
        {"label 1 previewed", kCmPrintLabel1, Way::PreviewOnly},
        {"label 2 previewed", kCmPrintLabel2, Way::PreviewOnly},
        {"label 1 previewed and printed", kCmPrintLabel1, Way::PreviewThenPrint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t jobsBefore = Jobs().size();
        KelCartella* doc = NewShown(addressbook::kAddress);
        ASSERT_NE(doc, nullptr);
        // Thirty short addresses first: the long one is on the second sheet.
        std::vector<std::map<int, std::string>> rows;
        for (int i = 1; i <= 30; ++i) rows.push_back({{11, "Name"}, {12, std::to_string(i)}, {18, "Bern"}});
        rows.push_back({{24, "Mrs"}, {11, "Anna"}, {12, "Berg"}, {16, street}, {17, "8000"}, {18, "Zurich"}});
        Fill(*doc->FindTable(kIdAddresses), rows);
        const int boxesBefore = static_cast<int>(ui.host.MessageBoxes().size());
        gw.msgMgr->ClearMessages();
        std::string seen;
        if (c.way == Way::Print) {
            AnswerPrintDialog(pl::IDOK);
            ui.host.AnswerPrintSetup(pl::IDOK);
        } else {
            AnswerPrintDialog(StampaLabelDlg::PreviewButton);
            gw.host.AnswerModal([&](pl::TWindow& w) {
                seen = dynamic_cast<DovraPreviewWin&>(w).GetPage1()->GetPage().Texts();
                w.RouteCommand(c.way == Way::PreviewOnly ? DovraPreviewWin::CmClosePreview : DovraPreviewWin::CmPrint);
            });
            if (c.way == Way::PreviewThenPrint) ui.host.AnswerPrintSetup(pl::IDOK);
        }
        ui.host.AnswerMessageBox(pl::IDOK);
        ASSERT_TRUE(window->RouteCommand(c.command));
        EXPECT_EQ(seen.find("Anna"), std::string::npos);  // the preview showed the first sheet only

        const auto& boxes = ui.host.MessageBoxes();
        ASSERT_EQ(static_cast<int>(boxes.size()), boxesBefore + 1);
        const std::string name = "Mrs, Anna Berg, Long Street " + std::string(32, 'z') + "\x85";
        EXPECT_EQ(boxes.back().text, "These labels do not fit and are cut at their edge:\nRow 31: " + name);
        ASSERT_GE(gw.msgMgr->GetMessageCount(), 1);
        EXPECT_EQ(S(gw.msgMgr->GetMessage(0)->text), "[Row 31] \"" + name + "\" Text length exceeds label size");
        EXPECT_EQ(gw.msgMgr->GetMessage(0)->pos.GetRow(), 30);

        if (c.way == Way::PreviewOnly) {
            EXPECT_EQ(Jobs().size(), jobsBefore);
            continue;
        }
        ASSERT_EQ(Jobs().size(), jobsBefore + 1);
        ASSERT_EQ(Jobs().back().pages.size(), 2u);
        // The street keeps its start and the mark; the lines below it that fit are whole.
        const std::string second = Jobs().back().pages[1].Texts();
        const size_t at = second.find("Long Street z");
        ASSERT_NE(at, std::string::npos) << second;
        const std::string line = second.substr(at, second.find('\n', at) - at);
        EXPECT_LT(line.size(), street.size());
        EXPECT_EQ(line.back(), '\x85');
        EXPECT_NE(second.find("\n8000 Zurich\n"), std::string::npos) << second;
    }
}

// Thirty labels to a sheet at 12 points hold five lines: a label of nine prints five, the
// fifth marked, and never a sixth cut through its middle.
TEST_F(PrintLabels, ALineThatDoesNotFitWholeIsLeftOutAndTheLastLineMarked) {
    KelCartella* doc = NewShown(addressbook::kSimple);
    ASSERT_NE(doc, nullptr);
    std::map<int, std::string> nine;
    for (int i = 0; i < 9; ++i) nine[10 + i] = "Row " + std::to_string(i + 1);
    Fill(*doc->FindTable(kIdAddresses), {nine, {{10, "Bo Lind"}, {11, "Bern"}}});
    AnswerPrintDialog(pl::IDOK, [](pl::TDialog& d) { d.Press(StampaLabelDlg::LayoutButton); });
    ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DatiLabelDlg::Down)->UserSetText("10");
        d.Press(DatiLabelDlg::Size12);
        d.Press(pl::IDOK);
    });
    ui.host.AnswerPrintSetup(pl::IDOK);
    ui.host.AnswerMessageBox(pl::IDOK);
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(PrintedTexts(), "Row 1\nRow 2\nRow 3\nRow 4\nRow 5\x85\nBo Lind\nBern\n");
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "These labels do not fit and are cut at their edge:\n"
                                              "Row 1: Row 1, Row 2, Row 3, Row 4, Row 5, Row 6, Row 7, Row 8, Row\x85");
}

// A label whose lines are left out at its foot, each line it shows whole across, is named
// where the print ends as a label cut at its edge is: printed, previewed (on a sheet the user did
// not page to) and printed from the preview; in the box and at its row in the Messages pane.
TEST_F(PrintLabels, ALabelWhoseLinesAreLeftOutIsNamedWhereThePrintEnds) {
    enum class Way { Print, PreviewOnly, PreviewThenPrint };
    for (const Way way : {Way::Print, Way::PreviewOnly, Way::PreviewThenPrint}) {
        SCOPED_TRACE(static_cast<int>(way));
        const size_t jobsBefore = Jobs().size();
        KelCartella* doc = NewShown(addressbook::kSimple);
        ASSERT_NE(doc, nullptr);
        // Thirty one-line labels fill the first sheet; the one of nine lines is on the second.
        std::vector<std::map<int, std::string>> rows;
        for (int i = 1; i <= 30; ++i) rows.push_back({{10, "Label " + std::to_string(i)}});
        std::map<int, std::string> nine;
        for (int i = 0; i < 9; ++i) nine[10 + i] = "Line " + std::to_string(i + 1);
        rows.push_back(nine);
        Fill(*doc->FindTable(kIdAddresses), rows);
        const size_t boxesBefore = ui.host.MessageBoxes().size();
        const int messagesBefore = gw.msgMgr->GetMessageCount();
        // Ten labels down at 12 points hold five lines.
        AnswerPrintDialog(way == Way::Print ? int{pl::IDOK} : int{StampaLabelDlg::PreviewButton},
                          [](pl::TDialog& d) { d.Press(StampaLabelDlg::LayoutButton); });
        ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DatiLabelDlg::Down)->UserSetText("10");
            d.Press(DatiLabelDlg::Size12);
            d.Press(pl::IDOK);
        });
        std::string seen;
        if (way != Way::Print)
            gw.host.AnswerModal([&](pl::TWindow& w) {
                seen = dynamic_cast<DovraPreviewWin&>(w).GetPage1()->GetPage().Texts();
                w.RouteCommand(way == Way::PreviewOnly ? DovraPreviewWin::CmClosePreview
                                                       : DovraPreviewWin::CmPrint);
            });
        if (way != Way::PreviewOnly) ui.host.AnswerPrintSetup(pl::IDOK);
        ui.host.AnswerMessageBox(pl::IDOK);
        ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
        EXPECT_EQ(seen.find("Line 1"), std::string::npos);

        const auto& boxes = ui.host.MessageBoxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        const std::string name = "Line 1, Line 2, Line 3, Line 4, Line 5, Line 6, Line 7, Line\x85";
        EXPECT_EQ(boxes.back().text,
                  "These labels do not fit and are cut at their edge:\nRow 31: " + name);
        // The newest message comes first.
        ASSERT_EQ(gw.msgMgr->GetMessageCount(), messagesBefore + 1);
        EXPECT_EQ(S(gw.msgMgr->GetMessage(0)->text),
                  "[Row 31] \"" + name + "\" Text length exceeds label size");
        EXPECT_EQ(gw.msgMgr->GetMessage(0)->pos.GetRow(), 30);
        if (way == Way::PreviewOnly) {
            EXPECT_EQ(Jobs().size(), jobsBefore);
            continue;
        }
        ASSERT_EQ(Jobs().size(), jobsBefore + 1);
        ASSERT_EQ(Jobs().back().pages.size(), 2u);
        EXPECT_EQ(Jobs().back().pages[1].Texts(), "Line 1\nLine 2\nLine 3\nLine 4\nLine 5\x85\n");
    }
}

// Ten labels down an A4 sheet are 2.97 cm high; with 1.4 cm of margin above and below, 0.17 cm
// is left, too low for one line at 12 points: each label prints nothing and is named where the
// print ends, printed or previewed, in the box and at its row in the Messages pane.
TEST_F(PrintLabels, ALabelTooLowForOneLineIsNamedWhereThePrintEnds) {
    enum class Way { Print, PreviewOnly };
    for (const Way way : {Way::Print, Way::PreviewOnly}) {
        SCOPED_TRACE(way == Way::Print ? "printed" : "previewed");
        const size_t jobsBefore = Jobs().size();
        KelCartella* doc = NewShown(addressbook::kSimple);
        ASSERT_NE(doc, nullptr);
        Fill(*doc->FindTable(kIdAddresses),
             {{{10, "Anna Berg"}, {11, "Bern"}}, {{10, "Bo Lind"}, {11, "Zurich"}}});
        const size_t boxesBefore = ui.host.MessageBoxes().size();
        const int messagesBefore = gw.msgMgr->GetMessageCount();
        AnswerPrintDialog(way == Way::Print ? int{pl::IDOK} : int{StampaLabelDlg::PreviewButton},
                          [](pl::TDialog& d) { d.Press(StampaLabelDlg::LayoutButton); });
        ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DatiLabelDlg::Down)->UserSetText("10");
            d.GetControl(DatiLabelDlg::LabelTop)->UserSetText("1.4");
            d.GetControl(DatiLabelDlg::LabelBottom)->UserSetText("1.4");
            d.Press(DatiLabelDlg::Size12);
            d.Press(pl::IDOK);
        });
        std::string seen = "<no preview>";
        if (way == Way::PreviewOnly)
            gw.host.AnswerModal([&](pl::TWindow& w) {
                seen = dynamic_cast<DovraPreviewWin&>(w).GetPage1()->GetPage().Texts();
                w.RouteCommand(DovraPreviewWin::CmClosePreview);
            });
        else
            ui.host.AnswerPrintSetup(pl::IDOK);
        ui.host.AnswerMessageBox(pl::IDOK);
        ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));

        const auto& boxes = ui.host.MessageBoxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back().text, "These labels do not fit and are cut at their edge:\n"
                                     "Row 1: Anna Berg, Bern\nRow 2: Bo Lind, Zurich");
        // The newest message comes first.
        ASSERT_EQ(gw.msgMgr->GetMessageCount(), messagesBefore + 2);
        EXPECT_EQ(S(gw.msgMgr->GetMessage(1)->text),
                  "[Row 1] \"Anna Berg, Bern\" Text length exceeds label size");
        EXPECT_EQ(S(gw.msgMgr->GetMessage(0)->text),
                  "[Row 2] \"Bo Lind, Zurich\" Text length exceeds label size");
        if (way == Way::PreviewOnly) {
            EXPECT_EQ(seen, "");
            EXPECT_EQ(Jobs().size(), jobsBefore);
        } else {
            ASSERT_EQ(Jobs().size(), jobsBefore + 1);
            EXPECT_EQ(PrintedTexts(jobsBefore), "");
        }
    }
}

// Copies of a label are named once; past the first few the box counts the rest, which the
// Messages pane lists at their rows.
TEST_F(PrintLabels, ManyLabelsCutAreCountedAndEachListedAtItsRow) {
    KelCartella* doc = NewShown(addressbook::kSimple);
    ASSERT_NE(doc, nullptr);
    std::vector<std::map<int, std::string>> rows;
    for (int i = 1; i <= 11; ++i) rows.push_back({{10, "Line " + std::to_string(i) + " " + std::string(200, 'w')}});
    rows.push_back({{10, "short"}});
    Fill(*doc->FindTable(kIdAddresses), rows);
    gw.msgMgr->ClearMessages();
    AnswerPrintDialog(pl::IDOK, [](pl::TDialog& d) { d.GetControl(StampaLabelDlg::Copies)->UserSetText("2"); });
    ui.host.AnswerPrintSetup(pl::IDOK);
    ui.host.AnswerMessageBox(pl::IDOK);
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    const std::string box = ui.host.MessageBoxes()[0].text;
    std::string expected = "These labels do not fit and are cut at their edge:";
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "Line " + std::to_string(i) + " " + std::string(200, 'w');
        expected += "\nRow " + std::to_string(i) + ": " + name.substr(0, 60) + "\x85";
    }
    expected += "\nand 3 more";
    EXPECT_EQ(box, expected);
    ASSERT_EQ(gw.msgMgr->GetMessageCount(), 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(gw.msgMgr->GetMessage(i)->pos.GetRow(), 10 - i);
    EXPECT_TRUE(ui.host.Dialogs().size() >= 1u);  // the print dialog, and no warning box
    for (const auto& shown : ui.host.Dialogs()) EXPECT_NE(shown.templateId, MsgMgr::WarningDialogId);
}

TEST_F(PrintLabels, CancellingThePrintDialogDiscardsWhatTheOtherDialogsChanged) {
    KelCartella* doc = Addresses();
    ASSERT_NE(doc, nullptr);
    const ContCampo layout1 = KindOf(doc).GetLayoutRecord(1);
    const ContCampo fields1 = KindOf(doc).GetFieldsRecord(1);
    AnswerPrintDialog(pl::IDCANCEL, [](pl::TDialog& d) {
        d.Press(StampaLabelDlg::LayoutButton);
        d.Press(StampaLabelDlg::FieldsButton);
    });
    ui.host.ScriptDialog(DatiLabelDlg::kTemplateId, [](pl::TDialog& d) {
        d.SetDlgItemText(DatiLabelDlg::Down, "5");
        d.Press(pl::IDOK);
    });
    ui.host.ScriptDialog(DisponiCampiLabelDlg::kTemplateId, [](pl::TDialog& d) {
        d.Press(DisponiCampiLabelDlg::DeleteAll);
        d.Press(pl::IDOK);
    });
    ASSERT_TRUE(window->RouteCommand(kCmPrintLabel1));
    EXPECT_TRUE(Jobs().empty());
    EXPECT_EQ(KindOf(doc).GetLayoutRecord(1), layout1);
    EXPECT_EQ(KindOf(doc).GetFieldsRecord(1), fields1);
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace
