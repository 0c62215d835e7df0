// Cells typed in the real program on the Qt host (offscreen), a key at a time as the keyboard
// gives them, in a book with VAT and foreign currencies: what a yes or no, a word in a date
// cell, a currency code and a locked row come to, and what the user is told.
#include "platform/qt/qthost.h"

#include "base/datetime.h"
#include "base/dlgavvisamessaggi.h"
#include "base/msgmgr.h"
#include "base/setupinternazionale.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "accounting/dlgbloccaregistrazioni.h"
#include "platform/locale.h"
#include "platform/qt/qtwinhost.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "support/viewcolumn.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kIdTransactions = 103;
constexpr int kIdVatCodes = 110;
constexpr int kIdRates = 105;
constexpr int kCmLock = 5000;

// The ledger's book with VAT and foreign currencies (CHF basic, USD at 0.9), without
// transactions unless fill adds them.
std::string WriteBook(const TempDir& dir, const std::function<void(DoubleEntryLedger&)>& fill) {
    const std::string path = dir.File("books.ac2");
    DoubleEntryLedger books(130);
    books.AddChartOfAccounts();
    books.Transactions().GetRows().RemoveAll();
    if (fill) fill(books);
    books.doc.SetFirstTableId(kIdTransactions);
    books.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(books.doc, CStringA(path.c_str())));
    return path;
}

// Each character as a key with that text, then Enter.
void TypeAndEnter(QWidget* w, const char* text) {
    for (const char* c = text; *c != 0; ++c)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(QChar(*c)), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    pl::QtHost::ProcessEvents();
}

// A date as the regional settings in force show it, and read it back when typed.
std::string Shown(const char* date) {
    CStringA text(date);
    text.FormatDateLong();
    return std::string(text.View());
}

class KelmorTyping : public ::testing::Test {
protected:
    void Start(const std::function<void(DoubleEntryLedger&)>& fill) {
        ASSERT_TRUE(config.WriteStartedBefore());
        ASSERT_TRUE(StartProgram(app, {WriteBook(files, fill)}));
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
        kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
        ASSERT_NE(kind, nullptr);
        window = dynamic_cast<FinestraDati*>(doc->GetMainWindow());
        ASSERT_NE(window, nullptr);
        widget = pl::qt::QtWinHost::WidgetOf(*window);
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override {
        ScriptedUi closing;
        if (doc != nullptr && doc->IsModified()) closing.host.AnswerMessageBox(pl::IDNO);
        CloseProgram();
    }
    // The cursor on the field's cell of the row, in the first view of the table that shows it.
    KDTView* GoTo(int tableId, int row, int field) {
        KDTView* view = GoToFieldCell(*window, tableId, row, field);
        if (view == nullptr) return nullptr;
        return view;
    }
    // The text typed into the cell; the message a refusal shows is answered and kept.
    void Type(int tableId, int row, int field, const char* text, bool refused = false) {
        ASSERT_NE(GoTo(tableId, row, field), nullptr) << field;
        ScriptedUi ui;
        if (refused)
            ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
                said.push_back(std::string(GetMsgMgr()->GetLast().View()));
                d.Press(pl::IDOK);
            });
        TypeAndEnter(widget, text);
        // The bar keeps a refused text for the user to put right; Escape gives the cell back.
        if (refused)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_Escape, QString(), Qt::NoModifier);
        pl::QtHost::ProcessEvents();
    }
    std::string Cell(int tableId, int row, int field) const {
        CStringA text;
        doc->FindTable(tableId)->GetCellText(row, field, text);
        return std::string(text.View());
    }
    // Shift+F9.
    void Recheck() {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_F9, QString(), Qt::ShiftModifier);
        pl::QtHost::ProcessEvents();
    }

    ConfigFolder config;
    ProgramStrings strings;
    TempDir files;
    Vt2App app;
    KelCartella* doc = nullptr;
    ContDoppiaBase* kind = nullptr;
    FinestraDati* window = nullptr;
    QWidget* widget = nullptr;
    std::vector<std::string> said;
};

}  // namespace

// The purchase code typed as "not due" and "net" books its VAT as recoverable; the digits and an
// empty cell read as typed, and a text that is neither yes nor no is refused as a date is.
TEST_F(KelmorTyping, AYesNoColumnReadsNoAsNoAndRefusesAnyOtherWord) {
    Start([](DoubleEntryLedger& books) {
        books.AddStoredTransaction({{10, "20250301"},
                                    {12, "Goods"},
                                    {50, "4000"},
                                    {51, "1000"},
                                    {52, "500.00"},
                                    {26, "P8"}});
        books.kind->GetVatCodesTable()->GetRows().AddRow(TipoRiga());
    });
    // The code typed into the codes' first empty row, each cell as the user types it.
    KDTabDati* codes = doc->FindTable(kIdVatCodes);
    const int row = codes->RowCount() - 1;
    ASSERT_EQ(Cell(kIdVatCodes, row, 11), "");
    Type(kIdVatCodes, row, 11, "P8");
    Type(kIdVatCodes, row, 17, "2100");
    Type(kIdVatCodes, row, 15, "No");
    Type(kIdVatCodes, row, 18, "Yes");
    Type(kIdVatCodes, row, 16, "8");
    EXPECT_EQ(Cell(kIdVatCodes, row, 15), "");
    EXPECT_EQ(Cell(kIdVatCodes, row, 18), "1");
    Recheck();
    EXPECT_EQ(Cell(kIdTransactions, 0, 27), "8.00");  // %VAT
    EXPECT_EQ(Cell(kIdTransactions, 0, 30), "40");    // VAT amount

    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused, the cell as it was
    };
    const Case cases[] = {{"yes", "1"},   {"0", ""},          {"1", "1"},      {"NO", ""},
                          {"N", nullptr}, {"False", nullptr}, {"10", nullptr}, {"Maybe", nullptr}};
    for (const Case& c : cases) {
        const std::string before = Cell(kIdVatCodes, row, 15);
        said.clear();
        Type(kIdVatCodes, row, 15, c.typed, c.stored == nullptr);
        EXPECT_EQ(Cell(kIdVatCodes, row, 15), c.stored != nullptr ? c.stored : before) << c.typed;
        if (c.stored != nullptr) continue;
        ASSERT_EQ(said.size(), 1u) << c.typed;
        EXPECT_NE(
            said[0].find(std::string("\"") + c.typed + "\" Invalid value: Yes or No expected"),
            std::string::npos)
            << said[0];
    }
}

// A word is refused as an impossible date is, never booked on today, and so is a text that
// holds a digit beside letters or a sign; the quick forms with digits stay.
TEST_F(KelmorTyping, AWordTypedIntoADateCellIsAnInvalidDate) {
    Start([](DoubleEntryLedger& books) {
        books.AddStoredTransaction(
            {{10, "20250301"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10.00"}});
    });
    for (const char* word : {"Credit note", "R", ".", "R2", "Invoice 12", "-5"}) {
        said.clear();
        Type(kIdTransactions, 0, 10, word, true);
        EXPECT_EQ(Cell(kIdTransactions, 0, 10), "20250301") << word;
        ASSERT_EQ(said.size(), 1u) << word;
        EXPECT_NE(said[0].find(std::string("\"") + word + "\" Invalid date"), std::string::npos)
            << said[0];
    }
    Type(kIdTransactions, 0, 10, Shown("20250131").c_str());
    EXPECT_EQ(Cell(kIdTransactions, 0, 10), "20250131");
}

// Digits alone complete the date as digits with separators do: from the dates above the row
// and the book's period, never from the calendar's year. Rows of 2019 above, in a book of 2025:
// the year that puts the date inside the period.
TEST_F(KelmorTyping, AQuickDateOfDigitsAloneTakesTheYearThatOneWithSeparatorsTakes) {
    Start([](DoubleEntryLedger& books) {
        books.AddStoredTransaction(
            {{10, "20190301"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10.00"}});
        books.AddStoredTransaction(
            {{10, "20190302"}, {12, "Cost"}, {50, "1000"}, {51, "3000"}, {52, "20.00"}});
    });
    // The row check's findings on a date outside the book's period go to the Messages pane.
    GetMsgMgr()->SetShowDialogs(false);
    const std::string pattern = GetShortDatePattern(true).CStr();
    const bool dayFirst = pattern.find('d') < pattern.find('m');
    Type(kIdTransactions, 1, 10, dayFirst ? "0503" : "0305");
    EXPECT_EQ(Cell(kIdTransactions, 1, 10), "20250305");
    Type(kIdTransactions, 1, 10, dayFirst ? "6.3" : "3/6");
    EXPECT_EQ(Cell(kIdTransactions, 1, 10), "20250306");
}

// The currency code typed takes its rate, multiplier and amount from the rate table, as the
// currency amount does; a row typed before its currency had a rate is marked, and completed by
// the recheck once the rate is there.
TEST_F(KelmorTyping, ATypedCurrencyCodeTakesItsRateAndTheRecheckCompletesARowThatHadNone) {
    Start([](DoubleEntryLedger& books) {
        RigaList& rates = books.kind->GetExchangeRatesTable()->GetRows();
        rates.AddRow(DoubleEntryLedger::Row(
            {{10, "JPY"}, {11, "Yen"}, {18, "CHF"}, {13, "100"}, {14, "2"}}));
        books.kind->GetExchangeRatesTable()->UpdateKeyIndex(true);
        for (const char* currency : {"GBP", "JPY"})
            books.Accounts().GetRows().AddRow(
                DoubleEntryLedger::Row({{11, currency[0] == 'G' ? "1030" : "1040"},
                                        {12, currency},
                                        {13, "1"},
                                        {14, "11"},
                                        {50, currency}}));
        books.Accounts().UpdateKeyIndex(true);
        // A row of the yen account still in francs, as a row copied from another is.
        books.AddStoredTransaction({{10, "20250301"},
                                    {12, "In francs"},
                                    {50, "1040"},
                                    {51, "3000"},
                                    {70, "CHF"},
                                    {71, "1000.00"},
                                    {72, "1"},
                                    {52, "1000.00"}});
        books.AddStoredTransaction(
            {{10, "20250302"}, {12, "In pounds"}, {50, "1030"}, {51, "3000"}});
        rates.AddRow(TipoRiga());
    });
    // The checks' findings go to the Messages pane alone.
    GetMsgMgr()->SetShowDialogs(false);
    Type(kIdTransactions, 0, 70, "JPY");
    EXPECT_EQ(Cell(kIdTransactions, 0, 72), "2");
    EXPECT_EQ(Cell(kIdTransactions, 0, 73), "100");
    EXPECT_EQ(Cell(kIdTransactions, 0, 52), "5");
    TipoRiga yen;
    doc->FindTable(kIdTransactions)->GetRow(0, yen);
    EXPECT_EQ(yen.GetStatus(), 0);  // neither warned nor in error

    // No pound rate yet: the row says which currency it waits for.
    Type(kIdTransactions, 1, 71, "100");
    EXPECT_NE(std::string(GetMsgMgr()->GetLast().View()).find("\"GBP\" Currency symbol not found"),
              std::string::npos)
        << GetMsgMgr()->GetLast().CStr();
    EXPECT_EQ(Cell(kIdTransactions, 1, 70), "GBP");
    EXPECT_EQ(Cell(kIdTransactions, 1, 52), "");
    TipoRiga pounds;
    doc->FindTable(kIdTransactions)->GetRow(1, pounds);
    EXPECT_EQ(pounds.GetStatus(), 2);

    // The rate row typed, then Shift+F9.
    KDTabDati* rates = doc->FindTable(kIdRates);
    const int rateRow = rates->RowCount() - 1;
    Type(kIdRates, rateRow, 10, "GBP");
    Type(kIdRates, rateRow, 18, "CHF");
    Type(kIdRates, rateRow, 13, "1");
    Type(kIdRates, rateRow, 14, "0.8");
    Recheck();
    EXPECT_EQ(Cell(kIdTransactions, 1, 70), "GBP");
    EXPECT_EQ(Cell(kIdTransactions, 1, 72), "0.800000000000");
    EXPECT_EQ(Cell(kIdTransactions, 1, 52), "125");
    doc->FindTable(kIdTransactions)->GetRow(1, pounds);
    EXPECT_EQ(pounds.GetStatus(), 0);
}

// Typing into a row the transaction lock holds says so at the cell, as a replace there does.
TEST_F(KelmorTyping, TypingIntoALockedRowSaysItIsProtected) {
    Start([](DoubleEntryLedger& books) {
        books.AddStoredTransaction(
            {{10, "20250301"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10.00"}});
    });
    ASSERT_NE(GoTo(kIdTransactions, 0, 12), nullptr);
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [](pl::TDialog& d) {
            d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText(Shown("20250331"));
            d.Press(pl::IDOK);
        });
        ASSERT_TRUE(GetFrame()->DispatchCommand(kCmLock));
        pl::QtHost::ProcessEvents();
    }
    TipoRiga locked;
    doc->FindTable(kIdTransactions)->GetRow(0, locked);
    ASSERT_EQ(locked.GetProtection(), 2);
    said.clear();
    Type(kIdTransactions, 0, 12, "x", true);
    EXPECT_EQ(Cell(kIdTransactions, 0, 12), "Sale");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Protected cell: cannot delete or edit."), std::string::npos) << said[0];
    // Told at its table and cell, as a replace on the row is: the Messages pane keeps it and
    // leads back to the cell.
    const TipoMessaggio* told = GetMsgMgr()->GetMessage(0);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->unit, doc->FindTable(kIdTransactions));
    EXPECT_EQ(told->pos, Posizione(0, 12));
}

// An amount typed into the grid is taken only when all of it is a number, as the settings show
// amounts or in the stored form; anything else is refused at its cell, which keeps its amount.
class KelmorTypingAmounts : public KelmorTyping {
protected:
    void TypeAmounts(char thousands, char decimal,
                     const std::vector<std::pair<const char*, const char*>>& cases) {
        Start([](DoubleEntryLedger& books) {
            books.AddStoredTransaction(
                {{10, "20250301"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10.00"}});
        });
        // The program reads the regional settings once a process; these are the test's own.
        ScopedSetupInternazionale regional;
        ASSERT_EQ(RegionalThousandsSeparator(), thousands);
        ASSERT_EQ(RegionalDecimalSeparator(), decimal);
        for (const auto& [typed, stored] : cases) {
            const std::string before = Cell(kIdTransactions, 0, 52);
            said.clear();
            Type(kIdTransactions, 0, 52, typed, stored == nullptr);
            EXPECT_EQ(Cell(kIdTransactions, 0, 52), stored != nullptr ? stored : before) << typed;
            if (stored != nullptr) continue;
            ASSERT_EQ(said.size(), 1u) << typed;
            EXPECT_TRUE(said[0].find(std::string("\"") + typed + "\" Must be a numeric value") !=
                            std::string::npos ||
                        said[0].find(std::string("\"") + typed +
                                     "\" Upper value has reached maximum allowed") !=
                            std::string::npos)
                << said[0];
            // Told at its table and cell.
            const TipoMessaggio* told = GetMsgMgr()->GetMessage(GetMsgMgr()->GetMessageCount() - 1);
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->unit, doc->FindTable(kIdTransactions));
            EXPECT_EQ(told->pos, Posizione(0, 52));
        }
    }
};

TEST_F(KelmorTypingAmounts, EnglishSettingsTakeTheShownFormAndRefuseTheRest) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    TypeAmounts(',', '.',
                {{"1O0", nullptr},
                 {"12abc", nullptr},
                 {"1.234,50", nullptr},
                 {"CHF 500", nullptr},
                 {"1234567890123456789.12", nullptr},
                 {"1,234.50", "1234.50"},
                 {"250", "250.00"},
                 {"2m", "2000.00"},
                 {"7.5", "7.50"}});
}

TEST_F(KelmorTypingAmounts,
       GermanSettingsTakeTheirGroupingAndNeverReadAPointAsAGroupItDoesNotMake) {
    ScopedUserLocale locale{pl::LocaleForPosixName("de_DE")};
    TypeAmounts('.', ',',
                {{"1.5", "1.50"},  // once 15,00
                 {"1.234,5", "1234.50"},
                 {"1.234", "1234.00"},
                 {"12,25", "12.25"},
                 {"1,234.50", nullptr},
                 {"12abc", nullptr}});
}
