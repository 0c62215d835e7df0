// The row information of the double-entry kind, F6 on transaction cells and the double click.
#include "support/doubleentryledger.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "tables/stacknotifychange.h"
#include "support/recordinginfopane.h"

#include "doubleentry/contdoppiabase.h"
#include "doubleentry/servizireport.h"
#include "tables/kdtabdati.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;
using Item = RecordingInfoPane::Item;

// The reports as the kind reaches them, recording the account cards asked for.
class RecordingReports : public ServiziReportContDoppia {
public:
    RecordingReports() : m_previous(SetServiziReportContDoppia(this)) {}
    ~RecordingReports() override { SetServiziReportContDoppia(m_previous); }
    bool ArchiveAsHtml(ContDoppiaBase&) override { return false; }
    bool BuildAccountCard(ContDoppiaBase&, const CStringA&) override { return false; }
    bool ShowAccountCard(ContDoppiaBase&, const CStringA& account) override {
        cards.push_back(account.CStr());
        return true;
    }
    bool CalculatePeriodTotals(ContDoppiaBase&, const CStringA&, const CStringA&) override { return false; }
    std::vector<std::string> cards;

private:
    ServiziReportContDoppia* m_previous;
};

class RowInfo : public ::testing::Test {
protected:
    ScopedSettings freshSettings;  // whatever a test sets goes with it
    void Open(int number) {
        ResetSettings();
        ledger = std::make_unique<Ledger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
    }
    int Put(const Ledger::Cells& cells) {
        KDTabDati& t = ledger->Transactions();
        EXPECT_TRUE(t.SetRow(0, Ledger::Row(cells)));
        ledger->kind->NotifyRowChanged(103, 0);
        return 0;
    }
    std::string Cell(int field) { return Ledger::Cell(ledger->Transactions(), 0, field); }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    RecordingInfoPane pane;
    std::unique_ptr<Ledger> ledger;
};

}  // namespace

TEST_F(RowInfo, AnAccountInAGroupShowsItsClassGroupAndNote) {
    Open(100);
    ledger->kind->GetDatiBase().DeveRicalcolareTotali = 1;
    ledger->kind->ShowRowInfo(100, ledger->kind->FindAccountRow("1100"), 11);
    EXPECT_EQ(pane.mode, 1);
    EXPECT_EQ(pane.repainted, 1);
    const std::vector<Item> expected = {
        {0, 1, 95, "Total not updated: Recalculate F9", false, "blue"},
        {1, 1, 15, "1", false, ""},
        {1, 16, 80, "Total Assets", false, ""},
        {2, 1, 15, "11", false, ""},
        {2, 16, 80, "Current assets", false, ""},
        {3, 1, 80, "This is the '1100' account that will be added to the '11' group", false, "blue"},
    };
    EXPECT_EQ(pane.items, expected);
}

TEST_F(RowInfo, ATransactionWithoutItsDebitAccountShowsTheErrorAndTheCreditLine) {
    Open(100);
    Put({{10, "20250301"}, {50, "9999"}, {51, "3000"}, {52, "25.00"}});
    ledger->kind->ShowRowInfo(103, 0, 52);
    const std::vector<Item> expected = {
        {0, 55, 16, "-25.00", true, ""},
        {0, 1, 40, "DEBIT-CREDIT difference", false, "red"},
        {1, 1, 15, "9999", false, "red"},
        {1, 16, 80, "Debit account not found", false, "red"},
        {2, 1, 15, "3000", false, ""},
        {2, 16, 40, "Sales", false, ""},
        {2, 55, 16, "-25.00", true, ""},
        {2, 72, 16, "-25.00", true, ""},
    };
    EXPECT_EQ(pane.items, expected);
}

// Each posting line of a row with VAT carries the sign of its side: a debit plain, a credit
// with its minus, the VAT on the side its code puts it, a cost centre on its own. A sale of
// 108.00 with 8 % due VAT: cash 108.00, sales 100.00 and the VAT 8.00 credited; a purchase of
// 108.00 with 8 % recoverable VAT, its cost centre credited: purchases 100.00 and the VAT 8.00
// debited, cash 108.00 credited; the sale's credit note of 27.00: sales 25.00 and the VAT 2.00
// debited. Beside each, the balance the posting brings its account to (cash opens at 1,000.00).
TEST_F(RowInfo, EachPostingLineOfARowWithVatShowsTheSignOfItsSide) {
    using Lines = std::vector<std::vector<std::string>>;
    const struct {
        const char* name;
        Ledger::Cells row;
        Lines lines;
    } cases[] = {
        {"a sale with due VAT",
         {{10, "20250301"}, {50, "1000"}, {51, "3000"}, {52, "108.00"}, {26, "D8"}},
         {{"1000", "Cash", "108.00", "1108.00"},
          {"3000", "Sales", "-100.00", "-100.00"},
          {"2100", "VAT due", "-8.00", "-8.00"},
          {"D8", "Due 8"}}},
        {"a purchase with recoverable VAT",
         {{10, "20250301"}, {50, "4000"}, {51, "1000"}, {52, "108.00"}, {26, "V1"}, {20, "-10"}},
         {{"4000", "Purchases", "100.00", "100.00"},
          {"1000", "Cash", "-108.00", "892.00"},
          {"2100", "VAT due", "8.00", "8.00"},
          {".10", "Project A", "-108.00", "-108.00"},
          {"V1", "Standard"}}},
        {"the sale's credit note",
         {{10, "20250301"}, {50, "3000"}, {51, "1000"}, {52, "27.00"}, {26, "-D8"}},
         {{"3000", "Sales", "25.00", "25.00"},
          {"1000", "Cash", "-27.00", "973.00"},
          {"2100", "VAT due", "2.00", "2.00"},
          {"D8", "Due 8"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(110);
        KDTabDati& codes = *ledger->kind->GetVatCodesTable();
        codes.GetRows().AddRow(
            Ledger::Row({{11, "D8"}, {12, "Due 8"}, {15, "1"}, {16, "8"}, {17, "2100"}}));
        codes.UpdateKeyIndex(true);
        pane.Clear();
        Put(c.row);
        ledger->kind->ShowRowInfo(103, 0, 10);
        Lines lines;
        for (int line = 0; line < 8; ++line)
            if (!pane.Line(line).empty()) lines.push_back(pane.Line(line));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(RowInfo, F6OnTheCurrencyCellsCompletesTheRowFromTheRates) {
    Open(120);
    Put({{10, "20250301"}, {50, "1010"}, {51, "3000"}});
    // The currency amount brings the account's currency, its rate and the basic amount.
    EXPECT_TRUE(ledger->kind->ExecuteCellCommand(103, 0, 71, "90"));
    EXPECT_EQ(Cell(70), "USD");
    EXPECT_EQ(Cell(73), "1");
    EXPECT_EQ(Cell(52), "100.00");  // 90 USD at 0.9
    // The basic currency: rate 1, no multiplier, the currency amount as it stands.
    EXPECT_TRUE(ledger->kind->ExecuteCellCommand(103, 0, 70, "chf"));
    EXPECT_EQ(Cell(70), "CHF");
    EXPECT_EQ(Cell(72), "1");
    EXPECT_EQ(Cell(73), "");
    EXPECT_EQ(Cell(52), "90.00");
    // An unknown currency leaves AMOUNT alone.
    ledger->Transactions().GetRows().SetCellText(0, 70, "GBP");
    const std::vector<std::string> before = Ledger::Dump(ledger->Transactions());
    EXPECT_FALSE(ledger->kind->ExecuteCellCommand(103, 0, 52, "70"));
    EXPECT_EQ(Ledger::Dump(ledger->Transactions()), before);
    // A typed rate gives the basic amount through the row's multiplier.
    ledger->Transactions().GetRows().SetCellText(0, 70, "USD");
    ledger->Transactions().GetRows().SetCellText(0, 73, "1");
    EXPECT_TRUE(ledger->kind->ExecuteCellCommand(103, 0, 72, "0.8"));
    EXPECT_EQ(Cell(52), "112.50");
    EXPECT_FALSE(ledger->kind->ExecuteCellCommand(100, 0, 72, "0.8"));
}

// F6 reads what was typed as typing reads the cell, sign aside: the thousands shortcut is a
// thousand, and a text typing refuses (no number, or more digits than the column holds exactly)
// is refused at the cell with typing's words, the row as it was, never stored rounded or left
// without a word.
TEST_F(RowInfo, F6ReadsTheTextAsTypingReadsTheCellAndTellsARefusalThere) {
    const struct {
        int field;
        const char* typed;
        const char* stored;  // nullptr: refused with that message
        int message;
    } cases[] = {
        {71, "12m", "12000.00", 0},
        {71, "-1.5m", "1500.00", 0},
        {72, "1.0825", "1.082500000000", 0},
        {71, "12abc", nullptr, 3026},
        {71, "1234567890123456789.12", nullptr, 3022},
        {52, "1O0", nullptr, 3026},
        {72, "0.9x", nullptr, 3026},
    };
    for (const auto& c : cases) {
        Open(130);
        Put({{10, "20250301"},
             {50, "1010"},
             {51, "3000"},
             {70, "USD"},
             {71, "90.00"},
             {72, "0.9"},
             {73, "1"},
             {52, "100.00"}});
        const std::vector<std::string> before = Ledger::Dump(ledger->Transactions());
        const int said = msgMgr->GetMessageCount();
        const bool done = ledger->kind->ExecuteCellCommand(103, 0, c.field, c.typed);
        EXPECT_EQ(done, c.stored != nullptr) << c.typed;
        if (c.stored != nullptr) {
            EXPECT_EQ(Cell(c.field), c.stored) << c.typed;
            EXPECT_EQ(msgMgr->GetMessageCount(), said) << c.typed;
            continue;
        }
        EXPECT_EQ(Ledger::Dump(ledger->Transactions()), before) << c.typed;
        ASSERT_EQ(msgMgr->GetMessageCount(), said + 1) << c.typed;
        const TipoMessaggio& told = *msgMgr->GetMessage(0);
        EXPECT_EQ(told.pos, Posizione(0, c.field)) << c.typed;
        const std::string text = told.text.CStr();
        EXPECT_NE(text.find(c.typed), std::string::npos) << text;
        EXPECT_NE(text.find(LoadResString(static_cast<u32>(c.message)).CStr()), std::string::npos)
            << text;
    }
}

TEST_F(RowInfo, ADoubleClickOnACostCentreOpensItsCard) {
    Open(110);
    RecordingReports reports;
    Put({{10, "20250301"}, {50, "1000"}, {51, "3000"}, {52, "5"}, {20, "-120"}, {22, "40"}});
    ledger->kind->OpenCellDetail(nullptr, 103, 0, 20);
    ledger->kind->OpenCellDetail(nullptr, 103, 0, 22);
    ledger->kind->OpenCellDetail(nullptr, 103, 0, 50);
    ledger->kind->OpenCellDetail(nullptr, 100, ledger->kind->FindAccountRow("2100"), 11);
    EXPECT_EQ(reports.cards, (std::vector<std::string>{".120", ";40", "1000", "2100"}));
}

TEST_F(RowInfo, TheCaptionNamesTheRowsDateAndDocument) {
    Open(100);
    Put({{10, "20250301"}, {11, "A-17"}, {50, "1000"}});
    CStringA caption;
    EXPECT_TRUE(ledger->kind->GetRowCaption(103, 0, caption));
    EXPECT_NE(std::string(caption.CStr()).find("A-17"), std::string::npos);
    CStringA none;
    EXPECT_FALSE(ledger->kind->GetRowCaption(999, 0, none));
    EXPECT_FALSE(none.HasText());
}
