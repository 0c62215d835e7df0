// The VAT summary: report kinds, totals, periods, codes and groups, the options dialog and
// command-server requests.
#include "accounting/riassuntoiva.h"

#include "base/dlgavvisamessaggi.h"
#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/accountinghelpers.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/servizicontdoppia.h"
#include "base/paramdde.h"
#include "support/accountingdocument.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/kelwinmgr.h"
#include "support/framedwindow.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/stileriga.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using conta::Row;

namespace {

// Columns of the report table. This one holds a total row's own key; it is empty on transaction
// rows and two spaces on separators.
constexpr int kGroup = 41;
// The key of the total that the row is summed into. It links the rows upwards: a transaction of
// S10 names S10, that total names _due_10, that one _due_, and _due_ names _tot_.
constexpr int kGr = 42;
constexpr int kRecover = 38;
constexpr int kDue = 39;
// Recoverable less due: 10.00 - 30.00 = -20.00 in the fixture's overall total.
constexpr int kBalance = 40;

// The double-entry kind as the summary sees it: accounts and a fixed second-currency rate.
class ContDoppiaDiProva : public ServiziContDoppia {
public:
    KDTabDati* GetAccountsTable() const override { return accounts; }
    const DatiBaseConta& GetBaseData() const override { return base; }
    void RefreshCurrency2Rate() override { ++refreshed; }
    // Doubles the amount, so that second-currency figures are easy to tell from basic ones: 100.00
    // gives 200.00. An empty amount stays empty instead of becoming 0.00.
    bool ConvertToCurrency2(const CStringA&, const CStringA& amount, const CStringA&,
                            CStringA& out) override {
        out.Clear();
        if (amount.HasText()) out.SetNumber(amount.ToLongDouble() * 2, DecimalFormat(2, true), false);
        return true;
    }
    // Null until a test sets it; Build attaches the double-entry services just when it is set.
    KDTabDati* accounts = nullptr;
    DatiBaseConta base;
    // Counts the requests for a new rate, so that a test can check that one report asks once.
    int refreshed = 0;
};

class VatSummary : public ::testing::Test {
protected:
    VatSummary() {
        transactions = conta::AddTransactions(d.doc);
        codes = conta::AddVatCodes(d.doc);
        report = conta::AddVatReport(d.doc);
        // In the codes table column 10 holds a group, 11 a code, 12 the description, 13 the group
        // a code belongs to, 15 the mark for VAT that is due, and 16 the percentage. S10B stands
        // before S10 on purpose, to show that the report keeps the table's order within a rate.
        for (auto r : {Row({{10, "P"}, {12, "Purchases"}}),
                       Row({{11, "V20"}, {12, "Goods 20"}, {13, "P"}, {16, "20"}}),
                       Row({{11, "S22"}, {12, "Sales 22"}, {15, "1"}, {16, "22"}}),
                       Row({{11, "S10B"}, {12, "Sales 10 b"}, {15, "1"}, {16, "10"}}),
                       Row({{11, "S10"}, {12, "Sales 10"}, {15, "1"}, {16, "10"}})})
            codes->GetRows().AddRow(r);
        Add("20050105", "V20", "120");  // taxable 100, VAT 20 recoverable
        Add("20050110", "S10", "110");  // 10 due
        Add("20050115", "S10B", "220"); // 20 due
        Add("20050120", "-V20", "60");  // a credit note: -10 recoverable
        Add("20050125", "", "5");        // no VAT
    }
    // The amount goes to column 52 and the code to 26. The VAT cells are worked out at once from
    // the codes as they are at this moment, so a later change to the codes doesn't reach rows
    // added before. The error is ignored, because some tests need a row with an unknown code.
    void Add(const char* date, const char* code, const char* amount) {
        TipoRiga row = Row({{10, date}, {26, code}, {52, amount}, {12, code}});
        int error = 0;
        ComputeRowVat(codes, row, amount, DecimalFormat(2, true), error);
        transactions->GetRows().AddRow(row);
    }
    bool Build(int kind, const char* text = "", const char* start = "", const char* end = "") {
        // The options are written into the kind's own data and stay there after the call; the ones
        // set here are replaced at each Build.
        DatiBaseConta& base = d.kind->base;
        base.TipoReport = kind;
        base.riassuntoIva.PeriodoDataInizio = start;
        base.riassuntoIva.PeriodoDataFine = end;
        // No sorting, so the transactions of a code stay in table order and the tests can name
        // them by row number.
        base.riassuntoIva.NcdCampoPerSort = 0;
        RiassuntoIva summary(&d.doc, base, text);
        // Without accounts the report is built as for a document that is not double-entry.
        if (contDoppia.accounts != nullptr) summary.SetContDoppia(&contDoppia);
        return summary.Build();
    }
    std::vector<std::string> Column(int field) const { return conta::ColumnOf(*report, field); }
    std::string Cell(int row, int field) const { return conta::Cell(*report, row, field); }
    // Finds the first row with this key in column 41, or gives -1. It can't be used for
    // transaction rows, whose key is empty.
    int RowOf(const char* group) const {
        for (int r = 0; r < report->RowCount(); ++r)
            if (Cell(r, kGroup) == group) return r;
        return -1;
    }

    ProgramStrings strings;
    // Both managers are declared before the document, so they are installed when it is made and
    // still there when it is destroyed.
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelWinMgr> winMgr;
    conta::Documento d;
    KDTabDati* transactions = nullptr;
    KDTabDati* codes = nullptr;
    KDTabDati* report = nullptr;
    ContDoppiaDiProva contDoppia;
};

}  // namespace

// Due codes come first and recoverable ones after them, ordered by rate within each part. S22 has
// no transactions and still gets its total and that of its rate. The transaction without a code
// appears nowhere.
TEST_F(VatSummary, TheCompleteReportGroupsCodesByRateThenDueAndRecoverable) {
    ASSERT_TRUE(Build(kVatReportComplete));
    // Transaction rows carry the code they are summed into, total rows their own key; codes
    // of one rate keep their order in the codes table.
    EXPECT_EQ(Column(kGroup),
              (std::vector<std::string>{"", "S10B", "", "S10", "_due_10", "  ", "S22", "_due_22",
                                        "  ", "_due_", "  ", "", "", "V20", "_rec_20", "  ",
                                        "_rec_", "  ", "_tot_", "  "}));
    EXPECT_EQ(Column(kGr),
              (std::vector<std::string>{"S10B", "_due_10", "S10", "_due_10", "_due_", "",
                                        "_due_22", "_due_", "", "_tot_", "", "V20", "V20",
                                        "_rec_20", "_rec_", "", "_tot_", "", "", ""}));
    // 20.00 from S10B and 10.00 from S10. A code without transactions has an empty total, not
    // 0.00, as S22 shows.
    EXPECT_EQ(Cell(RowOf("_due_10"), kDue), "30.00");  // two due codes share one rate
    EXPECT_EQ(Cell(RowOf("S22"), kDue), "");
    EXPECT_EQ(Cell(RowOf("_due_"), kDue), "30.00");
    // 20.00 from the purchase less 10.00 from the credit note.
    EXPECT_EQ(Cell(RowOf("V20"), kRecover), "10.00");
    EXPECT_EQ(Cell(RowOf("_rec_"), kRecover), "10.00");
    const int total = RowOf("_tot_");
    EXPECT_EQ(Cell(total, kRecover), "10.00");
    EXPECT_EQ(Cell(total, kDue), "30.00");
    EXPECT_EQ(Cell(total, kBalance), "-20.00");
    // Running balance of the transactions of one code.
    EXPECT_EQ(Cell(11, kBalance), "20.00");
    EXPECT_EQ(Cell(12, kBalance), "10.00");

    EXPECT_EQ(Cell(RowOf("_due_"), 12), "Total due:");
    EXPECT_EQ(Cell(RowOf("_rec_"), 12), "Total recoverable:");
    EXPECT_EQ(Cell(total, 12), "Overall total (Recoverable - Due):");
    EXPECT_EQ(Cell(RowOf("S10"), 12), "Total code:S10 Sales 10");
    EXPECT_EQ(Cell(RowOf("_due_10"), 12), "Percentage total:10%");
    for (int r = 0; r < report->RowCount(); ++r) {
        TipoRiga row;
        report->GetRow(r, row);
        EXPECT_EQ(row.GetProtection(), 1) << r;
        const std::string group = Cell(r, kGroup);
        // Separators have two spaces as their key and are styled like transactions, so a key that
        // is merely not empty doesn't make a total.
        const bool isTotal = !group.empty() && group != "  ";
        EXPECT_EQ(row.GetKind(), isTotal ? 2u : 0u) << r;
        // The due, recoverable and overall totals are set in a larger bold type; totals of a code
        // or of a rate are bold at the usual size.
        const bool large = group == "_due_" || group == "_rec_" || group == "_tot_";
        EXPECT_EQ(row.GetStyle(), !isTotal ? 0 : large ? MakeStyleNumber(120, true, false)
                                                       : BoldStyleNumber())
            << r;
    }
}

// A code named as its rate ("10"), whose row was worked out while it was recoverable and which
// is due now: the row is summed in the recoverable pass, in a block of the code's own that no
// rate's total takes. 110.00 at 10 % is 100.00 and 10.00 recoverable; with V20's 20.00 and
// -10.00 the recoverable VAT is 20.00.
TEST_F(VatSummary, ACodeNamedAsItsRateHasItsOwnBlockInTheOtherPass) {
    codes->GetRows().AddRow(Row({{11, "10"}, {12, "Ten"}, {16, "10"}}));
    // The row was added straight to the list of rows, so the key index must be brought up to date
    // before the code is looked up by its key.
    codes->UpdateKeyIndex(true);
    Add("20050130", "10", "110");
    int ten = -1;
    ASSERT_TRUE(codes->FindRowByKey(11, "10", ten));
    // The mark is set after the transaction was worked out. The transaction therefore still holds
    // recoverable VAT, while its code now says due.
    codes->GetRows().SetCellText(ten, 15, "1");
    ASSERT_TRUE(Build(kVatReportComplete));
    // The code "10" has a key built like that of its rate's total, so its block gets an "@" at the
    // end. Without that, the two rows would share the key _rec_10.
    const int block = RowOf("_rec_10@");
    ASSERT_GE(block, 0);
    EXPECT_EQ(Cell(block, kGr), "_rec_10");
    EXPECT_EQ(Cell(block, kRecover), "10.00");
    // V20 is the other source with recoverable VAT, but at 20 %, so the 10 % total has the 10.00
    // of this block alone.
    EXPECT_EQ(Cell(RowOf("_rec_10"), kRecover), "10.00");
    EXPECT_EQ(Cell(RowOf("_rec_"), kRecover), "20.00");
    EXPECT_EQ(Cell(RowOf("_tot_"), kRecover), "20.00");
    EXPECT_EQ(Cell(RowOf("_tot_"), kDue), "30.00");
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(VatSummary, ACodeWithMinusReportsNegativeAmountsUnderTheCodeWithoutIt) {
    ASSERT_TRUE(Build(kVatReportComplete));
    // The credit note follows the purchase in V20's block. The transaction has the code "-V20" and
    // 60 gross at 20 %, which is 50.00 taxable and 10.00 VAT, both with the sign turned.
    const int credit = 12;
    ASSERT_EQ(Cell(credit, 10), "20050120");
    EXPECT_EQ(Cell(credit, kGr), "V20");
    EXPECT_EQ(Cell(credit, 25), "-50.00");
    EXPECT_EQ(Cell(credit, 30), "-10.00");
    EXPECT_EQ(Cell(credit, kRecover), "-10.00");
    TipoRiga row;
    report->GetRow(credit, row);
    // The report row remembers the transaction it came from, counted from 0: the credit note is
    // the fourth one.
    EXPECT_EQ(row.GetOriginalRow(), 3);
}

TEST_F(VatSummary, TotalsOnlyKeepsTheGroupRowsAndSeparators) {
    ASSERT_TRUE(Build(kVatReportTotals));
    // The complete report has 20 rows; without its four transactions 16 are left. The totals must
    // still be those of the transactions that are not shown.
    EXPECT_EQ(report->RowCount(), 16);
    for (int r = 0; r < report->RowCount(); ++r) EXPECT_NE(Cell(r, kGroup), "") << r;
    EXPECT_EQ(Cell(RowOf("_tot_"), kBalance), "-20.00");
}

// The blocks follow the order of the list and not that of the codes table. The empty row stands
// between blocks and not after the last, and an empty list gives an empty report that still counts
// as built.
TEST_F(VatSummary, SpecifiedCodesGiveOneBlockEachWithAnEmptyRowBetween) {
    struct Caso {
        const char* text;
        std::vector<std::string> groups;
    };
    const Caso casi[] = {
        {"S10;V20", {"", "S10", "", "", "", "V20"}},
        {"S10", {"", "S10"}},
        {"", {}},
    };
    for (const Caso& c : casi) {
        ASSERT_TRUE(Build(kVatReportCodes, c.text)) << c.text;
        EXPECT_EQ(Column(kGroup), c.groups) << c.text;
    }
    ASSERT_TRUE(Build(kVatReportCodes, "S10;V20"));
    EXPECT_EQ(Cell(2, 10), "");  // the empty row between the blocks
    // Rows 3 and 4 are V20's transactions and row 5 is their total.
    EXPECT_EQ(Cell(5, kRecover), "10.00");
    EXPECT_EQ(Cell(5, 12), "Total code:V20 Goods 20");
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(VatSummary, AnUnknownListedCodeIsReportedOnTheCodesAndStillGetsItsBlock) {
    ScriptedUi ui;
    // The answer to the message dialog is set before Build, which opens that dialog while it runs.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    ASSERT_TRUE(Build(kVatReportCodes, "ZZ"));
    EXPECT_EQ(Column(kGroup), (std::vector<std::string>{"ZZ"}));
    EXPECT_EQ(Cell(0, 12), "Total code:ZZ ");
    ASSERT_EQ(msgMgr->GetMessageCount(), 1);
    EXPECT_EQ(msgMgr->GetMessage(0)->unit, codes);
    // The code comes from the request and no row holds it, so the message points at the codes
    // table without a row.
    EXPECT_EQ(msgMgr->GetMessage(0)->pos.GetRow(), -1);
}

TEST_F(VatSummary, GroupsCollectTheTransactionsOfTheirCodes) {
    ASSERT_TRUE(Build(kVatReportGroups, "P"));
    // V20 names P as its group, so the purchase and the credit note are listed and then summed
    // under the group's own key.
    EXPECT_EQ(Column(kGroup), (std::vector<std::string>{"", "", "P"}));
    EXPECT_EQ(Cell(2, 12), "Total group:P Purchases");
    EXPECT_EQ(Cell(2, kRecover), "10.00");
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
    // A group the codes lack is told at the codes, as a code they lack is.
    ScriptedUi ui;
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    ASSERT_TRUE(Build(kVatReportGroups, "Q"));
    ASSERT_EQ(msgMgr->GetMessageCount(), 1);
    EXPECT_STREQ(msgMgr->GetMessage(0)->text.CStr(), "\"Q\" Group not found");
    EXPECT_EQ(msgMgr->GetMessage(0)->unit, codes);
}

TEST_F(VatSummary, ThePeriodIncludesItsBoundaryDates) {
    // The first and last day are dates of transactions, and both appear. The purchase of 5
    // January, which has the code V20 as well, falls outside.
    ASSERT_TRUE(Build(kVatReportCodes, "S10;S10B;V20", "20050110", "20050120"));
    EXPECT_EQ(Column(10), (std::vector<std::string>{"20050110", "", "", "20050115", "", "",
                                                    "20050120", ""}));
}

TEST_F(VatSummary, AnUnknownCodeOnARowIsReportedThereAndLeftOut) {
    Add("20050130", "QQ", "10");
    ScriptedUi ui;
    // Two answers, because two messages are expected: one for the unknown code in the list and one
    // for the transaction that uses it.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    ASSERT_TRUE(Build(kVatReportCodes, "QQ"));
    EXPECT_EQ(Column(10), (std::vector<std::string>{""}));  // only the total row
    ASSERT_EQ(msgMgr->GetMessageCount(), 2);
    const TipoMessaggio* onRow = msgMgr->GetMessage(1);
    EXPECT_EQ(onRow->unit, transactions);
    // Row 5, counted from 0, is the one added after the fixture's five. The message is about the
    // row and names no column.
    EXPECT_EQ(onRow->pos.GetRow(), 5);
    EXPECT_EQ(onRow->pos.GetColumn(), -1);
}

TEST_F(VatSummary, RowsInErrorAddNothingUp) {
    // Column 23 marks a row as being in error. The purchase is still listed, but its amounts are
    // left blank and the total has just the credit note's -10.00.
    transactions->GetRows().SetCellText(0, 23, "1");
    ASSERT_TRUE(Build(kVatReportCodes, "V20"));
    EXPECT_EQ(Cell(0, 25), "");
    EXPECT_EQ(Cell(2, kRecover), "-10.00");
}

TEST_F(VatSummary, NeedsItsThreeTables) {
    // Removes the report table. With nowhere to write, Build answers false.
    d.doc.DeleteDataUnits(111);
    EXPECT_FALSE(Build(kVatReportComplete));
}

TEST_F(VatSummary, DoubleEntryGivesVatNumbersAndSecondCurrencyAmounts) {
    KDTabDati* accounts = conta::AddAccounts(d.doc);
    // The VAT number in column 40 is found by the account key. The transaction writes "-C1" and
    // the accounts table ";C1", so the sign before the name is not part of the match; the other
    // transaction finds 4000 through its account column.
    accounts->GetRows().AddRow(Row({{11, ";C1"}, {40, "IT-C1"}}));
    accounts->GetRows().AddRow(Row({{11, "4000"}, {40, "IT-4000"}}));
    transactions->GetRows().SetCellText(0, 22, "-C1");
    transactions->GetRows().SetCellText(3, 51, "4000");
    contDoppia.accounts = accounts;
    contDoppia.base.conDivise = 1;
    contDoppia.base.formatoDivisa2.decimals = 2;  // as its conversion rounds
    // The second-currency balance is written to a column that the fixture's report doesn't show,
    // so it is added here.
    report->GetColumnList().InsertColumnAt(conta::Column({"CUR2_BAL", 46, conta::A}), -1);
    ASSERT_TRUE(Build(kVatReportCodes, "V20"));
    EXPECT_EQ(contDoppia.refreshed, 1);
    EXPECT_EQ(Cell(0, 33), "IT-C1");
    EXPECT_EQ(Cell(1, 33), "IT-4000");
    // The test services double each amount: 100.00 taxable gives 200.00, 20.00 VAT gives 40.00,
    // and the balance of 10.00 after the credit note gives 20.00.
    EXPECT_EQ(Cell(0, 43), "200.00");
    EXPECT_EQ(Cell(0, 44), "40.00");
    EXPECT_EQ(Cell(1, 46), "20.00");
}

namespace {

// Adds what Run and RunDde need besides the tables: a registered window as the document's main
// one, and a host that plays scripted dialogs. Build alone does without them.
class VatSummaryRun : public VatSummary {
protected:
    VatSummaryRun() {
        winMgr->AddWindow(&window);
        d.doc.SetMainWindow(&window);
    }
    // The manager must let go of the window before the member is destroyed, or it would keep a
    // pointer to a window that is gone.
    ~VatSummaryRun() override { winMgr->RemoveWindow(&window); }
    pl::HeadlessWinHost host;
    ScriptedUi ui;
    FramedWindow window{&d.doc};
};

}  // namespace

TEST_F(VatSummaryRun, RequestsShowTheViewsTheOtherWayRound) {
    struct Caso {
        const char* request;
        int view;
        int sortField;
    };
    // The fields after the document are start, end, view, sort column and codes. View 0 is
    // answered by view 5, while 1 and 2 both give view 1. An empty sort column gives 10,
    // "vat_code" finds column 26 in spite of its small letters, and an unknown name gives 0.
    const Caso casi[] = {
        {"ACC_VATREPORT;doc;;;0;;", 5, 10},
        {"ACC_VATREPORT;doc;20050101;20050131;1;vat_code;", 1, 26},
        {"ACC_VATREPORT;doc;;;2;nosuch;S10", 1, 0},
    };
    for (const Caso& c : casi) {
        ParamDDE request{CStringA(c.request)};
        RiassuntoIva summary(&d.doc, d.kind->base, "");
        ASSERT_TRUE(summary.RunDde(request)) << c.request;
        ASSERT_FALSE(window.shown.empty());
        EXPECT_EQ(window.shown.back().tableId, 111);
        EXPECT_EQ(window.shown.back().viewId, c.view) << c.request;
        // The summary works on its own copy of the options, so the choices made are read from the
        // summary and not from the kind's data.
        EXPECT_EQ(summary.GetBaseData().riassuntoIva.NcdCampoPerSort, c.sortField) << c.request;
    }
    EXPECT_EQ(d.kind->base.TipoReport, 0);  // the caller's options stay as they were
}

TEST_F(VatSummaryRun, TheDialogStaysOpenOnABadDateAndAllTakesTheWholePeriod) {
    std::string allCaption;
    // This runs inside Run, while the dialog is open. The script and the answer to the message box
    // must both be set before that call.
    ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [&](pl::TDialog& dlg) {
        allCaption = dlg.GetDlgItemText(DlgCalcolaIva::kRadioAll);
        EXPECT_EQ(dlg.IsDlgButtonChecked(DlgCalcolaIva::kRadioAll), pl::BST_CHECKED);
        dlg.Press(DlgCalcolaIva::kRadioPeriod);
        // A day and a month that don't exist: pressing a report button must bring one message,
        // keep the dialog open and leave the text as typed for correction.
        dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText("99.99.2005");
        dlg.Press(DlgCalcolaIva::kButtonTotals);
        EXPECT_FALSE(dlg.HasEnded());
        EXPECT_EQ(dlg.GetDlgItemText(DlgCalcolaIva::kStartDate), "99.99.2005");
        dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText("");
        dlg.Press(DlgCalcolaIva::kRadioAll);
        // Typed in small letters and stored as "S10".
        dlg.GetControl(DlgCalcolaIva::kCodeText)->UserSetText("s10");
        dlg.GetControl(DlgCalcolaIva::kSortColumn)->UserSelect(0);
        dlg.Press(DlgCalcolaIva::kButtonTotals);
    });
    ui.host.AnswerMessageBox(pl::IDOK);
    RiassuntoIva summary(&d.doc, d.kind->base, "");
    ASSERT_TRUE(summary.Run());
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "\"99.99.2005\" Invalid date ");
    // The whole period goes from the first to the last transaction date. The last one, 25 January,
    // is that of the row without a code, so dates count even where there is no VAT.
    EXPECT_EQ(allCaption, std::string("&All ") + FormatPeriod("20050105", "20050125").CStr());
    const DatiBaseConta& base = summary.GetBaseData();
    EXPECT_EQ(base.TipoReport, kVatReportTotals);
    EXPECT_STREQ(base.SingoloText.CStr(), "S10");
    EXPECT_EQ(base.riassuntoIva.SoloPeriodo, 0);
    EXPECT_EQ(base.riassuntoIva.NcdCampoPerSort, 0);  // the empty first choice
    EXPECT_STREQ(base.riassuntoIva.PeriodoDataInizio.CStr(), "20050105");
    EXPECT_STREQ(base.riassuntoIva.PeriodoDataFine.CStr(), "20050125");
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].viewId, 5);
}

// A period that ends before it starts holds no day: refused at the End field as an invalid date
// is, the dialog kept open as typed; the same day at both ends is a period.
TEST_F(VatSummaryRun, APeriodThatEndsBeforeItStartsIsRefusedAtTheEndField) {
    bool stayedOpen = false;
    std::string endKept;
    ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [&](pl::TDialog& dlg) {
        dlg.Press(DlgCalcolaIva::kRadioPeriod);
        dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText("20.1.2005");
        dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText("10.1.2005");
        dlg.Press(DlgCalcolaIva::kButtonComplete);
        // Kept in a variable and checked after Run, since the dialog no longer exists by then.
        stayedOpen = !dlg.HasEnded();
        endKept = dlg.GetDlgItemText(DlgCalcolaIva::kEndDate);
        dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText("20.1.2005");
        dlg.Press(DlgCalcolaIva::kButtonComplete);
    });
    ui.host.AnswerMessageBox(pl::IDOK);
    RiassuntoIva summary(&d.doc, d.kind->base, "");
    ASSERT_TRUE(summary.Run());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(endKept, "10.1.2005");
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    // The message names the field at fault by its label, since the date typed is valid by itself.
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "End date (inclusive): Invalid date ");
    EXPECT_STREQ(summary.GetBaseData().riassuntoIva.PeriodoDataFine.CStr(), "20050120");
    // The one transaction of that day, recoverable 10.00 (a credit note of V20).
    EXPECT_EQ(Cell(RowOf("_tot_"), kRecover), "-10.00");
}

TEST_F(VatSummaryRun, ThePeriodTypedIsKeptAndTheSortColumnChosen) {
    // The sort column from the earlier options must be the one selected when the dialog opens,
    // shown by the name of the column.
    d.kind->base.riassuntoIva.NcdCampoPerSort = 26;
    std::string selected;
    ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [&](pl::TDialog& dlg) {
        pl::TControl* combo = dlg.GetControl(DlgCalcolaIva::kSortColumn);
        selected = combo->GetString(combo->GetSelIndex());
        dlg.Press(DlgCalcolaIva::kRadioPeriod);
        dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText("10.1.2005");
        dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText("20.1.2005");
        dlg.Press(DlgCalcolaIva::kButtonComplete);
    });
    RiassuntoIva summary(&d.doc, d.kind->base, "");
    ASSERT_TRUE(summary.Run());
    const DatiBaseConta& base = summary.GetBaseData();
    EXPECT_EQ(selected, "VAT_CODE");
    EXPECT_EQ(base.riassuntoIva.NcdCampoPerSort, 26);
    // Choosing a period is stored along with its dates, which are typed as day, month and year and
    // kept as year, month and day.
    EXPECT_EQ(base.riassuntoIva.SoloPeriodo, 1);
    EXPECT_STREQ(base.riassuntoIva.PeriodoDataInizio.CStr(), "20050110");
    EXPECT_STREQ(base.riassuntoIva.PeriodoDataFine.CStr(), "20050120");
    EXPECT_EQ(window.shown.back().viewId, 1);
}

// A credit note of a due code holds its VAT with the sign opposite to the code's other rows,
// and the report shows every row's VAT as the transaction holds it: each total is then the VAT
// of its rows.
TEST_F(VatSummaryRun, EachVatAmountTotalIsTheVatOfItsRows) {
    // Codes and transactions are both replaced, and the codes must come first, as adding a
    // transaction works out its VAT from them.
    codes->GetRows().RemoveAll();
    transactions->GetRows().RemoveAll();
    // With "1" in column 18 the amount is taken as net: 100.00 at 20 % gives 20.00 VAT, whereas
    // the fixture's codes take the VAT out of the gross amount.
    codes->GetRows().AddRow(Row({{11, "V20"}, {12, "Sales 20"}, {15, "1"}, {16, "20"}, {18, "1"}}));
    codes->GetRows().AddRow(Row({{11, "P8"}, {12, "Goods 8"}, {16, "8"}, {18, "1"}}));
    Add("20260105", "V20", "100.00");
    Add("20260106", "-V20", "50.00");
    Add("20260107", "V20", "0.05");
    Add("20260108", "P8", "83.50");
    Add("20260109", "-P8", "10.00");
    ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId,
                         [](pl::TDialog& dlg) { dlg.Press(DlgCalcolaIva::kButtonComplete); });
    RiassuntoIva summary(&d.doc, d.kind->base, "");
    ASSERT_TRUE(summary.Run());
    constexpr int kVat = 30;
    // The rows of each code, in table order, then its totals.
    std::vector<std::string> vat;
    // Transactions have a date in column 10 and total rows have none, so this picks out the
    // transactions.
    for (int r = 0; r < report->RowCount(); ++r)
        if (Cell(r, 10) != "") vat.push_back(Cell(r, 26) + " " + Cell(r, kVat));
    EXPECT_EQ(vat, (std::vector<std::string>{"V20 -20.00", "-V20 10.00", "V20 -0.01", "P8 6.68",
                                             "-P8 -0.80"}));
    // -20.00 + 10.00 - 0.01 = -10.01; the purchases give 6.68 - 0.80 = 5.88. The totals above them
    // carry these sums on, and -10.01 + 5.88 = -4.13.
    EXPECT_EQ(Cell(RowOf("V20"), kVat), "-10.01");
    EXPECT_EQ(Cell(RowOf("_due_20"), kVat), "-10.01");
    EXPECT_EQ(Cell(RowOf("_due_"), kVat), "-10.01");
    EXPECT_EQ(Cell(RowOf("P8"), kVat), "5.88");
    EXPECT_EQ(Cell(RowOf("_rec_"), kVat), "5.88");
    const int total = RowOf("_tot_");
    EXPECT_EQ(Cell(total, kVat), "-4.13");
    // The due and recoverable columns keep their own sign: what is owed, what is claimed.
    EXPECT_EQ(Cell(RowOf("V20"), kDue), "10.01");
    // 5.88 recoverable less 10.01 due, which must agree with the sum of the VAT column.
    EXPECT_EQ(Cell(total, kBalance), "-4.13");
}

TEST_F(VatSummaryRun, ACancelledDialogOrNoWindowBuildsNothing) {
    ui.host.PressInDialog(DlgCalcolaIva::kTemplateId, pl::IDCANCEL);
    RiassuntoIva summary(&d.doc, d.kind->base, "");
    EXPECT_FALSE(summary.Run());
    // Cancelling must leave the report table untouched.
    EXPECT_EQ(report->RowCount(), 0);
    // With no window registered for the document, neither the dialog nor a request can show the
    // report, and both answer false.
    winMgr->RemoveWindow(&window);
    RiassuntoIva without(&d.doc, d.kind->base, "");
    EXPECT_FALSE(without.Run());
    ParamDDE request{CStringA("ACC_VATREPORT;doc")};
    EXPECT_FALSE(without.RunDde(request));
}

TEST(VatSummaryTables, TheSharedVatTablesTakeTheReport) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelWinMgr> winMgr;
    conta::Documento d;
    KDTabDati* transactions = conta::AddTransactions(d.doc);
    // Uses the program's own functions to create the tables and columns, where the other tests use
    // the simpler tables of the test support.
    std::unique_ptr<KDTabDati> codes = CreateVatCodesTable(d.doc);
    codes->GetRows().AddRow(Row({{11, "S10"}, {12, "Sales"}, {15, "1"}, {16, "10"}}));
    codes->GetRows().AddRow(Row({{11, "P10"}, {12, "Purchases"}, {16, "10"}}));
    ColonnaList columns = AddVatColumns(0, DecimalFormat(2, true));
    AddVatReportColumns(0, columns, DecimalFormat(2, true), d.kind->base);
    std::unique_ptr<KDTabDati> report = CreateVatReportTable(d.doc, columns, d.kind->base);
    for (auto [code, amount] : {std::pair{"S10", "110"}, std::pair{"P10", "55"}}) {
        TipoRiga row = Row({{10, "20050101"}, {26, code}, {52, amount}});
        int error = 0;
        ASSERT_TRUE(ComputeRowVat(codes.get(), row, amount, DecimalFormat(2, true), error));
        transactions->GetRows().AddRow(row);
    }
    // The document takes over both tables through release, so a plain pointer is kept to read the
    // report afterwards.
    KDTabDati* reportTable = report.get();
    d.doc.AddDataUnit(codes.release());
    d.doc.AddDataUnit(report.release());
    RiassuntoIva summary(&d.doc, d.kind->base, "");
    ASSERT_TRUE(summary.Build());
    int total = -1;
    ASSERT_TRUE(reportTable->FindRowByKey(41, "_tot_", total));
    // 55 gross at 10 % holds 5.00 recoverable and 110 holds 10.00 due, which leaves a balance of
    // -5.00.
    EXPECT_EQ(conta::Cell(*reportTable, total, 38), "5.00");
    EXPECT_EQ(conta::Cell(*reportTable, total, 39), "10.00");
    EXPECT_EQ(conta::Cell(*reportTable, total, 40), "-5.00");
}
