// What a user types into a book's cells and what File › Import data brings in, read in the
// program as typing reads them: an exchange rate of 0 is no rate, a row whose rate cannot be
// found is never booked at 0, a date without its year stays inside the book's year, a rate
// history's row whose date cannot be read stays out, and a currency's 0 decimals stay apart from
// an empty cell's 2.
#include "accounting/accountingcolumns.h"
#include "accounting/storicocambi.h"
#include "accounting/tableids.h"
#include "base/dlgavvisamessaggi.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/doubleentrykinds.h"
#include "support/doubleentryledger.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kAccounts = 100, kTransactions = 103;
constexpr int kDate = 10, kDescription = 12, kDebitAccount = 50, kCreditAccount = 51, kAmount = 52;
constexpr int kCurrency = 70, kCurrencyAmount = 71, kRate = 72;
constexpr int kCmImportToAccounting = 9042;
constexpr int kBalance = 25, kCurrencyBalance = 52;

class TypedValues : public ShellApp {
protected:
    void Open(const std::string& path) {
        Start({"/opt/kelmor/kelmor", path.c_str()});
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
        window = WindowOf(path);
        ASSERT_NE(window, nullptr);
        GetMsgMgr()->SetShowDialogs(false);
    }
    // The cursor on the field's cell of the row, in the first view of the table that shows it.
    KDTView* GoTo(int tableId, int row, int field) {
        KDTView* view = window->ShowTable(tableId, -1, -1, -1);
        if (view == nullptr) return nullptr;
        const TipoVisteList& views = view->GetTabDati()->GetViews();
        for (int v = 0; v < views.GetViewCount() && ViewColumnOf(*view, field) < 0; ++v)
            view = window->ShowTable(tableId, views.GetViewIdAt(v), -1, -1);
        const int column = ViewColumnOf(*view, field);
        if (column < 0) return nullptr;
        view->GoToCell(row, column);
        return view;
    }
    void Type(int tableId, int row, int field, const char* text) {
        ASSERT_NE(GoTo(tableId, row, field), nullptr) << field;
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
    }
    // A refused text keeps the bar editing it: Escape gives the cell back.
    void TypeRefused(int tableId, int row, int field, const char* text) {
        Type(tableId, row, field, text);
        host.PressKey(pl::VK_ESCAPE);
    }
    std::string Cell(int tableId, int row, int field) const {
        CStringA text;
        doc->FindTable(tableId)->GetCellText(row, field, text);
        return std::string(text.View());
    }
    // The messages told since count was taken, oldest first, without their position.
    // The cell as the grid shows it: the stored text in its column's format.
    std::string Shown(int tableId, int row, int field) const {
        const KDTabDati& table = *doc->FindTable(tableId);
        TipoColonna column;
        if (!table.GetColumnList().GetColumn(field, column)) return "no column";
        CStringA text;
        table.GetCellText(row, field, text);
        column.GetFieldDef().ApplyFormat(text, column.GetFormat(), 0);
        return std::string(text.View());
    }
    std::vector<std::string> ToldSince(int count) const {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - count - 1; i >= 0; --i) {
            const std::string text = GetMsgMgr()->GetMessage(i)->text.CStr();
            const std::size_t at = text.find("] ");
            out.push_back(at == std::string::npos ? text : text.substr(at + 2));
        }
        return out;
    }
    void AnswerTextDialog(const std::string& file) {
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
            d.Press(pl::IDOK);
        });
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;  // the program reads its record once per process
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
    // Rate rows as File › Import data reads them: the view's columns in order, tab-separated, a
    // line for each row; a column a row does not name is left empty.
    static std::string RateLines(KDTView& view,
                                 const std::vector<std::map<int, std::string>>& rows) {
        std::string lines;
        for (const std::map<int, std::string>& row : rows) {
            TipoColonna col;
            for (int i = 0; view.GetColumns().GetColumnAt(i, col); ++i) {
                if (i > 0) lines += '\t';
                const auto found = row.find(col.GetFieldNumber());
                if (found != row.end()) lines += found->second;
            }
            lines += "\r\n";
        }
        return lines;
    }
    // A rate against CHF, multiplier 1, with one more field.
    static std::map<int, std::string> RateRow(const char* currency, const char* rate, int field,
                                              const char* value) {
        return {{kFieldRateCurrency, currency},
                {kFieldRateReference, "CHF"},
                {kFieldRate, rate},
                {kFieldRateMult, "1"},
                {field, value}};
    }
};

// A book of the ledger's chart, without transactions but one empty row; fill adds what the case
// needs before the recheck.
std::string WriteBook(const std::string& path, int number,
                      const std::function<void(DoubleEntryLedger&)>& fill = {}) {
    DoubleEntryLedger ledger(number);
    ledger.AddChartOfAccounts();
    ledger.kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
    ledger.Transactions().GetRows().RemoveAll();
    if (fill) fill(ledger);
    ledger.Transactions().GetRows().AddRow(TipoRiga());
    ledger.kind->RecheckAccounting();
    ledger.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// A book whose second currency is the yen, at 158.37 to the franc on a row whose Decimal Points
// holds decimals (no row with nullptr), and a sale of 77.00 francs: 12,194.49 yen, or 12,194 in
// whole yen.
constexpr int kYenRow = 1;
std::string WriteYenBook(const std::string& path, const char* decimals) {
    return WriteBook(path, 130, [=](DoubleEntryLedger& l) {
        l.kind->GetDatiBase().Divisa2 = "JPY";
        if (decimals != nullptr) {
            KDTabDati& rates = *l.kind->GetExchangeRatesTable();
            rates.GetRows().AddRow(DoubleEntryLedger::Row({{kFieldRateCurrency, "JPY"},
                                                           {kFieldRateDescription, "Yen"},
                                                           {kFieldRateReference, "CHF"},
                                                           {kFieldRateMult, "1"},
                                                           {kFieldRate, "158.37"},
                                                           {kFieldRateOpening, "158.37"},
                                                           {kFieldRateDecimals, decimals}}));
            rates.UpdateKeyIndex(true);
        }
        l.AddStoredTransaction({{kDate, "20250110"},
                                {kDescription, "Sale"},
                                {kDebitAccount, "1000"},
                                {kCreditAccount, "3000"},
                                {kAmount, "77.00"}});
    });
}

// A 0 typed into the yen's Decimal Points is kept as 0, apart from an empty cell, which is two
// decimals as on every road: the sales account's yen figure is whole yen after a 0, in any form
// it is typed, and keeps its sen after blanks; the 0 outlives a save and a new start.
TEST_F(TypedValues, AZeroTypedIntoDecimalPointsIsWholeUnitsAndAnEmptyCellTwoDecimals) {
    const std::string path = WriteYenBook(files.File("yen.ac2"), "");
    Open(path);
    int sales = -1;
    ASSERT_TRUE(doc->FindTable(kAccounts)->FindRowByKey(11, CStringA("3000"), sales));
    ASSERT_EQ(Cell(kAccounts, sales, conto::Cur2Balance), "-12194.49");
    const struct {
        const char *typed, *stored, *yen;
    } cases[] = {
        {"0", "0", "-12194"},    {" ", "", "-12194.49"}, {"0.00", "0", "-12194"},
        {"2", "2", "-12194.49"}, {"00", "0", "-12194"},  {"1", "1", "-12194.5"},
        {"0", "0", "-12194"},
    };
    const int told = GetMsgMgr()->GetMessageCount();
    for (const auto& c : cases) {
        Type(kIdExchangeRates, kYenRow, kFieldRateDecimals, c.typed);
        host.PressKey(pl::VK_F(9));
        EXPECT_EQ(Cell(kIdExchangeRates, kYenRow, kFieldRateDecimals), c.stored) << c.typed;
        EXPECT_EQ(Shown(kIdExchangeRates, kYenRow, kFieldRateDecimals), c.stored) << c.typed;
        EXPECT_EQ(Cell(kAccounts, sales, conto::Cur2Balance), c.yen) << c.typed;
    }
    EXPECT_EQ(ToldSince(told), std::vector<std::string>{});
    ASSERT_TRUE(host.PressKey('S', {.ctrl = true}));
    app.reset();
    Open(path);
    EXPECT_EQ(Cell(kIdExchangeRates, kYenRow, kFieldRateDecimals), "0");
    host.PressKey(pl::VK_F(9));
    EXPECT_EQ(Cell(kAccounts, sales, conto::Cur2Balance), "-12194");
}

// File › Import data into the rate table: a 0 in a file's Decimal Points comes in as 0, blanks as
// an empty cell; the yen row brought in so converts to whole yen.
TEST_F(TypedValues, AZeroImportedIntoDecimalPointsIsKept) {
    Open(WriteYenBook(files.File("noyen.ac2"), nullptr));
    int sales = -1;
    ASSERT_TRUE(doc->FindTable(kAccounts)->FindRowByKey(11, CStringA("3000"), sales));
    KDTView* view = GoTo(kIdExchangeRates, 0, kFieldRateDecimals);
    ASSERT_NE(view, nullptr);
    KDTabDati& rates = *doc->FindTable(kIdExchangeRates);
    const int before = rates.RowCount();
    const std::pair<const char*, const char*> written[] = {
        {"JPY", "0.00"}, {"GBP", "0"}, {"SEK", " "}, {"NOK", ""}, {"EUR", "2"}};
    std::vector<std::map<int, std::string>> values;
    for (const auto& [currency, decimals] : written)
        values.push_back(RateRow(currency, "158.37", kFieldRateDecimals, decimals));
    const std::string lines = RateLines(*view, values);
    const int told = GetMsgMgr()->GetMessageCount();
    AnswerTextDialog(files.Write("rates.txt", lines));
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(rates.RowCount(), before + 5);
    std::vector<std::string> rows;
    for (int r = before; r < rates.RowCount(); ++r)
        rows.push_back(Cell(kIdExchangeRates, r, kFieldRateCurrency) + " " +
                       Cell(kIdExchangeRates, r, kFieldRateDecimals));
    EXPECT_EQ(rows, (std::vector<std::string>{"JPY 0", "GBP 0", "SEK ", "NOK ", "EUR 2"}));
    EXPECT_EQ(ToldSince(told), std::vector<std::string>{});
    host.PressKey(pl::VK_F(9));
    EXPECT_EQ(Cell(kAccounts, sales, conto::Cur2Balance), "-12194");
}

// A rate history with the yen and the pound at 30 June, their Decimal Points empty.
std::string WriteHistory(const std::string& path) {
    KelCartella doc;
    CartellaAppDes type(100, 200, 100);
    doc.CreateBasicTable();
    auto* kind = dynamic_cast<StoricoCambi*>(CreateDocumentKind(&doc, type));
    if (kind == nullptr || !kind->CreateTables()) return {};
    RigaList& rows = kind->GetRateTable()->GetRows();
    rows.RemoveAll();
    for (const char* currency : {"JPY", "GBP"})
        rows.AddRow(DoubleEntryLedger::Row({{kFieldRateCurrency, currency},
                                            {kFieldRateReference, "CHF"},
                                            {kFieldRateMult, "1"},
                                            {kFieldRate, "158.37"},
                                            {kFieldRateDate, "20260630"}}));
    doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
    return path;
}

// In a rate history too a 0 typed into Decimal Points stays 0 and blanks empty it; the yen's 0
// copied into the pound's cell is a 0 there; both outlive a save and a new start.
TEST_F(TypedValues, AZeroTypedOrPastedIntoAHistorysDecimalPointsIsKept) {
    const std::string path = WriteHistory(files.File("history.ac2"));
    Open(path);
    constexpr int kYen = 0, kPound = 1;
    const struct {
        const char *typed, *stored;
    } cases[] = {{"0", "0"}, {" ", ""}, {"0.00", "0"}, {"3", "3"}, {"00", "0"}};
    for (const auto& c : cases) {
        Type(kIdExchangeRates, kYen, kFieldRateDecimals, c.typed);
        EXPECT_EQ(Cell(kIdExchangeRates, kYen, kFieldRateDecimals), c.stored) << c.typed;
        EXPECT_EQ(Shown(kIdExchangeRates, kYen, kFieldRateDecimals), c.stored) << c.typed;
    }
    ASSERT_NE(GoTo(kIdExchangeRates, kYen, kFieldRateDecimals), nullptr);
    ASSERT_TRUE(host.PressKey('C', {.ctrl = true}));
    ASSERT_NE(GoTo(kIdExchangeRates, kPound, kFieldRateDecimals), nullptr);
    ASSERT_TRUE(host.PressKey('V', {.ctrl = true}));
    EXPECT_EQ(Cell(kIdExchangeRates, kPound, kFieldRateDecimals), "0");
    ASSERT_TRUE(host.PressKey('S', {.ctrl = true}));
    app.reset();
    Open(path);
    EXPECT_EQ(Cell(kIdExchangeRates, kYen, kFieldRateDecimals), "0");
    EXPECT_EQ(Cell(kIdExchangeRates, kPound, kFieldRateDecimals), "0");
}

// A rate of 0 is refused as a negative one is, the rate kept. A currency whose row holds no rate
// has none: the dollar row is marked and told when typed and again by Shift+F9, and posts
// nothing to the dollar account.
TEST_F(TypedValues, ARateOf0IsRefusedAndARowWithoutARateIsToldNeverBookedAt0) {
    Open(WriteBook(files.File("dollars.ac2"), 130));
    const std::string rate = Cell(kIdExchangeRates, 0, kFieldRate);
    ASSERT_NE(rate, "");
    int told = GetMsgMgr()->GetMessageCount();
    TypeRefused(kIdExchangeRates, 0, kFieldRate, "-150");
    TypeRefused(kIdExchangeRates, 0, kFieldRate, "0");
    TypeRefused(kIdExchangeRates, 0, kFieldRate, "0.00");
    EXPECT_EQ(ToldSince(told),
              (std::vector<std::string>{"\"-150\" Lower value has reached minimum allowed",
                                        "\"0\" Lower value has reached minimum allowed",
                                        "\"0.00\" Lower value has reached minimum allowed"}));
    EXPECT_EQ(Cell(kIdExchangeRates, 0, kFieldRate), rate);
    EXPECT_EQ(GetMsgMgr()->GetMessageCount(), told + 3);
    // A currency of large figures: a million to the franc, and as its multiplier.
    Type(kIdExchangeRates, 0, kFieldRateMult, "1000000");
    EXPECT_EQ(Cell(kIdExchangeRates, 0, kFieldRateMult), "1000000.000000000000");
    Type(kIdExchangeRates, 0, kFieldRate, "1,200,000.5");
    EXPECT_EQ(Cell(kIdExchangeRates, 0, kFieldRate), "1200000.500000000000");
    Type(kIdExchangeRates, 0, kFieldRateMult, "1");
    EXPECT_EQ(GetMsgMgr()->GetMessageCount(), told + 3);
    // Blanks still take the rate away, as deleting it does.
    Type(kIdExchangeRates, 0, kFieldRate, " ");
    ASSERT_EQ(Cell(kIdExchangeRates, 0, kFieldRate), "");

    KDTabDati& accounts = *doc->FindTable(kAccounts);
    int cash = -1;
    ASSERT_TRUE(accounts.FindRowByKey(11, CStringA("1010"), cash));
    const std::string balance = Cell(kAccounts, cash, kBalance);
    const std::string dollars = Cell(kAccounts, cash, kCurrencyBalance);
    told = GetMsgMgr()->GetMessageCount();
    Type(kTransactions, 0, kDebitAccount, "1010");
    Type(kTransactions, 0, kCreditAccount, "3000");
    Type(kTransactions, 0, kCurrency, "USD");
    Type(kTransactions, 0, kCurrencyAmount, "100.5");
    EXPECT_EQ(Cell(kTransactions, 0, kAmount), "");
    const std::vector<std::string> typed = ToldSince(told);
    EXPECT_NE(std::find(typed.begin(), typed.end(), "\"USD\" Currency symbol not found"),
              typed.end());
    TipoRiga row;
    ASSERT_TRUE(doc->FindTable(kTransactions)->GetRow(0, row));
    EXPECT_NE(row.GetStatus(), 0);
    EXPECT_EQ(Cell(kAccounts, cash, kBalance), balance);
    EXPECT_EQ(Cell(kAccounts, cash, kCurrencyBalance), dollars);

    // The recheck tells its findings anew, in the warning box: the account, whose opening has
    // no rate either, and the dollar row.
    std::vector<std::string> shown;
    for (int i = 0; i < 2; ++i)
        ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&shown](pl::TDialog& d) {
            shown.push_back(d.GetDlgItemText(DlgAvvisaMessaggi::kTextId));
            d.Press(pl::IDOK);
        });
    host.PressKey(pl::VK_F(9), pl::KeyMods{.shift = true});
    GetMsgMgr()->SetShowDialogs(false);
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "[Transactions : Row 1] \"USD\" Currency symbol not found"),
              shown.end());
    ASSERT_TRUE(doc->FindTable(kTransactions)->GetRow(0, row));
    EXPECT_NE(row.GetStatus(), 0);
    EXPECT_EQ(Cell(kTransactions, 0, kAmount), "");
    EXPECT_EQ(Cell(kAccounts, cash, kCurrencyBalance), dollars);
}

// A book whose year runs from October to September: a day typed without its year after rows of
// December takes the year that keeps it inside the book's year; one the row's year already
// keeps inside, or one no year does, keeps the row's.
TEST_F(TypedValues, ADateTypedWithoutItsYearTakesTheYearInsideTheBooksPeriod) {
    Open(WriteBook(files.File("year.ac2"), 100, [](DoubleEntryLedger& l) {
        l.kind->GetDatiBase().DataInizio = "20251001";
        l.kind->GetDatiBase().DataFine = "20260930";
        l.AddStoredTransaction({{kDate, "20251215"},
                                {kDescription, "December"},
                                {kDebitAccount, "1000"},
                                {kCreditAccount, "3000"},
                                {kAmount, "10.00"}});
    }));
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"1/5", "20260105"},    // month and day: January of the book's second year
        {"12/20", "20251220"},  // the row's year already keeps it inside
        {"9/30", "20260930"},     {"10/1", "20251001"},
        {"1/5/2025", "20250105"},  // a year typed is kept, outside or not
        {"0105", "20260105"},
    };
    for (const auto& c : cases) {
        Type(kTransactions, 1, kDate, c.typed);
        EXPECT_EQ(Cell(kTransactions, 1, kDate), c.stored) << c.typed;
    }
}

// A text file's date without its year takes the year that keeps it inside the book's period, as
// one typed into the book's first row does, on each road of a file into the transactions:
// Import to accounting of transactions and of receipts and payments, and File › Import data.
// The book's year is not the clock's, which the file's date used to take.
TEST_F(TypedValues, AFilesDateWithoutItsYearTakesTheYearInsideTheBooksPeriod) {
    enum Road { Transactions, Receipts, ImportData };
    const char* const names[] = {"transactions", "receipts", "import data"};
    for (const Road road : {Transactions, Receipts, ImportData}) {
        const std::string name = names[road];
        Open(WriteBook(files.File(name + ".ac2"), 100, [](DoubleEntryLedger& l) {
            l.kind->GetDatiBase().DataInizio = "20190701";
            l.kind->GetDatiBase().DataFine = "20200630";
        }));
        KDTView* view = GoTo(kTransactions, 0, kDate);
        ASSERT_NE(view, nullptr);
        std::string lines;
        for (const auto& [date, description] :
             {std::pair{"3/15", "March"}, {"9/15", "September"}, {"7/1", "First"}}) {
            if (road == Transactions)
                lines += std::string(date) + "\tD\t" + description + "\t1000\t3000\t10\r\n";
            else if (road == Receipts)
                lines += std::string(date) + "\tD\t" + description + "\t10\t0\r\n";
            else
                lines += RateLines(*view, {{{kDate, date},
                                            {kDescription, description},
                                            {kDebitAccount, "1000"},
                                            {kCreditAccount, "3000"},
                                            {kAmount, "10"}}});
        }
        const std::string file = files.Write(name + ".txt", lines);
        if (road == ImportData) {
            AnswerTextDialog(file);
            ASSERT_TRUE(host.Command(CmImportDataId));
        } else {
            ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [=](pl::TDialog& d) {
                d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
                d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(road == Receipts ? 3 : 2);
                d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(file);
                d.Press(pl::IDOK);
            });
            ui.host.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [=](pl::TDialog& d) {
                if (road == Receipts)
                    d.GetControl(DlgCD_ImportaMov::kDestinationAccount)->UserSetText("3000");
                d.Press(pl::IDOK);
            });
            ASSERT_TRUE(host.Command(kCmImportToAccounting));
        }
        std::map<std::string, std::string> dates;
        for (int r = 0; r < doc->FindTable(kTransactions)->RowCount(); ++r)
            if (const std::string d = Cell(kTransactions, r, kDescription); !d.empty())
                dates[d] = Cell(kTransactions, r, kDate);
        EXPECT_EQ(dates,
                  (std::map<std::string, std::string>{
                      {"March", "20200315"}, {"September", "20190915"}, {"First", "20190701"}}))
            << name;
        // Typed into the book's first row, the same text gives the same day.
        Type(kTransactions, 0, kDate, "3/15");
        EXPECT_EQ(Cell(kTransactions, 0, kDate), "20200315") << name;
        app.reset();
    }
}

// File › Import data into the rate table: a date read as typing reads it dates the rate; a row
// whose date is refused stays out, told, instead of coming in as a current rate; a row without
// a date is a current rate as it always was.
TEST_F(TypedValues, ARateRowWhoseDateIsRefusedIsNotImportedAndIsTold) {
    Open(WriteBook(files.File("rates.ac2"), 130));
    KDTView* view = GoTo(kIdExchangeRates, 0, kFieldRateDate);
    ASSERT_NE(view, nullptr);
    KDTabDati& rates = *doc->FindTable(kIdExchangeRates);
    const int before = rates.RowCount();
    const std::pair<const char*, const char*> written[] = {{"EUR", "6/30/2026"},
                                                           {"GBP", "2026-06-30"},
                                                           {"JPY", "20260231"},
                                                           {"SEK", "20260630"},
                                                           {"NOK", ""}};
    std::vector<std::map<int, std::string>> values;
    for (const auto& [currency, date] : written)
        values.push_back(RateRow(currency, "0.95", kFieldRateDate, date));
    const std::string lines = RateLines(*view, values);
    const int told = GetMsgMgr()->GetMessageCount();
    AnswerTextDialog(files.Write("rates.txt", lines));
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(rates.RowCount(), before + 3);
    std::vector<std::string> rows;
    for (int r = before; r < rates.RowCount(); ++r)
        rows.push_back(Cell(kIdExchangeRates, r, kFieldRateCurrency) + " " +
                       Cell(kIdExchangeRates, r, kFieldRateDate));
    EXPECT_EQ(rows, (std::vector<std::string>{"EUR 20260630", "SEK 20260630", "NOK "}));
    EXPECT_EQ(ToldSince(told),
              (std::vector<std::string>{"\"2026-06-30\" Invalid date: row not imported",
                                        "\"20260231\" Invalid date: row not imported"}));
}

}  // namespace
