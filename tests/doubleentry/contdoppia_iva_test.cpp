// The VAT summary of a double-entry book with VAT as the user runs it: VAT codes in groups, due
// and recoverable, a code entered twice, a lock, and the report dialog's choices. Every figure
// is worked out by hand from the book's rows.
#include "doubleentry/contdoppiabase.h"

#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/dlgdatibaseconta.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelaction.h"
#include "doubleentry/dlgdatibase_contdoppia.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/colonnalist.h"
#include "tables/convertabellatohtml.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kCmLock = 5000;
constexpr int kCmVatReport = 5004;
// The VAT report's columns.
constexpr int kRecover = 38;
constexpr int kDue = 39;
constexpr int kGroup = 41;
constexpr int kDescription = 12;

class VatBook : public ::testing::Test {
protected:
    VatBook() { Open(110); }
    // 110: VAT; 130: VAT and foreign currencies, USD the second currency.
    void Open(int number) {
        if (window != nullptr) winMgr->RemoveWindow(window.get());
        ResetSettings();
        ledger = std::make_unique<DoubleEntryLedger>(number);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
        // Sales at 7.7 % due and purchases at 7.7 % recoverable, in two groups; 2.5 % net.
        RigaList& codes = Codes().GetRows();
        codes.RemoveAll();
        for (const DoubleEntryLedger::Cells& c :
             {DoubleEntryLedger::Cells{{10, "G1"}, {12, "Sales"}},
              DoubleEntryLedger::Cells{{10, "G2"}, {12, "Purchases"}},
              DoubleEntryLedger::Cells{
                  {11, "V77"}, {12, "Sales 7.7"}, {13, "G1"}, {15, "1"}, {16, "7.7"}, {17, "2100"}},
              DoubleEntryLedger::Cells{{11, "V25"},
                                       {12, "Sales 2.5 net"},
                                       {13, "G1"},
                                       {15, "1"},
                                       {16, "2.5"},
                                       {17, "2100"},
                                       {18, "1"}},
              DoubleEntryLedger::Cells{
                  {11, "R77"}, {12, "Purchases 7.7"}, {13, "G2"}, {16, "7.7"}, {17, "2100"}}})
            codes.AddRow(DoubleEntryLedger::Row(c));
        Codes().UpdateKeyIndex(true);
        // Gross amounts unless the code is net: 1077.00 holds 77.00, 269.25 holds 19.25.
        const DoubleEntryLedger::Cells rows[] = {
            {{10, "20250110"},
             {12, "Sale"},
             {50, "1100"},
             {51, "3000"},
             {52, "1077.00"},
             {26, "V77"}},
            {{10, "20250131"},
             {12, "Sale net"},
             {50, "1100"},
             {51, "3000"},
             {52, "200.00"},
             {26, "V25"}},
            {{10, "20250201"},
             {12, "Goods"},
             {50, "4000"},
             {51, "2000"},
             {52, "269.25"},
             {26, "R77"}},
            {{10, "20250205"},
             {12, "Credit note"},
             {50, "3000"},
             {51, "1100"},
             {52, "107.70"},
             {26, "-V77"}},
            {{10, "20250220"},
             {12, "Sale after the lock"},
             {50, "1000"},
             {51, "3000"},
             {52, "538.50"},
             {26, "V77"}},
            {{10, "20250301"}, {12, "No VAT"}, {50, "4200"}, {51, "1000"}, {52, "500.00"}},
        };
        for (const auto& r : rows) ledger->AddStoredTransaction(r);
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);  // the recheck turns the warning box back on
        Forget();
    }
    ~VatBook() override { winMgr->RemoveWindow(window.get()); }

    KDTabDati& Codes() { return *ledger->kind->GetVatCodesTable(); }
    void SetRateCell(int field, const char* text) {
        KDTabDati& rates = *ledger->kind->GetExchangeRatesTable();
        rates.GetRows().SetCellText(0, field, text);
    }
    KDTabDati& Report() { return *ledger->doc.FindTable(111); }
    void Command(int id) {
        KindCommand command;
        command.id = id;
        ASSERT_TRUE(ledger->kind->Find(command)) << id;
        command.handler();
    }
    // VAT1 › VAT Report… with a period (empty: All), codes or groups, and a report button.
    void RunReport(int button, const char* codes = "", const char* start = "",
                   const char* end = "") {
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [=](pl::TDialog& dlg) {
            if (*start != '\0') {
                dlg.Press(DlgCalcolaIva::kRadioPeriod);
                dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText(start);
                dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText(end);
            }
            dlg.GetControl(DlgCalcolaIva::kCodeText)->UserSetText(codes);
            dlg.Press(button);
        });
        Command(kCmVatReport);
    }
    std::string Cell(int row, int field) { return DoubleEntryLedger::Cell(Report(), row, field); }
    int RowOf(const std::string& group) {
        for (int r = 0; r < Report().RowCount(); ++r)
            if (Cell(r, kGroup) == group) return r;
        return -1;
    }
    // The report's rows of one transaction description.
    int Listed(const std::string& description) {
        int n = 0;
        for (int r = 0; r < Report().RowCount(); ++r) n += Cell(r, kDescription) == description;
        return n;
    }
    // The messages since the last Forget, oldest first.
    void Forget() { m_seen = msgMgr->GetMessageCount(); }
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (int i = msgMgr->GetMessageCount() - m_seen - 1; i >= 0; --i)
            out.push_back(msgMgr->GetMessage(i)->text.CStr());
        return out;
    }
    int m_seen = 0;

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ScriptedUi ui;
    std::unique_ptr<DoubleEntryLedger> ledger;
    std::unique_ptr<RecordingWindow> window;
};

}  // namespace

// Due by hand: 77.00 + 5.00 (net 200 at 2.5 %) - 7.70 (the credit note) + 38.50 = 112.80;
// recoverable 19.25.
TEST_F(VatBook, TheCompleteReportGivesTheHandFigures) {
    RunReport(DlgCalcolaIva::kButtonComplete);
    const int total = RowOf("_tot_");
    ASSERT_GE(total, 0);
    EXPECT_EQ(Cell(total, kDue), "112.80");
    EXPECT_EQ(Cell(total, kRecover), "19.25");
    EXPECT_EQ(Cell(RowOf("V77"), kDue), "107.80");
}

// A user adds V77 anew as a further row: told at the row, and the report still counts each V77
// transaction once.
TEST_F(VatBook, ACodeEnteredTwiceIsToldAndCountedOnce) {
    const int added = Codes().RowCount();
    Codes().InsertEmptyRows(added, 1);
    ASSERT_TRUE(ledger->Commit(Codes(), added, 11, "V77"));
    EXPECT_EQ(Said(), std::vector<std::string>{"[Row 6] \"V77\" VAT code already exists"});
    ASSERT_TRUE(ledger->Commit(Codes(), added, 16, "7.7"));
    ASSERT_TRUE(ledger->Commit(Codes(), added, 15, "1"));
    RunReport(DlgCalcolaIva::kButtonComplete);
    EXPECT_EQ(Listed("Sale"), 1);
    EXPECT_EQ(Listed("Credit note"), 1);
    EXPECT_EQ(Cell(RowOf("V77"), kDue), "107.80");
    EXPECT_EQ(Cell(RowOf("_due_"), kDue), "112.80");
    EXPECT_EQ(Cell(RowOf("_tot_"), kDue), "112.80");
    // A code typed once stays unsaid.
    Forget();
    ASSERT_TRUE(ledger->Commit(Codes(), added, 11, "V80"));
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

// "V77; V25" and "G1; G2", as a user types a list: each item without its blanks.
TEST_F(VatBook, ListsWithBlanksAfterTheSemicolonReadEachItem) {
    RunReport(DlgCalcolaIva::kButtonCodes, "V77; v25 ");
    EXPECT_EQ(Cell(RowOf("V77"), kDue), "107.80");
    EXPECT_EQ(Cell(RowOf("V25"), kDue), "5.00");
    EXPECT_EQ(Cell(RowOf("V25"), kDescription), "Total code:V25 Sales 2.5 net");
    RunReport(DlgCalcolaIva::kButtonGroups, "G1; G2");
    EXPECT_EQ(Cell(RowOf("G1"), kDue), "112.80");
    EXPECT_EQ(Cell(RowOf("G2"), kRecover), "19.25");
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

// A code or a group named twice in the list is one block, totalled once: V77 holds 77.00 - 7.70
// + 38.50, G1 that and V25's 5.00. The item named again takes nothing from the first.
TEST_F(VatBook, AnItemNamedTwiceIsReportedOnceWithItsOwnTotal) {
    struct Case {
        int button;
        const char* list;
        std::vector<std::pair<std::string, std::string>> dues;  // each block's key and its due
    };
    const Case cases[] = {
        {DlgCalcolaIva::kButtonCodes, "V77;V77", {{"V77", "107.80"}}},
        {DlgCalcolaIva::kButtonCodes, "V77; v25;V77", {{"V77", "107.80"}, {"V25", "5.00"}}},
        {DlgCalcolaIva::kButtonGroups, "G1;G1", {{"G1", "112.80"}}},
        {DlgCalcolaIva::kButtonGroups, "G2;G1; g2", {{"G2", ""}, {"G1", "112.80"}}},
    };
    for (const Case& c : cases) {
        RunReport(c.button, c.list);
        std::vector<std::pair<std::string, std::string>> blocks;
        for (int r = 0; r < Report().RowCount(); ++r)
            if (!Cell(r, kGroup).empty()) blocks.emplace_back(Cell(r, kGroup), Cell(r, kDue));
        EXPECT_EQ(blocks, c.dues) << c.list;
        EXPECT_EQ(Listed("Sale"), 1) << c.list;
        EXPECT_EQ(Listed("Credit note"), 1) << c.list;
    }
    EXPECT_EQ(Cell(RowOf("G2"), kRecover), "19.25");
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

// Locked to 14 February: the purchase's 19.25 was posted as recoverable. Ticking Due on R77 is
// told, and the locked period reports as it was locked.
TEST_F(VatBook, ALockedPeriodReportsAsItWasLocked) {
    ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText("14.02.2025");
        d.Press(pl::IDOK);
    });
    Command(kCmLock);
    msgMgr->SetShowDialogs(false);
    RunReport(DlgCalcolaIva::kButtonComplete, "", "01.01.2025", "14.02.2025");
    EXPECT_EQ(Cell(RowOf("_tot_"), kDue), "74.30");
    EXPECT_EQ(Cell(RowOf("_tot_"), kRecover), "19.25");
    Forget();
    ASSERT_TRUE(ledger->Commit(Codes(), 4, 15, "1"));
    EXPECT_EQ(Said(), std::vector<std::string>{"[Row 5] \"R77\" VAT code used by locked "
                                               "transactions: their VAT stays as it was locked"});
    RunReport(DlgCalcolaIva::kButtonComplete, "", "01.01.2025", "14.02.2025");
    const int total = RowOf("_tot_");
    EXPECT_EQ(Cell(total, kDue), "74.30");
    EXPECT_EQ(Cell(total, kRecover), "19.25");
    EXPECT_EQ(Cell(RowOf("_rec_"), kRecover), "19.25");
    EXPECT_EQ(Listed("Goods"), 1);
    // An edit that changes nothing the VAT is computed from is not told.
    Forget();
    ASSERT_TRUE(ledger->Commit(Codes(), 4, 12, "Purchases at 7.7"));
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

// Locked to 14 February, then V77 typed again as a further row: the locked sale and credit note
// take their VAT from the first V77 row, so an edit of the second one's rate touches no
// transaction and is not told so, while the same edit of the first one is, and the row after the
// lock that uses it is worked out anew. The locked period still reports its 74.30 due.
TEST_F(VatBook, OnlyTheCodesRowTheLockedTransactionsUseIsToldAsUsedByThem) {
    ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [](pl::TDialog& d) {
        d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText("14.02.2025");
        d.Press(pl::IDOK);
    });
    Command(kCmLock);
    msgMgr->SetShowDialogs(false);
    const int added = Codes().RowCount();
    Codes().InsertEmptyRows(added, 1);
    ASSERT_TRUE(ledger->Commit(Codes(), added, 11, "V77"));
    const struct {
        int row;
        std::vector<std::string> said;
    } cases[] = {
        {added, {}},
        {2,
         {"[Row 3] \"V77\" VAT code used by locked transactions: their VAT stays as it was "
          "locked",
          "[Row 3] \"V77\" VAT code changed: the VAT of its transactions is worked out anew"}},
    };
    for (const auto& c : cases) {
        Forget();
        ASSERT_TRUE(ledger->Commit(Codes(), c.row, 16, "8.1"));
        EXPECT_EQ(Said(), c.said) << c.row;
    }
    RunReport(DlgCalcolaIva::kButtonComplete, "", "01.01.2025", "14.02.2025");
    EXPECT_EQ(Cell(RowOf("_tot_"), kDue), "74.30");
}

// The second currency's rate row leaves "Decimal Points" empty: read as two decimals, as every
// other road reads it, so 1077.00 CHF at 0.9 is 969.30 USD and 77.00 is 69.30, not whole dollars
// shown with ".00".
TEST_F(VatBook, AnEmptyDecimalsCellIsTwoDecimalsInTheSecondCurrency) {
    Open(130);
    constexpr int kTaxable2 = 43, kDue2 = 45;
    // 1077.00 CHF gross at 7.7 %: 1000.00 taxable and 77.00 VAT, at 0.9 USD a franc.
    for (const char* decimals : {"", "2"}) {
        SetRateCell(22, decimals);
        RunReport(DlgCalcolaIva::kButtonCodes, "V77");
        ASSERT_EQ(Cell(0, kDescription), "Sale") << decimals;
        EXPECT_EQ(Cell(0, kTaxable2), "900.00") << decimals;
        EXPECT_EQ(Cell(0, kDue2), "69.30") << decimals;
        EXPECT_EQ(Cell(RowOf("V77"), kDue2), "97.02") << decimals;
    }
}

// A book with a fixed rate for its second currency: Account1 › Basic data… takes yen at 158.37 a
// franc with 0 decimals, and the cash account in foreign currency is in yen. The yen figures are
// rounded to whole yen, and the report shows them so on the screen, on paper and in HTML, not with
// ".00": 1000.00 / 77.00 of the sale are 158370 / 12194 (12194.49), the credit note's -100.00 /
// -7.70 are -15837 / -1219 (-1219.449), 500.00 / 38.50 after the lock 79185 / 6097 (6097.245);
// V77 totals 221718 / 17072; the balance runs -12194, -10975, -17072. The dollar at 0.9 with 2
// decimals keeps its cents. The book's regional form groups thousands with "'".
TEST_F(VatBook, TheSecondCurrencysFiguresAreShownWithTheDecimalsTheyWereRoundedTo) {
    Open(150);
    constexpr int kTaxable2 = 43, kDue2 = 45, kBalance2 = 46;
    constexpr int kViewCurrency2 = 6;
    struct Case {
        const char* currency;
        const char* decimals;
        const char* rate;
        std::vector<std::string> shown;  // taxable, due, balance of the three rows; the totals
        std::string html;                // the sale's figures as the HTML file holds them
    };
    const Case cases[] = {
        {"JPY",
         "0",
         "158.37",
         {"158'370", "12'194", "-12'194", "-15'837", "-1'219", "-10'975", "79'185", "6'097",
          "-17'072", "221'718", "17'072"},
         "<TD>158370</TD><TD>12194</TD>"},
        {"USD",
         "2",
         "0.9",
         {"900.00", "69.30", "-69.30", "-90.00", "-6.93", "-62.37", "450.00", "34.65", "-97.02",
          "1'260.00", "97.02"},
         "<TD>900.00</TD><TD>69.30</TD>"},
    };
    for (const Case& c : cases) {
        ui.host.ScriptDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, [&](pl::TDialog& dialog) {
            dialog.GetControl(DlgDatiBaseConta::kCurrency2)->UserSetText(c.currency);
            dialog.GetControl(DlgDatiBaseConta::kCurrency2Decimals)->UserSetText(c.decimals);
            dialog.GetControl(DlgDatiBaseConta::kMultiplier)->UserSetText("1");
            dialog.GetControl(DlgDatiBaseConta::kRate)->UserSetText(c.rate);
            dialog.Press(pl::IDOK);
        });
        ASSERT_TRUE(ledger->kind->EditBasicData(nullptr)) << c.currency;
        msgMgr->SetShowDialogs(false);
        // The cash account in foreign currency is kept in the second one, the book's only one.
        int cash = -1;
        ASSERT_TRUE(ledger->Accounts().FindRowByKey(11, "1010", cash));
        ASSERT_TRUE(ledger->Commit(ledger->Accounts(), cash, 50, c.currency));
        Forget();
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        for (const std::string& m : Said()) ADD_FAILURE() << m;
        RunReport(DlgCalcolaIva::kButtonCodes, "V77");
        ColonnaList view;
        Report().GetViews().GetView(view, kViewCurrency2);
        // What the grid and the printout draw of a cell: its text under its column's format.
        const auto shown = [&](int row, int field) {
            TipoColonna column;
            if (!view.GetColumn(field, column)) return std::string("no column");
            CStringA text;
            Report().GetCellText(row, field, text);
            column.GetFieldDef().ApplyFormat(text, column.GetFormat(), 0);
            return std::string(text.CStr());
        };
        ASSERT_EQ(Cell(1, kDescription), "Credit note") << c.currency;
        std::vector<std::string> got;
        for (int row = 0; row < 3; ++row)
            for (int field : {kTaxable2, kDue2, kBalance2}) got.push_back(shown(row, field));
        const int total = RowOf("V77");
        ASSERT_GE(total, 0) << c.currency;
        for (int field : {kTaxable2, kDue2}) got.push_back(shown(total, field));
        EXPECT_EQ(got, c.shown) << c.currency;
        // The columns are of the currency's decimals, so a copied or summed cell is too.
        for (int field : {kTaxable2, kDue2, kBalance2}) {
            TipoDefCampo def;
            ASSERT_TRUE(view.GetFieldDef(field, def));
            DecimalFormat format;
            def.GetDecimalFormat(format);
            EXPECT_EQ(format.decimals, std::stoi(c.decimals)) << c.currency << " " << field;
        }
        // File › File Html… of the currency-2 view writes each cell as it shows it.
        ColonnaList written;
        for (int field : {kTaxable2, kDue2}) {
            TipoColonna column;
            ASSERT_TRUE(view.GetColumn(field, column));
            written.InsertColumnAt(column, -1);
        }
        ConvertTabellaToHtml writer(written, Report().GetRows());
        writer.SetRowRange(0, 0);
        CStringA html;
        ASSERT_TRUE(writer.WriteRows(html));
        EXPECT_NE(std::string(html.CStr()).find(c.html), std::string::npos) << c.currency << "\n"
                                                                            << html.CStr();
    }
}
