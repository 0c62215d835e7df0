// Printing a table on the Qt host (offscreen): through the real print command into a PDF on
// the PDF printer, and the preview's pages.
#include "platform/qt/qthost.h"

#include "accounting/selectionpages.h"
#include "base/appprinter.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "output/prevwin.h"
#include "platform/input.h"
#include "platform/printer.h"
#include "platform/qt/qtprinthost.h"
#include "platform/qt/qtwinhost.h"
#include "platform/reg.h"
#include "platform/vkeys.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/commandoutput.h"
#include "support/configfolder.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryfile.h"
#include "support/doubleentryledger.h"
#include "support/printtopdf.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/scriptedui.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "tables/dlgstampavai.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

// A document that opens on a table of nine rows, cut into three pages by page-break marks.
std::string WriteThreePages(const TempDir& dir) {
    const std::string path = dir.File("pages.ac2");
    TipoColonna value = TextColumn("Value", 10, 400);
    value.SetHeader("Value");
    std::vector<TipoRiga> rows(9);
    for (int i = 0; i < 9; ++i) {
        rows[i].SetFieldText(10, CStringA(("cell" + std::to_string(i)).c_str()));
        rows[i].SetPageBreak(i == 3 || i == 6);
    }
    EXPECT_TRUE(WriteBooksWithData(path, {value}, rows, true));
    return path;
}

bool NotBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    return false;
}

}  // namespace

// The program started on the three-page table.
class KelmorPrint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.WriteStartedBefore());
        sample = WriteThreePages(files);
        ASSERT_TRUE(StartProgram(app, {sample}));
    }
    void TearDown() override { CloseProgram(); }

    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    std::string sample;
    Vt2App app;
};

TEST_F(KelmorPrint, AThreePageTableGoesIntoAPdfAndThroughThePreview) {
    if (CommandOutput("command -v pdfinfo").empty() ||
        CommandOutput("command -v pdftotext").empty())
        GTEST_SKIP() << "poppler-utils missing";
    // Print: the PDF printer is chosen in the print dialog's printer set-up.
    const std::string pdf = files.File("table.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_NE(info.find(" 3\n", info.find("Pages:")), std::string::npos) << info;
    // In reading order: the blanks of "- 2 -" are gaps between glyphs in the file.
    const std::string text = PdfText(pdf);
    for (const char* expected : {"cell0", "cell3", "cell8", "Value", "- 2 -", "- 3 -"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(CommandOutput("ls -a '" + files.Path() + "'").find(".part"), std::string::npos);  // no leftovers

    // Preview: three pages rendered as images, then Esc.
    bool seen = false;
    int pagesDrawn = 0;
    QTimer::singleShot(0, [&] {
        auto* preview = dynamic_cast<DovraPreviewWin*>(pl::GetModalWindow());
        if (preview == nullptr) return;
        seen = true;
        for (int page = 1; page <= 3; ++page) {
            const std::string png = files.File("page" + std::to_string(page) + ".png");
            ASSERT_TRUE(pl::qt::RenderPageToPng(preview->GetPage1()->GetPage(), pl::TSize(496, 701), png));
            QImage image(QString::fromStdString(png));
            if (!image.isNull() && NotBlank(image)) ++pagesDrawn;
            preview->RouteCommand(DovraPreviewWin::CmNextPage);
        }
        EXPECT_EQ(preview->GetPageText(), "Page 3");
        pl::DeliverKeyDown(pl::VK_ESCAPE, {});
    });
    ASSERT_TRUE(GetFrame()->DispatchCommand(2158));
    EXPECT_TRUE(seen);
    EXPECT_EQ(pagesDrawn, 3);
    EXPECT_TRUE(GetFrame()->IsShown());
}

namespace {

// The print command on the PDF printer: the print set-up names the file (port), or names none
// and the file chooser gives it (chosen, UTF-8). Another question than those fails the test.
void PrintThroughCommand(ScriptedUi& ui, const std::string& port, const char* chosen) {
    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [](pl::TDialog& d) {
        d.RouteCommand(DlgStampaVai::kPrinterSetupButton);
        d.RouteCommand(pl::IDOK);
    });
    ui.host.AnswerPrintSetup(pl::IDOK, [port](pl::PrinterSettings& s) {
        s.deviceName = pl::kPdfDevice;
        s.port = port;
    });
    if (chosen != nullptr) ui.host.AnswerFileDialog(pl::IDOK, chosen);
}

}  // namespace

// The book's own name given to the print, by the print dialog's file and by the chooser: the
// print is refused, the file named, and the book stays as it was; a name beyond ASCII, as the
// chooser gives it in the program's text, names the PDF written.
TEST_F(KelmorPrint, APrintNeverWritesOverAnOpenBookAndKeepsTheNamesCharacters) {
    const std::string book = ReadFileBytes(sample);
    for (const bool byChooser : {false, true}) {
        ScriptedUi ui;
        PrintThroughCommand(ui, byChooser ? std::string() : sample,
                            byChooser ? sample.c_str() : nullptr);
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        EXPECT_TRUE(GetFrame()->DispatchCommand(24337));
        const std::string said = GetMsgMgr()->GetLast().CStr();
        EXPECT_NE(said.find(sample), std::string::npos) << byChooser << ": " << said;
        EXPECT_NE(said.find("File already loaded"), std::string::npos) << said;
        EXPECT_EQ(ReadFileBytes(sample), book) << byChooser;
    }
    ScriptedUi ui;
    PrintThroughCommand(ui, std::string(), files.File("Z\xC3\xBCrich.pdf").c_str());
    EXPECT_TRUE(GetFrame()->DispatchCommand(24337));
    // The file system's name is UTF-8; a raw 8-bit byte in it would be another name.
    EXPECT_EQ(::access(files.File("Z\xC3\xBCrich.pdf").c_str(), F_OK), 0)
        << CommandOutput("ls '" + files.Path() + "'");
    EXPECT_NE(::access(files.File("Z\xFCrich.pdf").c_str(), F_OK), 0);
}

namespace {

// How often a piece of text stands in a longer one.
int Occurrences(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

}  // namespace

// One total in a column of 10 mm and in one of 50 mm, printed into a PDF through the print
// command: the narrow cell holds a fill mark, never the total short of its first digits.
TEST(KelmorPrintFigures, ATotalTooWideForItsColumnIsAFillMarkInThePdf) {
    if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string sample = files.File("figures.ac2");
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.SetDecimalFormat(2, true);
    std::vector<TipoColonna> columns;
    for (const auto& [name, field, width] : {std::tuple{"Narrow", 10, 100}, {"Wide", 11, 500}}) {
        TipoColonna column(CStringA(name), field, amount, width);
        column.SetAlignment(TipoColonna::AlignRight);
        columns.push_back(column);
    }
    TipoRiga row;
    row.SetFieldText(10, "122939655.65");
    row.SetFieldText(11, "122939655.65");
    ASSERT_TRUE(WriteBooksWithData(sample, columns, {row}, true));

    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {sample}));
    CStringA total("122939655.65");
    amount.ApplyFormat(total, CStringA(), 0);  // in the regional settings the program took on
    const std::string figure(total.View());
    const std::string pdf = files.File("figures.pdf");
    ASSERT_TRUE(PrintToPdf(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_EQ(Occurrences(text, figure), 1) << text;
    // A cut total would still end in its decimals.
    EXPECT_EQ(Occurrences(text, figure.substr(figure.size() - 3)), 1) << text;
    EXPECT_NE(text.find("###"), std::string::npos) << text;
    CloseProgram();
}

// Print all cards… of a double entry and of a cash book on the PDF printer whose set-up names no
// file: the file is asked for once, and every card printed is in it, one after another.
TEST(KelmorPrintCards, AllCardsGoIntoTheOnePdfChosenForThem) {
    if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string ledgerBook = files.File("ledger.ac2"), cashBook = files.File("cash.ac2");
    {
        DoubleEntryLedger ledger(100);
        ledger.AddChartOfAccounts();
        ledger.AddStoredTransaction(
            {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "100.00"}});
        ledger.AddStoredTransaction(
            {{10, "20250120"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "30.00"}});
        {
            const AvvisiNelPannello pane;
            ledger.kind->RecheckAccounting();
        }
        ledger.doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(ledgerBook.c_str())));
        NewCashBook cash(100);
        ASSERT_TRUE(cash.created);
        CashBookDocument::SetRows(cash.kind->GetCategoriesTable(),
                                  {{{11, "SALES"}, {12, "Sales"}}, {{11, "COSTS"}, {12, "Costs"}}});
        CashBookDocument::SetRows(
            cash.kind->GetTransactionsTable(),
            {{{10, "20250105"}, {12, "Sold"}, {50, "SALES"}, {51, "500.00"}},
             {{10, "20250120"}, {12, "Paid"}, {50, "COSTS"}, {52, "122.00"}}});
        {
            const AvvisiNelPannello pane;
            cash.kind->RecheckAccounting();
        }
        cash.doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(cash.doc, CStringA(cashBook.c_str())));
    }
    struct Case {
        std::string book;
        int command;
        std::vector<const char*> cards;  // in the order printed
    };
    const Case cases[] = {
        {ledgerBook, 5014, {"1000 Cash", "3000 Sales", "4200 Rent"}},
        {cashBook, 5013, {"SALES Sales", "COSTS Costs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        Vt2App app;
        ASSERT_TRUE(StartProgram(app, {c.book}));
        pl::PrinterSettings& setup = GetAppPrinterHost()->GetPrinter()->GetSetup();
        setup.deviceName = pl::kPdfDevice;
        setup.port.clear();
        const std::string pdf = c.book + ".pdf";
        {
            ScriptedUi ui;
            ui.host.ScriptDialog(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TDialog& dialog) {
                auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
                sheet.GetPage(0)->GetControl(PP_SchedaContoStampaTutte::kButtonAll)->UserClick();
                EXPECT_TRUE(sheet.PressOk());
            });
            ui.host.AnswerFileDialog(pl::IDOK, pdf.c_str());  // once: a second chooser fails
            EXPECT_TRUE(GetFrame()->DispatchCommand(c.command));
        }
        const std::string text = PdfText(pdf);
        std::size_t at = 0;
        for (const char* card : c.cards) {
            at = text.find(card, at);
            EXPECT_NE(at, std::string::npos) << card << "\n" << text;
        }
        CloseProgram();
    }
}

namespace {

// A left click on a button of the preview's bar, through the window system's input path.
void ClickGadget(DovraPreviewWin& preview, int id) {
    pl::TControlBar* bar = preview.GetControlBar();
    pl::TGadget* gadget = bar != nullptr ? bar->GadgetWithId(id) : nullptr;
    QWidget* widget = bar != nullptr ? pl::qt::QtWinHost::WidgetOf(*bar) : nullptr;
    ASSERT_NE(gadget, nullptr) << id;
    ASSERT_NE(widget, nullptr);
    const pl::TRect& r = gadget->GetBounds();
    const QPoint at =
        widget->mapTo(widget->window(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    pl::QtHost::ProcessEvents();
}

bool GadgetEnabled(DovraPreviewWin& preview, int id) {
    const pl::TGadget* gadget = preview.GetControlBar()->GadgetWithId(id);
    return gadget != nullptr && gadget->GetEnabled();
}

// The page text fits its frame in the bar's font, past the border and padding on the left.
bool PageTextWhole(DovraPreviewWin& preview) {
    const pl::TControlBar* bar = preview.GetControlBar();
    const pl::TGadget* gadget = bar != nullptr ? bar->GadgetWithId(DovraPreviewWin::PageText) : nullptr;
    std::unique_ptr<pl::TDC> dc = pl::CreateScreenDC();
    if (gadget == nullptr || dc == nullptr) return false;
    dc->SelectObject(bar->GetFont());
    return gadget->GetBounds().Width() >= 1 + 4 + dc->GetTextExtent(preview.GetPageText()).cx + 1;
}

// Which of the one-page and two-page buttons is down.
int PagesButtonDown(DovraPreviewWin& preview) {
    int down = 0;
    for (int id : {DovraPreviewWin::CmOnePage, DovraPreviewWin::CmTwoPages}) {
        const auto* b = dynamic_cast<pl::TButtonGadget*>(preview.GetControlBar()->GadgetWithId(id));
        if (b != nullptr && b->GetButtonState() == pl::TButtonGadget::State::Down)
            down = down == 0 ? id : -1;
    }
    return down;
}

}  // namespace

// A mouse user pages through the preview, switches between one and two pages, and leaves it
// with close or with print, which prints; the main window comes back as it was.
TEST_F(KelmorPrint, ThePreviewsButtonsAnswerTheMouse) {
    const std::string pdf = files.File("clicked.pdf");
    pl::PrinterSettings& setup = GetAppPrinterHost()->GetPrinter()->GetSetup();
    setup.deviceName = pl::kPdfDevice;
    setup.port = pdf;
    using P = DovraPreviewWin;
    for (const int leaveWith : {P::CmClosePreview, P::CmPrint}) {
        SCOPED_TRACE(leaveWith);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* preview = dynamic_cast<P*>(pl::GetModalWindow());
            if (preview == nullptr) return;
            seen = true;
            pl::QtHost::ProcessEvents();  // the idle turn asks the buttons' enablers
            EXPECT_FALSE(GadgetEnabled(*preview, P::CmPreviousPage));
            EXPECT_EQ(PagesButtonDown(*preview), P::CmOnePage);
            for (int id :
                 {P::CmNextPage, P::CmOnePage, P::CmTwoPages, P::CmPrint, P::CmClosePreview})
                EXPECT_TRUE(GadgetEnabled(*preview, id)) << id;
            ClickGadget(*preview, P::CmNextPage);
            EXPECT_EQ(preview->GetPageText(), "Page 2");
            EXPECT_TRUE(GadgetEnabled(*preview, P::CmPreviousPage));
            ClickGadget(*preview, P::CmTwoPages);
            EXPECT_EQ(preview->GetPageText(), "Page 2 - 3");
            EXPECT_TRUE(PageTextWhole(*preview));
            EXPECT_EQ(PagesButtonDown(*preview), P::CmTwoPages);
            ClickGadget(*preview, P::CmPreviousPage);
            EXPECT_EQ(preview->GetPageText(), "Page 1 - 2");
            ClickGadget(*preview, P::CmOnePage);
            EXPECT_EQ(preview->GetPageText(), "Page 1");
            EXPECT_EQ(PagesButtonDown(*preview), P::CmOnePage);
            // A click that missed would leave the preview open for good.
            if (::testing::Test::HasFailure())
                preview->RouteCommand(leaveWith);
            else
                ClickGadget(*preview, leaveWith);
        });
        const pl::TRect before = GetFrame()->GetWindowRect();
        ASSERT_TRUE(GetFrame()->DispatchCommand(2158));
        pl::QtHost::ProcessEvents();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(GetFrame()->IsShown());
        EXPECT_EQ(GetFrame()->GetWindowRect(), before);  // where the unmoved preview stood
        EXPECT_EQ(access(pdf.c_str(), F_OK) == 0, leaveWith == P::CmPrint);
    }
}

// Over a maximized main window the preview is maximized too; the main window comes back in
// the state and place the preview had when it ended.
TEST_F(KelmorPrint, ThePreviewCoversAMaximizedMainWindowAndHandsItsStateBack) {
    using P = DovraPreviewWin;
    const pl::TRect restored(40, 50, 640, 530);
    for (const bool restoreThePreview : {false, true}) {
        SCOPED_TRACE(restoreThePreview);
        GetFrame()->Show(pl::SW_SHOWNORMAL);
        GetFrame()->MoveWindow(pl::TRect(20, 30, 720, 530));
        GetFrame()->Show(pl::SW_SHOWMAXIMIZED);
        pl::QtHost::ProcessEvents();
        ASSERT_TRUE(GetFrame()->IsZoomed());
        const pl::TRect normal = GetFrame()->GetWindowRect();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* preview = dynamic_cast<P*>(pl::GetModalWindow());
            if (preview == nullptr) return;
            seen = true;
            pl::QtHost::ProcessEvents();
            EXPECT_TRUE(preview->IsZoomed());
            EXPECT_TRUE(pl::qt::QtWinHost::WidgetOf(*preview)->isMaximized());
            if (restoreThePreview) {
                preview->Show(pl::SW_SHOWNORMAL);
                preview->MoveWindow(restored);
                pl::QtHost::ProcessEvents();
            }
            preview->RouteCommand(P::CmClosePreview);
        });
        ASSERT_TRUE(GetFrame()->DispatchCommand(2158));
        pl::QtHost::ProcessEvents();
        EXPECT_TRUE(seen);
        QWidget* main = pl::qt::QtWinHost::WidgetOf(*GetFrame());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->isMaximized(), !restoreThePreview);
        EXPECT_EQ(GetFrame()->IsZoomed(), !restoreThePreview);
        GetFrame()->Show(pl::SW_SHOWNORMAL);
        pl::QtHost::ProcessEvents();
        EXPECT_EQ(GetFrame()->GetWindowRect(), restoreThePreview ? restored : normal);
    }
}
