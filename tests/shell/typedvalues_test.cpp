// What a user types into a book's cells and what File › Import data brings in, read in the
// program as typing reads them: an exchange rate of 0 is no rate, a row whose rate cannot be
// found is never booked at 0, a date without its year stays inside the book's year, a rate
// history's row whose date cannot be read stays out, a currency's 0 decimals stay apart from
// an empty cell's 2, and a second-currency amount the fixed rate does not give is marked. A
// value the book already holds, brought back into a cell (a column's new type, Replace) or
// compared (sorts, extractions), is read as stored, never as typed.
#include "accounting/accountingcolumns.h"
#include "accounting/storicocambi.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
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
#include "support/cashbookdocument.h"
#include "support/doubleentryledger.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/strurigheestrai.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
    void Open(const std::string& path) { StartOn(path, doc, window); }
    // The cursor on the field's cell of the row, in the first view of the table that shows it.
    KDTView* GoTo(int tableId, int row, int field) {
        KDTView* view = GoToFieldCell(*window, tableId, row, field);
        if (view == nullptr) return nullptr;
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
    int Mark(int row) const {
        TipoRiga r;
        doc->FindTable(kTransactions)->GetRow(row, r);
        return r.GetStatus();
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
    // Those of them told at a cell of the field.
    std::vector<std::string> ToldAtSince(int count, int field) const {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - count - 1; i >= 0; --i)
            if (GetMsgMgr()->GetMessage(i)->pos.GetColumn() == field)
                out.push_back(GetMsgMgr()->GetMessage(i)->text.CStr());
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
    // Rows as File › Import data reads them: the view's columns in order, tab-separated, a line
    // for each row; a column a row does not name is left empty.
    static std::string ImportLines(KDTView& view,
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
    const std::string lines = ImportLines(*view, values);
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
                lines += ImportLines(*view, {{{kDate, date},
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
    const std::string lines = ImportLines(*view, values);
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

// ---- values the book already holds, brought back into cells ----

// The user's own columns of the transactions: a quantity of three decimals, a due date and a
// time of day.
constexpr int kQuantity = 512, kDue = 513, kTime = 514;

void AddUserColumns(KDTabDati& transactions) {
    const struct {
        const char* name;
        int field;
        u32 type;
    } columns[] = {{"Quantity", kQuantity, TipoDefCampo::Number},
                   {"Due", kDue, TipoDefCampo::Date},
                   {"Time", kTime, TipoDefCampo::Time}};
    TipoVisteList views = transactions.GetViews();
    int after = kAmount;
    for (const auto& c : columns) {
        TipoDefCampo def(c.type);
        if (c.type == TipoDefCampo::Number) def.SetDecimalFormat(3, true);
        TipoColonna column(CStringA(c.name), c.field, def, 20);
        column.SetHeader(CStringA(c.name));
        column.SetVisible(true);
        views.InsertColumnAfter(column, after);
        after = c.field;
    }
    transactions.SetViews(views);
}

// The ledger's book (groups, openings, VAT codes, dollars) with those columns and four
// transactions: a sale with VAT, a purchase whose time an earlier import kept in six digits, the
// rent, and a dollar receipt; and a memorized line of rent.
constexpr int kSale = 0, kPurchase = 1, kRent = 2, kDollars = 3;
std::string WriteUserBook(const std::string& path) {
    return WriteBook(path, 130, [](DoubleEntryLedger& l) {
        AddUserColumns(l.Transactions());
        l.AddStoredTransaction({{kDate, "20250110"},
                                {kDescription, "Sale"},
                                {kDebitAccount, "1100"},
                                {kCreditAccount, "3000"},
                                {kAmount, "1250.00"},
                                {mov::VatCode, "V1"},
                                {kQuantity, "1.125"},
                                {kDue, "20101105"},
                                {kTime, "083000000"}});
        l.AddStoredTransaction({{kDate, "20250215"},
                                {kDescription, "Purchase"},
                                {kDebitAccount, "4000"},
                                {kCreditAccount, "1000"},
                                {kAmount, "12.50"},
                                {kQuantity, "12.500"},
                                {kDue, "20250301"},
                                {kTime, "235959"}});
        l.AddStoredTransaction({{kDate, "20250301"},
                                {kDescription, "Rent"},
                                {kDebitAccount, "4200"},
                                {kCreditAccount, "1000"},
                                {kAmount, "500.00"},
                                {kQuantity, "250.250"},
                                {kTime, "123000000"}});
        l.AddStoredTransaction({{kDate, "20250305"},
                                {kDescription, "Dollars"},
                                {kDebitAccount, "1010"},
                                {kCreditAccount, "3000"},
                                {kCurrency, "USD"},
                                {kCurrencyAmount, "100.00"},
                                {kRate, "0.9"},
                                {kAmount, "90.00"},
                                {kTime, "093000000"}});
        l.Transactions().GetSecondRows().AddRow(DoubleEntryLedger::Row(
            {{mov::Doc, "RENT"}, {kDescription, "Rent"}, {kQuantity, "2.500"}}));
    });
}

// A sale of quantity sold (due then, when given) and a purchase of quantity bought.
void AddSaleAndPurchase(DoubleEntryLedger& l, const char* sold, const char* bought,
                        const char* due = nullptr) {
    DoubleEntryLedger::Cells sale = {{kDate, "20250110"},   {kDescription, "Sale"},
                                     {kDebitAccount, "1100"}, {kCreditAccount, "3000"},
                                     {kAmount, "1250.00"},    {kQuantity, sold}};
    if (due != nullptr) sale.emplace_back(kDue, due);
    l.AddStoredTransaction(sale);
    l.AddStoredTransaction({{kDate, "20250215"},
                            {kDescription, "Purchase"},
                            {kDebitAccount, "4000"},
                            {kCreditAccount, "1000"},
                            {kAmount, "12.50"},
                            {kQuantity, bought}});
}

// Settings of the case, in force before the program starts, which reads them.
struct Regional {
    explicit Regional(const char* name) : locale{pl::LocaleForPosixName(name)} {}
    ScopedUserLocale locale;
    ScopedSetupInternazionale record;
};

class BookValues : public TypedValues {
protected:
    std::vector<std::string> Column(int field) const {
        std::vector<std::string> out;
        const KDTabDati& table = *doc->FindTable(kTransactions);
        for (int r = 0; r < table.RowCount(); ++r) {
            CStringA text;
            table.GetCellText(r, field, text);
            if (r < 4 || text.HasText()) out.emplace_back(text.View());
        }
        return out;
    }
    // The descriptions of the rows, in table order.
    std::vector<std::string> Descriptions() const {
        std::vector<std::string> out;
        const KDTabDati& table = *doc->FindTable(kTransactions);
        for (int r = 0; r < table.RowCount(); ++r) {
            CStringA text;
            table.GetCellText(r, kDescription, text);
            if (text.HasText()) out.emplace_back(text.View());
        }
        return out;
    }
    // File › Export data of the table at the cursor into file, then File › Import data of it:
    // the table's quantities from the first row the import brought, and the words said at a
    // quantity meanwhile.
    std::vector<std::string> ExportedAndImported(const std::string& file, int rows,
                                                 std::vector<std::string>& told) {
        AnswerTextDialog(file);
        EXPECT_TRUE(host.Command(CmExportDataId));
        const KDTabDati& transactions = *doc->FindTable(kTransactions);
        const int first = transactions.RowCount();
        const int said = GetMsgMgr()->GetMessageCount();
        AnswerTextDialog(file);
        EXPECT_TRUE(host.Command(CmImportDataId));
        told = ToldAtSince(said, kQuantity);
        std::vector<std::string> quantities;
        for (int r = first; r < first + rows && r < transactions.RowCount(); ++r)
            quantities.push_back(Cell(kTransactions, r, kQuantity));
        return quantities;
    }
    // Data › Extract rows on the cursor's column with one condition, OK; the question the
    // extraction then asks, if any, answered so.
    void Extract(int op, const std::string& text, int answer = 0) {
        ui.host.ScriptDialog(4037, [op, text](pl::TDialog& d) {
            d.GetControl(11)->UserSelect(op);
            d.GetControl(12)->UserSetText(text);
            d.Press(pl::IDOK);
        });
        if (answer != 0) ui.host.AnswerMessageBox(answer);
        ASSERT_TRUE(host.Command(CmExtractRowsId));
    }
};

// Data › Set up fields…, Edit data, another type: each stored value goes over as a value copied
// from a cell of the old type. A number becomes an amount as stored, under any settings, in the
// rows and the memorized lines alike; a date's digits are no amount, and the change is refused
// at the first; into text a date or a time goes as the grid shows it.
TEST_F(BookValues, ChangingAColumnsTypeKeepsEachValueAsACopiedCellOfTheOldType) {
    const struct {
        const char* settings;
        int field;
        u32 type;
        std::vector<std::string> stored;  // empty: refused at the first value
    } cases[] = {
        {"de_DE", kQuantity, TipoDefCampo::Amount, {"1.125", "12.500", "250.250", ""}},
        {"en_US", kQuantity, TipoDefCampo::Amount, {"1.125", "12.500", "250.250", ""}},
        {"de_DE", kDue, TipoDefCampo::Amount, {}},
        {"en_US", kDue, TipoDefCampo::Number, {}},
        {"de_DE", kDue, TipoDefCampo::Text, {"05.11.2010", "01.03.2025", "", ""}},
        {"en_US", kTime, TipoDefCampo::Text, {"08:30:00", "23:59:59", "12:30:00", "09:30:00"}},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.settings) + " " + std::to_string(c.field);
        Regional settings(c.settings);
        Open(WriteUserBook(files.File("retype.ac2")));
        const std::vector<std::string> before = Column(c.field);
        const std::string line =
            doc->FindTable(kTransactions)->GetSecondRows().RowAt(0)->FieldText(c.field).CStr();
        ASSERT_NE(GoTo(kTransactions, kSale, c.field), nullptr) << where;
        ui.host.ScriptDialog(4035, [](pl::TDialog& d) {
            d.Press(13);  // Edit data of the cursor's column
            d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(4040, [&c](pl::TDialog& d) {
            d.GetControl(12)->UserSelect(static_cast<int>(c.type));
            d.Press(pl::IDOK);
        });
        const int told = GetMsgMgr()->GetMessageCount();
        ASSERT_TRUE(host.Command(CmSetUpFieldsId)) << where;
        TipoDefCampo def;
        ASSERT_TRUE(doc->FindTable(kTransactions)->GetFieldDef(c.field, def)) << where;
        if (c.stored.empty()) {
            EXPECT_NE(def.GetType(), c.type) << where;
            EXPECT_EQ(Column(c.field), before) << where;
            ASSERT_GT(GetMsgMgr()->GetMessageCount(), told) << where;
            EXPECT_EQ(GetMsgMgr()->GetMessage(0)->pos, Posizione(kSale, c.field)) << where;
        } else {
            EXPECT_EQ(def.GetType(), c.type) << where;
            EXPECT_EQ(Column(c.field), c.stored) << where;
            EXPECT_EQ(ToldSince(told), std::vector<std::string>{}) << where;
            if (c.field == kQuantity) {
                EXPECT_EQ(
                    doc->FindTable(kTransactions)->GetSecondRows().RowAt(0)->FieldText(c.field),
                    CStringA(line.c_str()))
                    << where;
            }
        }
        app.reset();
    }
}

// Edit › Replace… over the cells of a selection: a piece replaced inside a stored value leaves it
// in the stored form (a quantity's digit, a due date's year); a match that is the whole cell is
// a text the user typed; a replacement that leaves the cell as it was changes nothing.
TEST_F(BookValues, ReplacingAPieceOfAStoredValueKeepsItsFormAndAWholeCellIsTyped) {
    const struct {
        const char* settings;
        int field;
        int row;
        const char *find, *with, *stored;
    } cases[] = {
        {"de_DE", kQuantity, kSale, "2", "3", "1.135"},
        {"de_DE", kQuantity, kRent, "250", "150", "150.250"},
        {"de_DE", kDue, kSale, "2010", "2011", "20111105"},
        {"en_US", kDue, kSale, "2010", "2011", "20111105"},
        {"de_DE", kQuantity, kPurchase, "12.500", "12.500", "12.500"},
        {"de_DE", kQuantity, kPurchase, "12.500", "1.234,5", "1234.500"},
        {"de_DE", kAmount, kRent, "500.00", "1.250,5", "1250.50"},
        {"en_US", kQuantity, kPurchase, "12.500", "1,234.5", "1234.500"},
    };
    for (const auto& c : cases) {
        const std::string where = std::string(c.settings) + " " + c.find + " " + c.with;
        Regional settings(c.settings);
        Open(WriteUserBook(files.File("replace.ac2")));
        KDTView* view = GoTo(kTransactions, c.row, c.field);
        ASSERT_NE(view, nullptr) << where;
        // The cell and the one below it, which holds no match.
        view->GetSelection().SetExtent(Posizione(kDollars, view->GetCursorCell().GetColumn()));
        const int steps = doc->GetUndoHistory()->CountUndo();
        ui.host.ScriptDialog(4031, [&c](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(c.find);
            d.GetControl(13)->UserSetText(c.with);
            d.Press(12);  // Replace all
        });
        const int told = GetMsgMgr()->GetMessageCount();
        ASSERT_TRUE(host.Command(CmReplaceId)) << where;
        EXPECT_EQ(Cell(kTransactions, c.row, c.field), c.stored) << where;
        EXPECT_EQ(ToldSince(told), std::vector<std::string>{}) << where;
        // Nothing changed, nothing to undo.
        EXPECT_EQ(doc->GetUndoHistory()->CountUndo(),
                  steps + (std::string(c.find) == c.with ? 0 : 1))
            << where;
        app.reset();
    }
}

// Replace one match at a time: the confirmation shows the cell and the replacement as the grid
// would show them. One confirmed as proposed is a piece replaced inside a stored value, read as
// stored; one the user edits there is read in the form it was shown in: as typed where the grid's
// form was shown, as stored where the replaced text is no value of the column and shows as it
// stands.
TEST_F(BookValues, TheConfirmationShowsTheGridsFormAndReadsAnEditInTheFormItShowed) {
    const struct {
        const char* settings;
        int field;
        const char *find, *with;
        std::vector<std::string> cells, proposed;  // shown in the box, one for each match
        std::size_t editAt;                         // the match whose proposal the user edits...
        const char *edited, *into;                  // ...making its first such piece this
        std::vector<std::string> stored;            // the sale's and the purchase's cells after
    } cases[] = {
        {"de_DE", kQuantity, "2", "3", {"1,125", "12,500"}, {"1,135", "13,500"}, 1, "5", "7",
         {"1.135", "13.700"}},
        {"en_US", kQuantity, "2", "3", {"1.125", "12.500"}, {"1.135", "13.500"}, 1, "5", "7",
         {"1.135", "13.700"}},
        {"de_DE", kDue, "2010", "2011", {"05.11.2010"}, {"05.11.2011"}, 9, "", "",
         {"20111105", "20250301"}},
        // A due date made the 13th month shows as the text it is, and is read so once edited.
        {"de_DE", kDue, "11", "13", {"05.11.2010"}, {"20101305"}, 0, "13", "12",
         {"20101205", "20250301"}},
    };
    for (const auto& c : cases) {
        const std::string at = std::string(c.settings) + " " + c.find;
        Regional settings(c.settings);
        Open(WriteUserBook(files.File("confirm.ac2")));
        KDTView* view = GoTo(kTransactions, kSale, c.field);
        ASSERT_NE(view, nullptr) << at;
        view->GetSelection().SetExtent(Posizione(kPurchase, view->GetCursorCell().GetColumn()));
        ui.host.ScriptDialog(4031, [&c](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(c.find);
            d.GetControl(13)->UserSetText(c.with);
            d.Press(10);  // Find: each match is confirmed
        });
        std::vector<std::string> cells, proposed;
        for (std::size_t match = 0; match < c.cells.size(); ++match) {
            ui.host.ScriptDialog(4032, [&, match](pl::TDialog& d) {
                cells.push_back(d.GetDlgItemText(21));
                std::string text = d.GetDlgItemText(22);
                proposed.push_back(text);
                if (match == c.editAt) {
                    const std::size_t piece = text.find(c.edited);
                    if (piece != std::string::npos) text.replace(piece, std::strlen(c.edited), c.into);
                    d.GetControl(22)->UserSetText(text);
                }
                d.Press(25);  // Replace
            });
        }
        const int told = GetMsgMgr()->GetMessageCount();
        ASSERT_TRUE(host.Command(CmReplaceId)) << at;
        EXPECT_EQ(cells, c.cells) << at;
        EXPECT_EQ(proposed, c.proposed) << at;
        EXPECT_EQ(Cell(kTransactions, kSale, c.field), c.stored[0]) << at;
        EXPECT_EQ(Cell(kTransactions, kPurchase, c.field), c.stored[1]) << at;
        EXPECT_EQ(ToldSince(told), std::vector<std::string>{}) << at;
        app.reset();
    }
}

// Edit › Replace… on a cell proposes its value as the grid shows it, and the user's edit of that
// proposal is read as typed: a quantity, a due date, an exchange rate (the opening rate that holds
// the same figure goes with it), under German and English settings. Left as proposed, the
// replacement changes nothing and leaves no step to undo.
TEST_F(BookValues, ReplaceProposesTheCellAsTheGridShowsItAndReadsItsEditAsTyped) {
    const struct {
        const char* settings;
        int table, row, field;
        const char* proposed;
        std::size_t kept;  // the user keeps this much of the proposal...
        const char* added;  // ...and types this after it
        std::vector<std::pair<int, std::string>> stored;  // fields of the row after
    } cases[] = {
        {"de_DE", kTransactions, kPurchase, kQuantity, "12,500", 4, "75",
         {{kQuantity, "12.575"}}},
        {"en_US", kTransactions, kPurchase, kQuantity, "12.500", 4, "75",
         {{kQuantity, "12.575"}}},
        {"de_DE", kTransactions, kSale, kDue, "05.11.2010", 1, "6.11.2010", {{kDue, "20101106"}}},
        {"en_US", kTransactions, kSale, kDue, "11/5/2010", 3, "6/2010", {{kDue, "20101106"}}},
        {"de_DE", kIdExchangeRates, 0, kFieldRate, "1,085000000000", 4, "6",
         {{kFieldRate, "1.086000000000"}, {kFieldRateOpening, "1.086000000000"}}},
        {"en_US", kIdExchangeRates, 0, kFieldRate, "1.085000000000", 4, "6",
         {{kFieldRate, "1.086000000000"}, {kFieldRateOpening, "1.086000000000"}}},
    };
    for (const auto& c : cases) {
        const std::string at = std::string(c.settings) + " " + c.proposed;
        Regional settings(c.settings);
        Open(WriteBook(files.File("proposal.ac2"), 130, [](DoubleEntryLedger& l) {
            AddUserColumns(l.Transactions());
            AddSaleAndPurchase(l, "1.125", "12.500", "20101105");
            KDTabDati& rates = *l.kind->GetExchangeRatesTable();
            (void)rates.GetRows().SetCellText(0, kFieldRate, CStringA("1.085000000000"));
            (void)rates.GetRows().SetCellText(0, kFieldRateOpening, CStringA("1.085000000000"));
        }));
        ASSERT_NE(GoTo(c.table, c.row, c.field), nullptr) << at;
        std::string find, proposal;
        const auto edit = [&](bool keep) {
            ui.host.ScriptDialog(4031, [&, keep](pl::TDialog& d) {
                find = d.GetDlgItemText(11);
                proposal = d.GetDlgItemText(13);
                if (!keep) d.GetControl(13)->UserSetText(proposal.substr(0, c.kept) + c.added);
                d.Press(12);  // Replace all
            });
        };
        const int steps = doc->GetUndoHistory()->CountUndo();
        const std::string before = Cell(c.table, c.row, c.field);
        edit(true);
        ASSERT_TRUE(host.Command(CmReplaceId)) << at;
        EXPECT_EQ(proposal, c.proposed) << at;
        EXPECT_EQ(find, before) << at;  // the search goes through stored texts
        EXPECT_EQ(Cell(c.table, c.row, c.field), before) << at;
        EXPECT_EQ(doc->GetUndoHistory()->CountUndo(), steps) << at;
        const int told = GetMsgMgr()->GetMessageCount();
        ASSERT_NE(GoTo(c.table, c.row, c.field), nullptr) << at;
        edit(false);
        ASSERT_TRUE(host.Command(CmReplaceId)) << at;
        for (const auto& [field, value] : c.stored)
            EXPECT_EQ(Cell(c.table, c.row, field), value) << at << " field " << field;
        EXPECT_EQ(ToldSince(told), std::vector<std::string>{}) << at;
        app.reset();
    }
}

// Data › Set up fields…, Edit data, Decimal points: the quantity's values are fitted to the new
// places, in the rows and the memorized lines, so that what the grid shows, the book holds and
// File › Export data writes are one value that File › Import data reads back as itself. A value
// the new places would round refuses the change, told at its cell; the undo brings the old places
// back with the values.
TEST_F(BookValues, AColumnsNewDecimalsFitItsValuesOrRefuseTheChangeAtTheFirstTheyWouldRound) {
    for (const char* name : {"de_DE", "en_US"}) {
        const std::string at = name;
        Regional settings(name);
        Open(WriteUserBook(files.File("places.ac2")));
        auto setPlaces = [this](const char* places) {
            ASSERT_NE(GoTo(kTransactions, kSale, kQuantity), nullptr);
            ui.host.ScriptDialog(4035, [](pl::TDialog& d) {
                d.Press(13);  // Edit data of the cursor's column
                d.Press(pl::IDOK);
            });
            ui.host.ScriptDialog(4040, [places](pl::TDialog& d) {
                d.GetControl(23)->UserSetText(places);
                d.Press(pl::IDOK);
            });
            ASSERT_TRUE(host.Command(CmSetUpFieldsId));
        };
        auto places = [this] {
            TipoDefCampo def;
            DecimalFormat format;
            if (doc->FindTable(kTransactions)->GetFieldDef(kQuantity, def))
                def.GetDecimalFormat(format);
            return format.decimals;
        };
        auto line = [this] {
            return std::string(
                doc->FindTable(kTransactions)->GetSecondRows().RowAt(0)->FieldText(kQuantity).View());
        };
        // 1.125 would be 1.13.
        int told = GetMsgMgr()->GetMessageCount();
        setPlaces("2");
        EXPECT_EQ(places(), 3) << at;
        EXPECT_EQ(Column(kQuantity), (std::vector<std::string>{"1.125", "12.500", "250.250", ""}))
            << at;
        EXPECT_EQ(ToldSince(told),
                  std::vector<std::string>{
                      "\"1.125\" The field would keep fewer decimal places than this value has: "
                      "not changed"})
            << at;
        ASSERT_GT(GetMsgMgr()->GetMessageCount(), told);
        EXPECT_EQ(GetMsgMgr()->GetMessage(0)->pos, Posizione(kSale, kQuantity)) << at;
        // Typed in two places, the sale's quantity lets the column have two.
        Type(kTransactions, kSale, kQuantity, at == "de_DE" ? "1,25" : "1.25");
        told = GetMsgMgr()->GetMessageCount();
        setPlaces("2");
        EXPECT_EQ(places(), 2) << at;
        EXPECT_EQ(Column(kQuantity), (std::vector<std::string>{"1.25", "12.50", "250.25", ""}))
            << at;
        EXPECT_EQ(line(), "2.50") << at;
        EXPECT_EQ(ToldSince(told), std::vector<std::string>{}) << at;
        // The program's own file comes back as the same figures.
        ASSERT_NE(GoTo(kTransactions, kSale, kQuantity), nullptr) << at;
        std::vector<std::string> saidOfThem;
        EXPECT_EQ(ExportedAndImported(files.File(at + ".txt"), 3, saidOfThem),
                  (std::vector<std::string>{"1.25", "12.50", "250.25"}))
            << at;
        EXPECT_EQ(saidOfThem, std::vector<std::string>{}) << at;
        // More places fill every value with zeros; the undo takes them back, values and all.
        setPlaces("4");
        EXPECT_EQ(Cell(kTransactions, kPurchase, kQuantity), "12.5000") << at;
        EXPECT_EQ(line(), "2.5000") << at;
        ASSERT_TRUE(host.Command(CmUndoId)) << at;
        EXPECT_EQ(places(), 2) << at;
        EXPECT_EQ(Cell(kTransactions, kPurchase, kQuantity), "12.50") << at;
        EXPECT_EQ(line(), "2.50") << at;
        app.reset();
    }
}

// A book an earlier release saved after lowering a column's places holds figures with zeros
// beyond them ("1.250" in a column of two): File › Export data writes them in the column's
// places, and File › Import data reads them back as the same figures. Digits of their own
// there ("1.125") come back rounded to the column, as typed, under either settings, each said
// at its cell: never as a figure grouped in thousands, never another figure without a word.
TEST_F(BookValues, AFigureWithZerosBeyondItsColumnsPlacesIsExportedAsItReadsBack) {
    struct Held {
        const char* first;
        const char* second;
        std::vector<std::string> back;
        std::vector<std::string> rounded;  // as the file writes them
    };
    const Held held[] = {{"1.250", "12.500", {"1.25", "12.50"}, {}},
                         {"1.125", "12.375", {"1.13", "12.38"}, {"1.1250", "12.3750"}}};
    const std::string words = LoadResString(9883).CStr();
    for (const Held& h : held)
        for (const char* name : {"de_DE", "en_US"}) {
            Regional settings(name);
            Open(WriteBook(files.File(std::string("older") + h.first + ".ac2"), 130,
                           [&h](DoubleEntryLedger& l) {
                               AddUserColumns(l.Transactions());
                               ColonnaList columns;
                               l.Transactions().GetViews().GetView(columns, 0);
                               TipoColonna quantity;
                               ASSERT_TRUE(columns.GetColumn(kQuantity, quantity));
                               TipoDefCampo def = quantity.GetFieldDef();
                               def.SetDecimalFormat(2, true);
                               quantity.SetFieldDef(def);
                               columns.ReplaceColumn(quantity);
                               l.Transactions().ApplyFieldDefinitions(columns);
                               AddSaleAndPurchase(l, h.first, h.second);
                           }));
            ASSERT_NE(GoTo(kTransactions, 0, kQuantity), nullptr) << name;
            ASSERT_EQ(Cell(kTransactions, 0, kQuantity), h.first) << name;
            std::vector<std::string> told;
            const std::string file = files.File(std::string(name) + h.first + ".txt");
            EXPECT_EQ(ExportedAndImported(file, 2, told), h.back) << name << " " << h.first;
            ASSERT_EQ(told.size(), h.rounded.size())
                << name << ": " << ::testing::PrintToString(told);
            for (std::size_t i = 0; i < told.size(); ++i)
                EXPECT_NE(told[i].find("\"" + h.rounded[i] + "\" " + words), std::string::npos)
                    << name << ": " << told[i];
            app.reset();
        }
}

// File › Import data of a German file: a point before three digits groups thousands throughout
// an amount column of two decimals ("1.500" as "1.234"), while a quantity of three decimals reads
// every such figure in the stored form, as the program writes it. Nothing of the file decides
// either column: each says once, at its first figure, how it read it.
TEST_F(BookValues, AGermanFilesFiguresReadOneWayThroughoutAColumn) {
    Regional settings("de_DE");
    Open(WriteUserBook(files.File("german.ac2")));
    KDTView* view = GoTo(kTransactions, 0, kAmount);
    ASSERT_NE(view, nullptr);
    const char* figures[] = {"1.234", "1.500", "2.000", "12.500"};
    std::vector<std::map<int, std::string>> rows;
    for (const char* figure : figures)
        rows.push_back({{kDate, "20250320"},
                        {kDescription, "Imported"},
                        {kDebitAccount, "1000"},
                        {kCreditAccount, "3000"},
                        {kAmount, figure},
                        {kQuantity, figure}});
    const KDTabDati& transactions = *doc->FindTable(kTransactions);
    const int first = transactions.RowCount();
    const int told = GetMsgMgr()->GetMessageCount();
    AnswerTextDialog(files.Write("german.txt", ImportLines(*view, rows)));
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(transactions.RowCount(), first + 4);
    std::vector<std::string> amounts, quantities;
    for (int r = first; r < first + 4; ++r) {
        amounts.push_back(Cell(kTransactions, r, kAmount));
        quantities.push_back(Cell(kTransactions, r, kQuantity));
    }
    EXPECT_EQ(amounts, (std::vector<std::string>{"1234.00", "1500.00", "2000.00", "12500.00"}));
    EXPECT_EQ(quantities, (std::vector<std::string>{"1.234", "1.500", "2.000", "12.500"}));
    const std::string undecided =
        ": no figure of this column of the file tells whether its point is the decimal mark or "
        "between thousands; read as ";
    EXPECT_EQ(ToldSince(told),
              (std::vector<std::string>{"\"1.234\" Amount" + undecided + "1234, not as 1,234",
                                        "\"1.234\" Quantity" + undecided + "1,234, not as 1234"}));
}

// A time has one stored form on every road: File › Import data stores the nine digits typing
// stores. One the book already holds in six digits (an earlier import's) is still compared and
// sorted as the time it is: by a sort, an extraction and Copy data to selections.
TEST_F(BookValues, ATimeIsStoredComparedAndSortedAsATimeWhateverItsDigits) {
    Open(WriteUserBook(files.File("times.ac2")));
    ASSERT_EQ(Cell(kTransactions, kPurchase, kTime), "235959");
    // A sort by the time.
    ASSERT_NE(GoTo(kTransactions, 0, kTime), nullptr);
    ui.host.ScriptDialog(4036, [](pl::TDialog& d) { d.Press(pl::IDOK); });
    ASSERT_TRUE(host.Command(CmSortRowsId));
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Sale", "Dollars", "Rent", "Purchase"}));
    ASSERT_TRUE(host.Command(CmUndoId));
    ASSERT_EQ(Descriptions(), (std::vector<std::string>{"Sale", "Purchase", "Rent", "Dollars"}));
    // Extractions by the time, each taken back.
    const struct {
        int op;
        const char* typed;
        std::vector<std::string> kept;
    } conditions[] = {
        {StruRigheEstrai::Maggiore, "12:00", {"Purchase", "Rent"}},
        {StruRigheEstrai::Uguale, "23:59:59", {"Purchase"}},
        {StruRigheEstrai::Minore, "235959", {"Sale", "Rent", "Dollars"}},
    };
    for (const auto& c : conditions) {
        ASSERT_NE(GoTo(kTransactions, 0, kTime), nullptr);
        Extract(c.op, c.typed);
        EXPECT_EQ(Descriptions(), c.kept) << c.typed;
        ASSERT_TRUE(host.Command(CmUndoId));
        ASSERT_EQ(Descriptions().size(), 4u) << c.typed;
    }
    // Copy data to selections of that time.
    ASSERT_NE(GoTo(kTransactions, 0, kTime), nullptr);
    ui.host.ScriptDialog(4020, [](pl::TDialog& d) {
        d.GetControl(11)->UserSetText("23:59:59");
        d.Press(pl::IDOK);
    });
    ASSERT_TRUE(host.Command(CmCopyToSelectionsId));
    const KDTabDati* selections = doc->FindTable(kIdSelections);
    ASSERT_NE(selections, nullptr);
    ASSERT_EQ(selections->RowCount(), 1);
    CStringA found;
    selections->GetCellText(0, kDescription, found);
    EXPECT_EQ(found, "Purchase");

    // File › Import data: the file's six digits and its shown time alike come in as nine.
    KDTView* view = GoTo(kTransactions, 0, kTime);
    ASSERT_NE(view, nullptr);
    std::vector<std::map<int, std::string>> rows;
    for (const char* time : {"235959", "07:15", "0715"})
        rows.push_back({{kDate, "20250320"},
                        {kDescription, "Imported"},
                        {kDebitAccount, "1000"},
                        {kCreditAccount, "3000"},
                        {kAmount, "1.00"},
                        {kTime, time}});
    const KDTabDati& transactions = *doc->FindTable(kTransactions);
    const int first = transactions.RowCount();
    AnswerTextDialog(files.Write("times.txt", ImportLines(*view, rows)));
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(transactions.RowCount(), first + 3);
    EXPECT_EQ(Cell(kTransactions, first, kTime), "235959000");
    EXPECT_EQ(Cell(kTransactions, first + 1, kTime), "071500000");
    EXPECT_EQ(Cell(kTransactions, first + 2, kTime), "071500000");
}

// "$" on a date or an amount looks in the text the grid shows, never in the stored digits; a
// condition no row meets says so before any row goes, and the user decides.
TEST_F(BookValues, ContainsLooksInTheShownValueAndAnExtractionOfNoRowAsksFirst) {
    Open(WriteUserBook(files.File("contains.ac2")));
    const struct {
        int field;
        const char* typed;
        std::vector<std::string> kept;
    } conditions[] = {
        {kDate, "3/1/2025", {"Rent"}},  {kAmount, "1,250", {"Sale"}},
        {kAmount, ".50", {"Purchase"}}, {kDue, "2010", {"Sale"}},
        {kTime, "23:59", {"Purchase"}},
    };
    for (const auto& c : conditions) {
        ASSERT_NE(GoTo(kTransactions, 0, c.field), nullptr) << c.typed;
        Extract(StruRigheEstrai::Contiene, c.typed);
        EXPECT_EQ(Descriptions(), c.kept) << c.typed;
        ASSERT_TRUE(host.Command(CmUndoId));
        ASSERT_EQ(Descriptions().size(), 4u) << c.typed;
    }
    const std::vector<std::string> all = Descriptions();
    const int steps = doc->GetUndoHistory()->CountUndo();
    ASSERT_NE(GoTo(kTransactions, 0, kDescription), nullptr);
    Extract(StruRigheEstrai::Contiene, "zzz", pl::IDNO);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes().back().text, std::string(LoadResString(9831).View()));
    EXPECT_EQ(Descriptions(), all);
    EXPECT_EQ(doc->GetUndoHistory()->CountUndo(), steps);
    Extract(StruRigheEstrai::Contiene, "zzz", pl::IDYES);
    EXPECT_EQ(ui.host.MessageBoxes().size(), 2u);
    EXPECT_EQ(doc->FindTable(kTransactions)->RowCount(), 0);
    // A table without rows has none to lose: nothing is asked.
    Extract(StruRigheEstrai::Contiene, "zzz");
    EXPECT_EQ(ui.host.MessageBoxes().size(), 2u);
    ASSERT_TRUE(host.Command(CmUndoId));
    ASSERT_TRUE(host.Command(CmUndoId));
    EXPECT_EQ(Descriptions(), all);
}

// The thousands shortcut multiplies the number typed before it: "1.5m" is 1,500, as "12m" is
// 12,000; a number the settings do not read is refused as it was typed.
TEST_F(BookValues, TheThousandsShortcutMultipliesTheNumberTypedBeforeIt) {
    const struct {
        const char *settings, *typed, *stored, *told;
    } cases[] = {
        {"en_US", "1.5m", "1500.00", nullptr},
        {"en_US", "12m", "12000.00", nullptr},
        {"en_US", "0.25mm", "250000.00", nullptr},
        {"en_US", "1,234.5m", "1234500.00", nullptr},
        {"de_DE", "1,5m", "1500.00", nullptr},
        {"de_DE", "1.234,5 m", "1234500.00", nullptr},
        {"en_US", "1,5m", nullptr, "\"1,5m\" Must be a numeric value"},
        {"en_US", "1m5", nullptr, "\"1m5\" Must be a numeric value"},
        {"en_US", "m", nullptr, "\"m\" Must be a numeric value"},
    };
    for (const auto& c : cases) {
        Regional settings(c.settings);
        Open(WriteUserBook(files.File("thousands.ac2")));
        const int told = GetMsgMgr()->GetMessageCount();
        if (c.stored != nullptr) {
            Type(kTransactions, kRent, kAmount, c.typed);
            EXPECT_EQ(Cell(kTransactions, kRent, kAmount), c.stored) << c.typed;
            EXPECT_EQ(ToldSince(told), std::vector<std::string>{}) << c.typed;
        } else {
            TypeRefused(kTransactions, kRent, kAmount, c.typed);
            EXPECT_EQ(Cell(kTransactions, kRent, kAmount), "500.00") << c.typed;
            EXPECT_EQ(ToldSince(told), std::vector<std::string>{c.told}) << c.typed;
        }
        app.reset();
    }
}

}  // namespace

namespace {

constexpr int kCurrency2 = 60;  // the cash book's second-currency amount
constexpr int kCmRecheck = 2259, kCmLock = 5000;
const char* const kRateNotCalculated = "The exchange rate input is not the one actually calculated";

// A cash book of 2026 with VAT and the euro as its fixed second currency at rate euros to the
// franc, the rate valid from the basic currency or not: an opening, a sale with VAT due and a
// purchase in a group of categories, locked to 10 January, and an empty row after them.
std::string WriteFixedRateCashBook(const std::string& path, const char* rate, bool validFromBasic) {
    CashBookDocument book(150);
    DatiBaseConta& base = book.Base();
    base.DataInizio = "20260101";
    base.DataFine = "20261231";
    base.DivisaBase = "CHF";
    base.Divisa2 = "EUR";
    base.Divisa2_Molt = "1";
    base.Divisa2_Cambio = rate;
    base.CambioValidoDivisaBase = validFromBasic ? 1 : 0;
    book.transactions->GetRows().RemoveAll();
    const struct {
        int row, field;
        const char* text;
    } typed[] = {{0, kDate, "20260101"},
                 {0, kDescription, "Initial balance"},
                 {0, 51, "1000"},
                 {1, kDate, "20260105"},
                 {1, kDescription, "Sale"},
                 {1, 50, "SALES"},
                 {1, 26, "S22"},
                 {1, 51, "122"},
                 {2, kDate, "20260108"},
                 {2, kDescription, "Goods"},
                 {2, 50, "COSTS"},
                 {2, 52, "50"}};
    for (const auto& t : typed) EXPECT_TRUE(book.Write(t.row, t.field, t.text));
    book.kind->RecheckAccounting();
    EXPECT_EQ(book.Messages(), std::vector<std::string>());
    EXPECT_TRUE(ApplyTransactionLock(base, *book.transactions, "20260110", 51, 52));
    book.transactions->GetRows().AddRow(TipoRiga());
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
    return path;
}

}  // namespace

// A second-currency amount typed over the one the fixed rate gives is judged by the rate: the
// rate's own passes, and so, while the rate is valid from the basic currency, does one that
// converts back to the franc amount (EUR 30.01 at 3 gives back CHF 10.00); any other (EUR 80.00
// for CHF 100.00 at 0.95, which gives EUR 95.00 and takes EUR 80.00 back to CHF 84.21) marks the
// row at once and after Shift+F9, and the book cannot be locked over it.
TEST_F(TypedValues, ASecondCurrencyAmountTheFixedRateDoesNotGiveIsMarked) {
    const struct {
        const char *rate, *francs, *given, *typed;
        bool validFromBasic, marked;
    } cases[] = {
        {"0.95", "100", "95.00", "80", true, true},
        {"0.95", "100", "95.00", "95", true, false},
        {"0.95", "100", "95.00", "80", false, true},
        {"3", "10", "30.00", "30.01", true, false},
        {"3", "10", "30.00", "30.01", false, true},
        // Blanks leave the row without a second-currency amount, which the rate valid from the
        // basic currency lets pass as it always has.
        {"0.95", "100", "95.00", " ", true, false},
        {"0.95", "100", "95.00", " ", false, true},
    };
    constexpr int row = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + c.typed + (c.validFromBasic ? " valid" : ""));
        Open(WriteFixedRateCashBook(files.File(std::string("fixed ") + c.rate + c.typed + ".ac2"),
                                    c.rate, c.validFromBasic));
        Type(kTransactions, row, kDate, "1/20/2026");
        Type(kTransactions, row, kDescription, "Sale");
        Type(kTransactions, row, 50, "SALES");
        Type(kTransactions, row, 51, c.francs);
        EXPECT_EQ(Cell(kTransactions, row, kCurrency2), c.given);
        const int told = GetMsgMgr()->GetMessageCount();
        Type(kTransactions, row, kCurrency2, c.typed);
        const std::vector<std::string> said =
            c.marked ? std::vector<std::string>{kRateNotCalculated} : std::vector<std::string>{};
        EXPECT_EQ(ToldSince(told), said);
        EXPECT_EQ(Mark(row), c.marked ? 2 : 0);
        if (c.marked) ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        ASSERT_TRUE(host.Command(kCmRecheck));
        EXPECT_EQ(Mark(row), c.marked ? 2 : 0);
        if (c.marked) {
            // The row's error is listed in the Messages pane; the refusal comes in a box.
            ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
            ASSERT_TRUE(host.Command(kCmLock));
            EXPECT_EQ(GetMsgMgr()->GetLast(),
                      "[Transactions] Transaction errors: Impossible to lock");
            TipoRiga typed;
            doc->FindTable(kTransactions)->GetRow(row, typed);
            EXPECT_NE(typed.GetProtection(), kLockedProtection);
        }
        app.reset();
    }
}

// The double-entry twin, a book with the dollar as its fixed second currency at 0.9: an amount
// typed over the one the currency amount gives is judged as the cash book judges it, 120.00
// for 90 dollars marked, and 10.05 for 9.05 dollars (which give 10.06) passing only while the
// rate is valid from the basic currency (10.05 at 0.9 gives 9.05 dollars back).
TEST_F(TypedValues, ADoubleEntryAmountTheFixedRateDoesNotGiveIsMarked) {
    const struct {
        const char *dollars, *given, *typed;
        bool validFromBasic, marked;
    } cases[] = {
        {"90", "100.00", "120", true, true},
        {"9.05", "10.06", "10.05", true, false},
        {"9.05", "10.06", "10.05", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dollars) + " " + c.typed + (c.validFromBasic ? " valid" : ""));
        Open(WriteBook(
            files.File(std::string("fixed ") + c.typed + (c.validFromBasic ? "v" : "") + ".ac2"),
            140, [&](DoubleEntryLedger& l) {
                l.kind->GetDatiBase().CambioValidoDivisaBase = c.validFromBasic ? 1 : 0;
                l.doc.WriteBasicData();  // the book's two decimals with it
                l.AddStoredTransaction({{kDate, "20250110"},
                                        {kDescription, "Sale"},
                                        {kDebitAccount, "1000"},
                                        {kCreditAccount, "3000"},
                                        {kAmount, "77.00"}});
            }));
        constexpr int row = 1;
        Type(kTransactions, row, kDate, "1/20/2025");
        Type(kTransactions, row, kDebitAccount, "1010");
        Type(kTransactions, row, kCreditAccount, "3000");
        Type(kTransactions, row, kCurrency, "USD");
        Type(kTransactions, row, kCurrencyAmount, c.dollars);
        EXPECT_EQ(Cell(kTransactions, row, kAmount), c.given);
        const int told = GetMsgMgr()->GetMessageCount();
        Type(kTransactions, row, kAmount, c.typed);
        const std::vector<std::string> said = ToldSince(told);
        EXPECT_EQ(std::count(said.begin(), said.end(), kRateNotCalculated), c.marked ? 1 : 0);
        EXPECT_EQ(Mark(row), c.marked ? 2 : 0);
        if (c.marked) ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        ASSERT_TRUE(host.Command(kCmRecheck));
        EXPECT_EQ(Mark(row), c.marked ? 2 : 0);
        app.reset();
    }
}
