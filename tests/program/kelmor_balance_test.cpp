// The enhanced balance sheet on the Qt host (offscreen): the command's dialog chooses the PDF
// printer and prints; the file holds the pages the virtual printer makes of the same report.
#include "platform/qt/qthost.h"

#include "documents/storagetype.h"
#include "output/reportitem.h"
#include "output/reportstampa.h"
#include "platform/headless/headlessdc.h"
#include "platform/printer.h"
#include "platform/qt/qtwinhost.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "platform/reg.h"
#include "reports/dlgreportbilancio.h"
#include "reports/dlgreportmargini.h"
#include "reports/dlgreporttesti.h"
#include "reports/reportbilancio.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/commandoutput.h"
#include "support/configfolder.h"
#include "support/doubleentryledger.h"
#include "support/pdfwords.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/scriptedui.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// A small year: assets 1500 against liabilities 1200, sales of 500 and rent of 200, the
// profit of 300 in the totals table as the recheck leaves it.
void SetBalances(DoubleEntryLedger& books) {
    const struct {
        const char* account;
        const char* balance;
    } balances[] = {
        {"1000", "1500"},
        {"2000", "-1200"},
        {"3000", "-500"},
        {"4200", "200"},
    };
    RigaList& rows = books.Accounts().GetRows();
    for (const auto& b : balances) {
        const int row = books.kind->FindAccountRow(b.account);
        rows.SetCellText(row, 24, CStringA(b.balance));
        rows.SetCellText(row, 25, CStringA(b.balance));
    }
    books.Totals().GetRows().SetCellText(books.kind->FindTotalsRow(CStringA("01")), 25,
                                         CStringA("300.00"));
}

// The pages the same report makes on the virtual A4 printer.
int RecordedPages(DoubleEntryLedger& books) {
    ReportItemList items;
    ReportBilancio builder(books.kind, &items);
    if (!builder.Build()) return -1;
    ReportStampa printout("Report Kelmor", items);
    pl::PrinterSettings a4;
    pl::RecordingDC dc(a4.Caps(), std::make_unique<pl::HeadlessDC>(600));
    printout.SetPrintParams(&dc, pl::TSize(dc.GetCaps().horzRes, dc.GetCaps().vertRes));
    printout.BeginPrinting();
    int pages = 0;
    while (printout.HasPage(pages + 1)) ++pages;
    return pages;
}

// The books, changed by prepare, saved and opened in the program; the enhanced balance sheet
// printed through its dialog into a PDF file. The pages the virtual printer makes of the same
// report are left in expectedPages.
std::string PrintedIntoPdf(TempDir& files, const std::function<void(DoubleEntryLedger&)>& prepare,
                           int& expectedPages) {
    const std::string sample = files.File("books.ac2");
    {
        DoubleEntryLedger books(100);
        if (books.kind == nullptr) return {};
        books.AddChartOfAccounts();
        SetBalances(books);
        if (prepare) prepare(books);
        expectedPages = RecordedPages(books);
        books.doc.SetFirstTableId(100);
        books.kind->WriteBasicData();
        if (!SaveDocumentFile(books.doc, CStringA(sample.c_str()))) return {};
    }
    Vt2App app;
    if (!StartProgram(app, {sample})) return {};
    const std::string pdf = files.File("balance.pdf");
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(Dlg_ReportBilancio::kTemplateId, [](pl::TDialog& d) {
            d.Press(Dlg_ReportBilancio::kPrinter);
            d.Press(Dlg_ReportBilancio::kPrint);
        });
        ui.host.AnswerPrintSetup(pl::IDOK, [&pdf](pl::PrinterSettings& s) {
            s.deviceName = pl::kPdfDevice;
            s.port = pdf;
        });
        // Opening the file recalculates the totals table from the groups, which this chart
        // does not sum up to the profit: the report asks, and goes on.
        ui.host.AnswerMessageBox(pl::IDYES);
        EXPECT_TRUE(GetFrame()->DispatchCommand(9032));
    }
    // The choices made the document modified: closing asks to save it.
    ScriptedUi closing;
    closing.host.AnswerMessageBox(pl::IDNO);
    CloseProgram();
    return pdf;
}

bool HasPdfTools() {
    return !CommandOutput("command -v pdfinfo").empty() && !CommandOutput("command -v pdftotext").empty();
}

// A program started afresh, with its own settings folder and strings.
class KelmorBalanceSheet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(config.WriteStartedBefore()); }
    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    int expectedPages = 0;
};

}  // namespace

TEST_F(KelmorBalanceSheet, PrintsIntoAPdfThroughTheQtPrinter) {
    if (!HasPdfTools()) GTEST_SKIP() << "poppler-utils missing";
    const std::string pdf = PrintedIntoPdf(files, {}, expectedPages);
    ASSERT_FALSE(pdf.empty());
    ASSERT_GT(expectedPages, 1);
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_NE(info.find(" " + std::to_string(expectedPages) + "\n", at), std::string::npos) << info;
    const std::string text = PdfText(pdf);
    for (const char* expected : {"TOTAL ASSETS", "TOTAL LIABILITIES", "Cash", "Profit"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// An account's text is printed as typed: "&" is no shortcut marker on paper.
TEST_F(KelmorBalanceSheet, AnAccountTextPrintsAsTyped) {
    if (!HasPdfTools()) GTEST_SKIP() << "poppler-utils missing";
    const std::string pdf = PrintedIntoPdf(files, [](DoubleEntryLedger& books) {
        books.Accounts().GetRows().SetCellText(books.kind->FindAccountRow("1000"), 12,
                                               CStringA("Bank <EUR> & \"main\""));
    }, expectedPages);
    ASSERT_FALSE(pdf.empty());
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Bank <EUR> & \"main\""), std::string::npos) << text;
}

// An account's text with a word wider than its item, which breaks words: the word goes on over
// the item's lines, every character printed and none marked cut, each line on its own.
TEST_F(KelmorBalanceSheet, AWordWiderThanAnAccountTextItemGoesOnOverItsLines) {
    if (!HasPdfTools()) GTEST_SKIP() << "poppler-utils missing";
    const std::string word(90, 'W');
    const std::string pdf = PrintedIntoPdf(
        files,
        [&word](DoubleEntryLedger& books) {
            books.Accounts().GetRows().SetCellText(books.kind->FindAccountRow("1000"), 12,
                                                   CStringA(("Short " + word + " tail").c_str()));
        },
        expectedPages);
    ASSERT_FALSE(pdf.empty());
    const std::vector<PdfWord> words = PdfWords(pdf);
    std::vector<PdfWord> pieces;
    bool shortSeen = false, tailSeen = false;
    for (const PdfWord& w : words) {
        EXPECT_EQ(w.text.find(kPrintedCutMark), std::string::npos) << w.text;
        if (!w.text.empty() && w.text.find_first_not_of('W') == std::string::npos)
            pieces.push_back(w);
        shortSeen = shortSeen || w.text == "Short";
        tailSeen = tailSeen || w.text == "tail";
    }
    EXPECT_TRUE(shortSeen && tailSeen) << PdfText(pdf);
    ASSERT_GE(pieces.size(), 2u) << PdfText(pdf);
    std::size_t printed = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        printed += pieces[i].text.size();
        if (i == 0) continue;
        // One below the other, from the item's left edge.
        EXPECT_GT(pieces[i].top, pieces[i - 1].top + 2) << i;
        EXPECT_NEAR(pieces[i].left, pieces[0].left, 1.0) << i;
    }
    EXPECT_EQ(printed, word.size()) << PdfText(pdf);
}

// The three dialogs on native controls: each drawn, the texts dialog's list filled.
TEST_F(KelmorBalanceSheet, ItsDialogsAreDrawnOnNativeControls) {
    ScopedInstall<pl::UiHost> native(QtEnvironment::Current()->GetUi());
    const ReportBilancioOpzioni options(nullptr);
    Dlg_ReportBilancio choices(nullptr, options);
    Dlg_ReportMargini margins(nullptr);
    margins.Margins() = options.margins;
    Dlg_ReportTesti texts(nullptr, options.defaultTexts, options.texts);
    struct Shown {
        pl::TDialog* dialog;
        const char* name;
        int ink = 0;
        int listRows = -1;
    };
    Shown shown[] = {{&choices, "choices"}, {&margins, "margins"}, {&texts, "texts"}};
    for (Shown& s : shown) {
        QTimer::singleShot(0, [&] {
            QWidget* window = pl::qt::QtWinHost::WidgetOf(*s.dialog);
            if (window == nullptr) return;
            const QImage image = window->grab().toImage();
            if (const char* keep = std::getenv("KEL_SHOT"))
                image.save(QString(keep) + s.name + ".png");
            const QRgb corner = image.pixel(0, 0);
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    s.ink += image.pixel(x, y) != corner ? 1 : 0;
            if (pl::TControl* list = s.dialog->GetControl(Dlg_ReportTesti::kList);
                list != nullptr && s.dialog == &texts)
                if (auto* widget = qobject_cast<QListWidget*>(pl::qt::QtWinHost::WidgetOf(*list)))
                    s.listRows = widget->count();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
        });
        EXPECT_EQ(s.dialog->Execute(), pl::IDCANCEL) << s.name;
        EXPECT_GT(s.ink, 100) << s.name << " is blank";
    }
    EXPECT_EQ(shown[2].listRows, 17);
}
