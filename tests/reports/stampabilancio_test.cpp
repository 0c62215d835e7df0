// The enhanced balance sheet's command: its dialogs by script, the choices stored with the
// document, and the report previewed and printed on the virtual A4 printer.
#include "reports/stampabilancio.h"

#include "base/appprinter.h"
#include "doubleentry/contdoppiacampi.h"
#include "output/prevwin.h"
#include "platform/dialog.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/headless/recordingprinter.h"
#include "reports/dlgreportbilancio.h"
#include "reports/dlgreportmargini.h"
#include "reports/dlgreporttesti.h"
#include "reports/reportfixture.h"
#include "support/framedwindow.h"
#include "support/scopedglobals.h"
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class OnePrinter : public AppPrinterHost {
public:
    pl::TPrinter* GetPrinter() override { return &printer; }
    bool SetupPrinter(pl::TWindow*) override {
        ++setups;
        printer.GetSetup().port = "LPT2:";
        return true;
    }
    CStringA PrinterDeviceName() override {
        return CStringA(printer.GetSettings().deviceName.c_str());
    }
    CStringA PrinterOutputName() override { return CStringA(printer.GetSettings().port.c_str()); }
    pl::TPrinter printer;
    int setups = 0;
};

using D = Dlg_ReportBilancio;

class BalanceSheetCommand : public ReportTest {
protected:
    BalanceSheetCommand() {
        recorder.SetDevice("dev");
        app.printer.ClearDevice();
        app.printer.GetSetup().port = "port";
        auto frame = std::make_unique<pl::TFrameWindow>(nullptr, "Kelmor");
        mainFrame = frame.get();
        application.SetMainWindow(std::move(frame));
        mainFrame->Create();
    }
    ~BalanceSheetCommand() override {
        if (window) winMgr->RemoveWindow(window.get());
    }
    // The ledger with a sale and a rent (a profit of 300), in a window.
    void OpenLedger(int number = 100) {
        Open(number);
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        ledger->AddStoredTransaction(
            {{10, "20250115"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "200"}});
        Recheck();
        ledger->doc.GetBasicData().Intestazione1 = "Firm Ltd";
        ledger->doc.GetBasicData().Intestazione2 = "Main street";
        ledger->doc.SetModified(false);
        window = std::make_unique<FramedWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
    }
    // The dialog runs the script, which must end it; what it opens is scripted after it.
    void Script(std::function<void(D&)> script) {
        ui.host.ScriptDialog(D::kTemplateId,
                             [script](pl::TDialog& d) { script(static_cast<D&>(d)); });
    }
    void Run(std::function<void(D&)> script) {
        Script(std::move(script));
        Kind().EnhancedBalanceSheet();
    }
    static std::string Text(pl::TDialog& d, int id) { return d.GetDlgItemText(id); }
    ContCampo& Record(int index) { return Kind().GetOptionRecord(index); }
    std::string PrintedTexts() const {
        std::string out;
        for (const auto& job : recorder.Jobs())
            for (const pl::DisplayList& page : job.pages) out += page.Texts();
        return out;
    }

    pl::HeadlessWinHost host;
    pl::RecordingPrinter recorder;
    ScopedInstall<pl::PrintHost> printHost{&recorder};
    OnePrinter app;
    ScopedInstall<AppPrinterHost> appPrinter{&app};
    ScopedInstall<KelWinMgr> winMgr;
    pl::TApplication application;
    pl::TFrameWindow* mainFrame = nullptr;
    std::unique_ptr<FramedWindow> window;
};

TEST_F(BalanceSheetCommand, AFirstRunFillsTheHeaderAndTitlesAndApplyStoresWithoutPrinting) {
    OpenLedger();
    Run([](D& d) {
        EXPECT_EQ(d.GetCaption(), "Print  accounting [dev port]");
        EXPECT_EQ(Text(d, D::kRow1), "Firm Ltd");
        EXPECT_EQ(Text(d, D::kRow2), "Main street");
        EXPECT_EQ(Text(d, D::kBalanceColumn), "31.12.2025");
        EXPECT_EQ(Text(d, D::kPreviousColumn), "01.01.2025");
        EXPECT_FALSE(d.GetControl(D::kForeignCurrency)->IsWindowEnabled());  // no currencies
        EXPECT_EQ(d.IsDlgButtonChecked(D::kForeignCurrency), 1);             // its mark stays
        d.SetDlgItemText(D::kRow3, "Annual statement");
        d.Press(D::kPreviousYear);
        d.Press(D::kApply);
    });
    EXPECT_TRUE(ledger->doc.IsModified());
    EXPECT_TRUE(recorder.Jobs().empty());
    ReportBilancioOpzioni stored(nullptr);
    stored.FromStoredForm(Record(0));
    EXPECT_EQ(std::string(stored.row3.CStr()), "Annual statement");
    EXPECT_TRUE(stored.previousYear);
    EXPECT_FALSE(stored.offBalanceAssets);  // an absent tag reads false
    EXPECT_EQ(Record(1).GetFieldInt(1), 650);
    EXPECT_EQ(Record(2).MaxTag(), 17);

    // The next run starts from what was stored.
    Run([](D& d) {
        EXPECT_EQ(Text(d, D::kRow3), "Annual statement");
        EXPECT_EQ(d.IsDlgButtonChecked(D::kPreviousYear), 1);
        d.RouteCommand(pl::IDCANCEL);
    });
}

TEST_F(BalanceSheetCommand, CancelLeavesTheRecordsAndTheDocumentUntouched) {
    OpenLedger();
    Run([](D& d) {
        d.SetDlgItemText(D::kRow1, "Changed");
        d.RouteCommand(pl::IDCANCEL);
    });
    EXPECT_FALSE(ledger->doc.IsModified());
    for (int i = 0; i < ContDoppiaBase::kOptionRecords; ++i) EXPECT_EQ(Record(i).MaxTag(), 0) << i;
}

TEST_F(BalanceSheetCommand, PrintGoesToThePrinterInPortraitWithoutItsDialog) {
    OpenLedger();
    app.printer.GetSetup().orientation = pl::DMORIENT_LANDSCAPE;
    Run([](D& d) { d.Press(D::kPrint); });
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    EXPECT_EQ(recorder.Jobs()[0].title, "Report Kelmor");
    EXPECT_EQ(recorder.Jobs()[0].settings.orientation, pl::DMORIENT_PORTRAIT);
    const std::string texts = PrintedTexts();
    EXPECT_NE(texts.find("TOTAL ASSETS"), std::string::npos);
    EXPECT_NE(texts.find("Firm Ltd"), std::string::npos);
}

TEST_F(BalanceSheetCommand, PreviewThenPrintFromItPrintsOnce) {
    OpenLedger();
    bool shown = false;
    host.AnswerModal([&shown](pl::TWindow& w) {
        auto& preview = static_cast<DovraPreviewWin&>(w);
        shown = true;
        EXPECT_NE(preview.GetPage1()->GetPage().Texts().find("TOTAL ASSETS"), std::string::npos);
        w.RouteCommand(DovraPreviewWin::CmPrint);
    });
    Run([](D& d) { d.Press(D::kPreview); });
    EXPECT_TRUE(shown);
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    EXPECT_EQ(recorder.Jobs()[0].pages.size(), 4u);  // one section a page
}

TEST_F(BalanceSheetCommand, NoPrinterEndsQuietlyAfterStoringTheChoices) {
    OpenLedger();
    app.printer.GetSetup().deviceName.clear();
    app.printer.GetSetup().port.clear();
    Run([](D& d) {
        EXPECT_EQ(d.GetCaption(), "Print  accounting []");
        d.Press(D::kPrint);
    });
    EXPECT_TRUE(recorder.Jobs().empty());
    EXPECT_TRUE(ledger->doc.IsModified());
}

TEST_F(BalanceSheetCommand, ANoToAnAgreementQuestionPrintsNothing) {
    OpenLedger();
    // A balance turned by hand: the balance sheet no longer agrees with the profit and loss
    // statement nor with the totals table.
    ledger->Accounts().GetRows().SetCellText(Kind().FindAccountRow("1200"), 25, CStringA("350"));
    Script([](D& d) { d.Press(D::kPrint); });
    ui.host.AnswerMessageBox(pl::IDNO);
    ui.host.AnswerMessageBox(pl::IDYES);
    Kind().EnhancedBalanceSheet();
    EXPECT_TRUE(recorder.Jobs().empty());
    ASSERT_EQ(ui.host.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "Kelmor");
}

TEST_F(BalanceSheetCommand, ThePrinterButtonSetsUpThePrinterAndShowsItInTheCaption) {
    OpenLedger();
    Run([this](D& d) {
        d.Press(D::kPrinter);
        EXPECT_EQ(app.setups, 1);
        EXPECT_EQ(d.GetCaption(), "Print  accounting [dev LPT2:]");
        d.RouteCommand(pl::IDCANCEL);
    });
}

// The margins show in centimetres in the regional form and read back what they show; a length
// is all of the text (" cm" may follow), never its first digits: a text that is no length, a
// negative one or one that reads as two numbers is refused at its field, the dialog open and the
// margins as they were. An empty field removes the margin.
TEST_F(BalanceSheetCommand, MarginsShowAndReadBackInCentimetresOfTheRegionalForm) {
    OpenLedger();
    struct Case {
        const char* settings;
        const char* typed;
        int stored;         // the bottom margin taken, in tenths of a millimetre...
        const char* said;   // ...or the words that refuse it
    };
    const Case cases[] = {
        {"en_US", "6.50 cm", 650, nullptr},
        {"en_US", "12.345", 1235, nullptr},
        {"en_US", "2.5 cm", 250, nullptr},
        {"en_US", "1,250", 125000, nullptr},
        {"en_US", "", 0, nullptr},
        {"en_US", "-1", 0, "Bottom: Must not be negative"},
        {"en_US", "abc", 0, "Bottom: Not a number"},
        {"en_US", "1,5", 0, "Bottom: Not a number"},
        {"de_DE", "6,50 cm", 650, nullptr},
        {"de_DE", "2,5", 250, nullptr},
        {"de_DE", "1.5", 150, nullptr},
        {"de_DE", "1.250 cm", 0, "Bottom: Reads as two numbers: type 1250 or 1,25"},
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.settings) + " \"" + c.typed + "\"";
        ScopedUserLocale settings(pl::LocaleForPosixName(c.settings));
        ScopedSetupInternazionale record;
        const bool german = std::string(c.settings) == "de_DE";
        Script([](D& d) {
            d.Press(D::kMargins);
            d.Press(D::kApply);
        });
        std::string top, right;
        bool stayed = false;
        ui.host.ScriptDialog(Dlg_ReportMargini::kTemplateId, [&](pl::TDialog& m) {
            top = m.GetDlgItemText(Dlg_ReportMargini::kTop);
            right = m.GetDlgItemText(Dlg_ReportMargini::kRight);
            m.GetControl(Dlg_ReportMargini::kBottom)->UserSetText(c.typed);
            m.Press(pl::IDOK);
            stayed = !m.HasEnded();
            if (stayed) m.Press(pl::IDCANCEL);
        });
        const std::size_t boxes = ui.host.MessageBoxes().size();
        if (c.said != nullptr) ui.host.AnswerMessageBox(pl::IDOK);
        Kind().EnhancedBalanceSheet();
        EXPECT_EQ(top, german ? "6,50 cm" : "6.50 cm") << at;
        EXPECT_EQ(right, german ? "0,00 cm" : "0.00 cm") << at;
        EXPECT_EQ(stayed, c.said != nullptr) << at;
        if (c.said != nullptr) {
            ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1) << at;
            EXPECT_EQ(ui.host.MessageBoxes()[boxes].text, c.said) << at;
        }
        const int bottom = c.said != nullptr ? 300 : c.stored;
        EXPECT_EQ(Record(1).GetFieldInt(2), bottom) << at;
        CStringA text;
        Record(1).GetField(2, text);
        EXPECT_EQ(text.HasText(), bottom != 0) << at;  // an empty field removes the tag
        EXPECT_EQ(Record(1).GetFieldInt(1), 650) << at;
        // Back to the defaults for the next case.
        Record(1) = ReportBilancioOpzioni(nullptr).margins;
    }
}

TEST_F(BalanceSheetCommand, TheTextsDialogEditsAppliesAndRestoresTheDefaults) {
    OpenLedger();
    Script([](D& d) {
        d.Press(D::kTexts);
        d.Press(D::kApply);
    });
    ui.host.ScriptDialog(Dlg_ReportTesti::kTemplateId, [](pl::TDialog& t) {
        const pl::TControl* list = t.GetControl(Dlg_ReportTesti::kList);
        ASSERT_EQ(list->GetCount(), 17);
        EXPECT_EQ(list->GetString(0), "[ASSETS]  ASSETS");
        EXPECT_EQ(list->GetString(11), "[-.-]  -.-");
        EXPECT_EQ(t.GetDlgItemText(Dlg_ReportTesti::kEdit), "ASSETS");
        EXPECT_FALSE(t.GetControl(Dlg_ReportTesti::kApply)->IsWindowEnabled());
        t.GetControl(Dlg_ReportTesti::kEdit)->UserSetText("Activa");
        EXPECT_TRUE(t.GetControl(Dlg_ReportTesti::kApply)->IsWindowEnabled());
        t.Press(Dlg_ReportTesti::kApply);
        EXPECT_EQ(list->GetString(0), "[ASSETS]  Activa");
        EXPECT_FALSE(t.GetControl(Dlg_ReportTesti::kApply)->IsWindowEnabled());
        t.Press(Dlg_ReportTesti::kDefault);
        EXPECT_EQ(list->GetString(0), "[ASSETS]  ASSETS");
        t.GetControl(Dlg_ReportTesti::kList)->UserSelect(8);
        EXPECT_EQ(t.GetDlgItemText(Dlg_ReportTesti::kEdit), "Profit");
        // OK keeps an edit not yet applied; an empty text removes it.
        t.GetControl(Dlg_ReportTesti::kEdit)->UserSetText("");
        t.Press(pl::IDOK);
    });
    Kind().EnhancedBalanceSheet();
    CStringA profit, assets;
    Record(2).GetField(9, profit);
    Record(2).GetField(1, assets);
    EXPECT_FALSE(profit.HasText());
    EXPECT_EQ(std::string(assets.CStr()), "ASSETS");
}

// Apply and OK take the edited text whole: one longer than a text keeps, or holding a character
// the program cannot keep, is refused at the field, the list line as it was; put right, it is
// applied.
TEST_F(BalanceSheetCommand, ATextTheTextsCannotKeepIsRefusedByApplyAndOkNeverCut) {
    OpenLedger();
    Script([](D& d) {
        d.Press(D::kTexts);
        d.Press(D::kApply);
    });
    const std::string tooLong(600, 'a');
    std::vector<std::string> lines, fields;
    std::vector<bool> ended;
    ui.host.ScriptDialog(Dlg_ReportTesti::kTemplateId, [&](pl::TDialog& t) {
        pl::TControl* edit = t.GetControl(Dlg_ReportTesti::kEdit);
        const pl::TControl* list = t.GetControl(Dlg_ReportTesti::kList);
        const auto leave = [&](int button) {
            t.Press(button);
            lines.push_back(list->GetString(0));
            fields.push_back(edit->GetText());
            ended.push_back(t.HasEnded());
        };
        edit->UserSetText(tooLong);
        leave(Dlg_ReportTesti::kApply);
        EXPECT_TRUE(edit->UserType("\u0141\u00f3d\u017a"));
        leave(Dlg_ReportTesti::kApply);
        edit->UserSetText(tooLong);
        leave(pl::IDOK);
        edit->UserSetText("Activa");
        leave(Dlg_ReportTesti::kApply);
        t.Press(pl::IDOK);
    });
    for (int i = 0; i < 3; ++i) ui.host.AnswerMessageBox(pl::IDOK);
    Kind().EnhancedBalanceSheet();
    EXPECT_EQ(lines, (std::vector<std::string>{"[ASSETS]  ASSETS", "[ASSETS]  ASSETS",
                                               "[ASSETS]  ASSETS", "[ASSETS]  Activa"}));
    EXPECT_EQ(fields, (std::vector<std::string>{tooLong,
                                                "?\xF3"
                                                "d?",
                                                tooLong, "Activa"}));
    EXPECT_EQ(ended, (std::vector<bool>{false, false, false, false}));
    ASSERT_EQ(ui.host.MessageBoxes().size(), 3u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text,
              "The text is longer than the field keeps: at most 511 characters");
    EXPECT_EQ(ui.host.MessageBoxes()[1].text,
              "The text holds a character the program cannot keep; use other letters, digits or "
              "signs");
    CStringA assets;
    Record(2).GetField(1, assets);
    EXPECT_EQ(std::string(assets.CStr()), "Activa");
}

TEST_F(BalanceSheetCommand, TheForeignCurrencyBoxIsOpenWithCurrencies) {
    OpenLedger(120);
    Run([](D& d) {
        EXPECT_TRUE(d.GetControl(D::kForeignCurrency)->IsWindowEnabled());
        d.RouteCommand(pl::IDCANCEL);
    });
}

// With the previous year, an account without a balance this year that had one last year is
// printed with it, so that the column adds up to its total. Typed into the accounts as last
// year's balances: cash 900.00 and debtors 400.00, 1,300.00 of assets; equity 1,300.00. This
// year the debtors have none; cash 1,000.00 + 500.00 - 200.00 = 1,300.00, with the dollars'
// 500.00 and the stock's 250.00 2,050.00.
TEST_F(BalanceSheetCommand, AnAccountWithLastYearsBalanceAloneIsPrintedSoThatColumnAddsUp) {
    OpenLedger();
    const struct {
        const char *account, *prior;
    } typed[] = {{"1000", "900"}, {"1100", "400"}, {"2800", "-1300"}};
    for (const auto& t : typed)
        ASSERT_TRUE(ledger->Commit(ledger->Accounts(), Kind().FindAccountRow(t.account),
                                   conto::Prior, t.prior));
    Run([](D& d) {
        d.Press(D::kPreviousYear);
        d.Press(D::kPrint);
    });
    ASSERT_EQ(recorder.Jobs().size(), 1u);
    ASSERT_GE(recorder.Jobs()[0].pages.size(), 2u);
    // Each account's name, this year's balance (-.- for none), its share and last year's.
    const std::string heading = "Firm Ltd\nMain street\n";
    EXPECT_EQ(recorder.Jobs()[0].pages[0].Texts(),
              heading +
                  "ASSETS\n31.12.2025\n%\n01.01.2025\n \n"
                  "Cash\n1,300.00\n63.4%\n900.00\n"
                  "Cash USD\n500.00\n24.4%\n"
                  "Debtors\n-.-\n400.00\n"
                  "Stock\n250.00\n12.2%\n"
                  "TOTAL ASSETS\n2,050.00\n1,300.00\n");
    EXPECT_EQ(recorder.Jobs()[0].pages[1].Texts(),
              heading +
                  "LIABILITIES\n31.12.2025\n%\n01.01.2025\n \n"
                  "Creditors\n300.00\n14.6%\n"
                  "Equity\n1,450.00\n70.7%\n1,300.00\n"
                  "Profit\n300.00\n14.6%\n-.-\n"
                  "TOTAL LIABILITIES\n2,050.00\n1,300.00\n");
}

TEST(ReportBilancioOpzioniForm, TheStoredFormRoundTrips) {
    ReportBilancioOpzioni a(nullptr);
    a.row1 = "One";
    a.previousColumn = "2024";
    a.assets = false;
    a.offBalanceLiabilities = true;
    a.twoPerPage = true;
    a.withTransactions = false;
    const ContCampo stored = a.ToStoredForm();
    EXPECT_EQ(stored.GetFieldInt(20), 0);  // false leaves the tag out
    EXPECT_EQ(stored.GetFieldInt(21), 1);
    ReportBilancioOpzioni b(nullptr);
    b.FromStoredForm(stored);
    EXPECT_EQ(b.ToStoredForm(), stored);
    EXPECT_FALSE(b.assets);
    EXPECT_TRUE(b.offBalanceLiabilities);
    EXPECT_FALSE(b.withTransactions);
    EXPECT_EQ(std::string(b.row1.CStr()), "One");
    EXPECT_FALSE(b.row2.HasText());
}

}  // namespace
