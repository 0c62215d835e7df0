// What a user types in a book's second currency is kept or told, never dropped unsaid. A cash
// book in francs with the euro at 0.95 to the franc, then 0.90: a sale of CHF 200.00 (EUR
// 190.00, then 180.00), a rent of CHF 50.00 (EUR -47.50, then -45.00) and a row whose only
// amount is EUR 40.00, typed in the euro column: it has no francs, and is marked for a rate
// that does not give it (EUR 40.00 gives back CHF 42.11 at 0.95, 44.44 at 0.90).
#include "accounting/accountingcolumns.h"
#include "accounting/dlgdatibaseconta.h"
#include "base/msgmgr.h"
#include "cashbook/dlgdatibase_contcassa.h"
#include "documents/kelcartella.h"
#include "platform/dialog.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kAccounts = 100, kTransactions = 103;
constexpr int kDate = 10, kDescription = 12, kCategory = 50, kIncrease = 51, kDecrease = 52;
constexpr int kCurrency2 = 60, kBalance = 25, kCurrency2Balance = 63;
constexpr int kCmBasicData = 2229, kCmRecheck = 2259, kCmCurrency2 = 6001, kCmConvert = 2235;
constexpr int kConvertDialog = 4022, kConvertList = 13;
constexpr int kEuroRow = 2;
const char* const kRateNotCalculated = "The exchange rate input is not the one actually calculated";
const char* const kNoRate = "Exchange rate of currency2 missing (basic data)";

// The book as its user typed it, at the rate given (empty: none set yet).
std::string WriteEuroBook(const std::string& path, const char* rate) {
    CashBookDocument book(140);
    DatiBaseConta& base = book.Base();
    base.DataInizio = "20250101";
    base.DataFine = "20251231";
    base.DivisaBase = "CHF";
    base.Divisa2 = "EUR";
    base.Divisa2_Molt = "1";
    base.Divisa2_Cambio = rate;
    book.transactions->GetRows().RemoveAll();
    const struct {
        int row, field;
        const char* text;
    } typed[] = {
        {0, kDate, "20250301"},         {0, kDescription, "Sale"}, {0, kCategory, "SALES"},
        {0, kIncrease, "200"},          {1, kDate, "20250305"},    {1, kDescription, "Rent"},
        {1, kCategory, "COSTS"},        {1, kDecrease, "50"},      {2, kDate, "20250310"},
        {2, kDescription, "EUR typed"}, {2, kCategory, "SALES"},   {2, kCurrency2, "40"}};
    for (const auto& t : typed) EXPECT_TRUE(book.Write(t.row, t.field, t.text));
    book.transactions->GetRows().AddRow(TipoRiga());
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
    return path;
}

class SecondCurrency : public ShellApp {
protected:
    void Open(const std::string& path) {
        StartOn(path, doc, window);
        told = GetMsgMgr()->GetMessageCount();
    }
    KDTView* GoTo(int tableId, int row, int field) {
        KDTView* view = GoToFieldCell(*window, tableId, row, field);
        if (view == nullptr) return nullptr;
        return view;
    }
    void Type(int row, int field, const char* text) {
        ASSERT_NE(GoTo(kTransactions, row, field), nullptr) << field;
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
    }
    std::string Cell(KelCartella* book, int tableId, int row, int field) const {
        CStringA text;
        book->FindTable(tableId)->GetCellText(row, field, text);
        return text.CStr();
    }
    std::string Tr(int row, int field) const { return Cell(doc, kTransactions, row, field); }
    std::string Category(const char* code, int field) const {
        int row = -1;
        if (!doc->FindTable(kAccounts)->GetRows().FindRow(11, CStringA(code), row))
            return "<no category>";
        return Cell(doc, kAccounts, row, field);
    }
    int Mark(int row) const {
        TipoRiga r;
        doc->FindTable(kTransactions)->GetRow(row, r);
        return r.GetStatus();
    }
    // What the Messages pane was told since the book opened, at the cell of the field (-1: at
    // the whole row), as "row: text".
    std::vector<std::string> ToldAt(int field) const {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - told - 1; i >= 0; --i) {
            const TipoMessaggio* m = GetMsgMgr()->GetMessage(i);
            if (m->pos.GetColumn() != field) continue;
            std::string text = m->text.CStr();
            const std::size_t at = text.find("] ");
            if (at != std::string::npos) text = text.substr(at + 2);
            out.push_back(std::to_string(m->pos.GetRow()) + ": " + text);
        }
        return out;
    }
    void ForgetTold() { told = GetMsgMgr()->GetMessageCount(); }
    // Basic data: the rate typed over the one there.
    void ChangeRate(const char* rate) {
        ui.host.ScriptDialog(DlgDatiBase_ContCassa::kTemplateId, [rate](pl::TDialog& d) {
            d.GetControl(DlgDatiBaseConta::kRate)->UserSetText(rate);
            d.Press(pl::IDOK);
        });
        ASSERT_TRUE(host.Command(kCmBasicData));
        host.Flush();
    }
    // One keldde run served by the program's loop.
    std::pair<int, std::string> Request(const std::vector<std::string>& args) {
        KelddeRun c(args);
        for (int i = 0; i < kMaxRounds * 10 && !c.Finished(); ++i) host.PumpIo(kPollMs / 10);
        return {c.exitCode, c.output};
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
    int told = 0;
};

}  // namespace

// Cash1 › Recalculate amounts currency2 at the new rate rewrites the euros of the rows that have
// francs; the row whose euros are its only amount keeps them, marked as before and told. So do
// Shift+F9 and the recheck a request asks for, which never rewrite what was typed in euros.
TEST_F(SecondCurrency, RecalculatingKeepsAnAmountTypedInTheSecondCurrencyAlone) {
    const std::string path = WriteEuroBook(files.File("euros.ac2"), "0.95");
    Open(path);
    ASSERT_EQ(Tr(0, kCurrency2), "190.00");
    ASSERT_EQ(Tr(1, kCurrency2), "-47.50");
    ASSERT_EQ(Tr(kEuroRow, kCurrency2), "40.00");
    ASSERT_EQ(Mark(kEuroRow), 2);
    ChangeRate("0.90");
    ForgetTold();
    ASSERT_TRUE(host.Command(kCmCurrency2));
    host.Flush();
    EXPECT_EQ(Tr(0, kCurrency2), "180.00");
    EXPECT_EQ(Tr(1, kCurrency2), "-45.00");
    EXPECT_EQ(Tr(kEuroRow, kCurrency2), "40.00");
    EXPECT_EQ(Mark(kEuroRow), 2);
    EXPECT_EQ(ToldAt(-1), std::vector<std::string>{"2: " + std::string(kRateNotCalculated)});
    // The francs count, the euros alone nowhere: Sales holds the sale, in euros at 0.90.
    EXPECT_EQ(Category("SALES", kBalance), "200.00");
    EXPECT_EQ(Category("SALES", kCurrency2Balance), "180.00");

    const std::function<void()> rechecks[] = {
        [&] {
            ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
            ASSERT_TRUE(host.Command(kCmRecheck));
            host.Flush();
        },
        [&] {
            EXPECT_EQ(Request({"execute", "ACC_RECALCULATEALL;" + path}).first, 0);
        },
    };
    for (const auto& recheck : rechecks) {
        recheck();
        EXPECT_EQ(Tr(kEuroRow, kCurrency2), "40.00");
        EXPECT_EQ(Mark(kEuroRow), 2);
        EXPECT_EQ(Tr(0, kCurrency2), "180.00");
    }
}

// File › Convert to new file into a cash book without the second currency would leave the row
// with no amount at all: the user is told so and asked first. No, then Cancel on the settings,
// makes no new file; Yes makes it as agreed.
TEST_F(SecondCurrency, ConvertingAwayTheSecondCurrencyAsksBeforeAnAmountTypedInItAloneGoes) {
    Open(WriteEuroBook(files.File("euros.ac2"), "0.95"));
    const int books = GetCartMgr()->Count();
    auto convert = [&](int answer, int settingsAgain) {
        ui.host.ScriptDialog(kConvertDialog, [](pl::TDialog& d) {
            d.GetControl(kConvertList)->UserSelect(0);  // Cash book
            d.Press(pl::IDOK);
        });
        ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
        ui.host.AnswerMessageBox(answer);
        if (settingsAgain != 0)
            ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, settingsAgain);
        ASSERT_TRUE(host.Command(kCmConvert));
        host.Flush();
    };
    convert(pl::IDNO, pl::IDCANCEL);
    ASSERT_FALSE(ui.host.MessageBoxes().empty());
    const std::string asked = ui.host.MessageBoxes().back().text;
    EXPECT_NE(asked.find("Row 3, Amount: 40.00 in this file, 0 in the new file"), std::string::npos)
        << asked;
    EXPECT_EQ(GetCartMgr()->Count(), books);
    convert(pl::IDYES, 0);
    ASSERT_EQ(GetCartMgr()->Count(), books + 1);
    KelCartella* made = GetCartMgr()->GetAt(GetCartMgr()->Count() - 1);
    EXPECT_EQ(Cell(made, kTransactions, kEuroRow, kDescription), "EUR typed");
    EXPECT_EQ(Cell(made, kTransactions, 0, kIncrease), "200.00");
}

// The double-entry twin: a currency amount whose row never got its amount (the euro has no
// rate in the table, only the dollar) is the row's only figure; converting into a book without
// currencies asks first.
TEST_F(SecondCurrency, ADoubleEntryConvertedAwayFromCurrenciesAsksBeforeACurrencyAmountAloneGoes) {
    const std::string path = files.File("currencies.ac2");
    {
        DoubleEntryLedger ledger(130);
        // Two accounts in francs: nothing of the chart asks more places than the new file keeps.
        RigaList& accounts = ledger.Accounts().GetRows();
        accounts.RemoveAll();
        accounts.AddRow(
            DoubleEntryLedger::Row({{11, "1000"}, {12, "Cash"}, {13, "1"}, {50, "CHF"}}));
        accounts.AddRow(
            DoubleEntryLedger::Row({{11, "3000"}, {12, "Sales"}, {13, "4"}, {50, "CHF"}}));
        ledger.Accounts().UpdateKeyIndex(true);
        ledger.Transactions().GetRows().RemoveAll();
        ledger.AddStoredTransaction({{kDate, "20250110"},
                                     {kDescription, "Sale"},
                                     {50, "1000"},
                                     {51, "3000"},
                                     {52, "77.00"}});
        ledger.AddStoredTransaction({{kDate, "20250112"},
                                     {kDescription, "In euros"},
                                     {50, "1000"},
                                     {51, "3000"},
                                     {70, "EUR"},
                                     {71, "40.00"}});
        ledger.Transactions().GetRows().AddRow(TipoRiga());
        ledger.kind->RecheckAccounting();
        ledger.kind->WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    }
    Open(path);
    ASSERT_EQ(Tr(1, 52), "");
    const int books = GetCartMgr()->Count();
    ui.host.ScriptDialog(kConvertDialog, [](pl::TDialog& d) {
        d.GetControl(kConvertList)->UserSelect(0);  // Double-entry without currencies
        d.Press(pl::IDOK);
    });
    ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
    ui.host.AnswerMessageBox(pl::IDNO);
    ui.host.PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDCANCEL);
    ASSERT_TRUE(host.Command(kCmConvert));
    host.Flush();
    ASSERT_FALSE(ui.host.MessageBoxes().empty());
    const std::string asked = ui.host.MessageBoxes().back().text;
    EXPECT_NE(asked.find("Row 2, "), std::string::npos) << asked;
    EXPECT_NE(asked.find(": 40.00 in this file, 0 in the new file"), std::string::npos) << asked;
    EXPECT_EQ(GetCartMgr()->Count(), books);
}

// With no rate in Basic data, an amount typed in euros has no francs: the row is marked and
// told at its euro cell, and no total takes it. Recalculate amounts currency2 would empty every
// euro amount: it rewrites none and says why.
TEST_F(SecondCurrency, AnAmountTypedInTheSecondCurrencyWithoutARateIsMarkedAndTold) {
    Open(WriteEuroBook(files.File("no rate.ac2"), ""));
    constexpr int row = 3;
    Type(row, kDate, "3/20/2025");
    Type(row, kDescription, "Sale in euros");
    Type(row, kCategory, "SALES");
    ForgetTold();
    Type(row, kCurrency2, "100");
    EXPECT_EQ(Tr(row, kCurrency2), "100.00");
    EXPECT_EQ(Tr(row, kIncrease), "");
    EXPECT_EQ(Mark(row), 2);
    EXPECT_EQ(ToldAt(kCurrency2), std::vector<std::string>{"3: " + std::string(kNoRate)});
    EXPECT_EQ(Mark(kEuroRow), 2);
    EXPECT_EQ(Category("SALES", kBalance), "200.00");
    // A row in francs alone is whole without a rate.
    EXPECT_EQ(Mark(0), 0);

    ForgetTold();
    ASSERT_TRUE(host.Command(kCmCurrency2));
    host.Flush();
    EXPECT_EQ(GetMsgMgr()->GetLast(), kNoRate);
    EXPECT_EQ(Tr(row, kCurrency2), "100.00");
    EXPECT_EQ(Tr(kEuroRow, kCurrency2), "40.00");
}

// The double-entry twin: a book whose second currency, the dollar, is at a fixed rate left
// empty. A dollar amount has no francs: the row is marked and told, not booked at nothing.
TEST_F(SecondCurrency, ADoubleEntryAmountAtAnEmptyFixedRateIsMarkedAndTold) {
    const std::string path = files.File("fixed.ac2");
    {
        DoubleEntryLedger ledger(140);
        ledger.AddChartOfAccounts();
        ledger.kind->GetDatiBase().Divisa2_Cambio.Clear();
        ledger.Transactions().GetRows().RemoveAll();
        ledger.Transactions().GetRows().AddRow(TipoRiga());
        ledger.kind->RecheckAccounting();
        ledger.kind->WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    }
    Open(path);
    Type(0, kDate, "1/20/2025");
    Type(0, 50, "1010");
    Type(0, 51, "3000");
    Type(0, 70, "USD");
    ForgetTold();
    Type(0, 71, "90");
    EXPECT_EQ(Tr(0, 52), "");
    EXPECT_EQ(Mark(0), 2);
    EXPECT_EQ(ToldAt(-1), std::vector<std::string>{"0: \"USD\" Currency symbol not found"});
}
