// The VAT tie over books built at random: whatever the codes (due and recoverable, gross and
// net, entered twice), the credit notes, the exempt shares, the locked rows whose code changed
// flag after the lock and the rows that were not registered, the VAT report's due and
// recoverable are the sums of the VAT the rows hold, in the complete report and in its totals.
#include "doubleentry/contdoppiabase.h"

#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/dlgcalcolaiva.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelaction.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCmLock = 5000;
constexpr int kCmVatReport = 5004;
constexpr int kSeeds = 24;

// Transactions.
constexpr int kDate = 10, kVatCode = 26, kVatPosted = 32, kVatIsDue = 36, kNotRegistered = 23;
// The report.
constexpr int kRecover = 38, kDue = 39, kGroup = 41;

long long Cents(const std::string& text) {
    return text.empty() ? 0 : std::llround(std::stold(text) * 100);
}

struct Sums {
    long long due = 0;
    long long recoverable = 0;
};

class VatTie : public ::testing::Test {
protected:
    ~VatTie() override {
        if (window != nullptr) winMgr->RemoveWindow(window.get());
    }
    void Build(unsigned seed) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        if (window != nullptr) winMgr->RemoveWindow(window.get());
        ResetSettings();
        ledger = std::make_unique<DoubleEntryLedger>(seed % 2 == 0 ? 110 : 130);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());

        RigaList& codes = ledger->kind->GetVatCodesTable()->GetRows();
        codes.RemoveAll();
        codes.AddRow(DoubleEntryLedger::Row({{10, "GS"}, {12, "Sales"}}));
        codes.AddRow(DoubleEntryLedger::Row({{10, "GP"}, {12, "Purchases"}}));
        static const char* const kRates[] = {"0", "2.5", "7.7", "8", "20"};
        m_codes.clear();
        const int count = 3 + pick(4);
        for (int i = 0; i < count; ++i) {
            const bool due = pick(2) == 0;
            const int kind = pick(3);  // 0 gross, 1 net, 2 a percentage of the gross amount
            std::string code = std::string(due ? "V" : "R") + std::to_string(i);
            TipoRiga row = DoubleEntryLedger::Row(
                {{11, code.c_str()}, {13, due ? "GS" : "GP"}, {16, kRates[pick(5)]}, {17, "2100"}});
            if (due) row.SetFieldText(15, "1");
            if (kind == 1) row.SetFieldText(18, "1");
            if (kind == 2) row.SetFieldText(19, "1");
            codes.AddRow(row);
            m_codes.push_back(code);
        }
        // A code entered again further down, with other values.
        if (pick(2) == 0) {
            codes.AddRow(DoubleEntryLedger::Row(
                {{11, m_codes[0].c_str()}, {15, "1"}, {16, "3.3"}, {17, "2100"}}));
        }
        ledger->kind->GetVatCodesTable()->UpdateKeyIndex(true);

        const int rows = 15 + pick(20);
        for (int i = 0; i < rows; ++i) AddRandomRow(pick, "");
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);  // the recheck turns the warning box back on

        // Locked to a day of the year; then rows that are not registered (no date, or dated on
        // or before the lock) and rows after it, and a code used by locked rows changes its flag.
        const int month = 1 + pick(11);
        const int day = 1 + pick(28);
        char lock[32];
        std::snprintf(lock, sizeof lock, "%02d.%02d.2025", day, month);
        ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [lock](pl::TDialog& d) {
            d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText(lock);
            d.Press(pl::IDOK);
        });
        Command(kCmLock);
        msgMgr->SetShowDialogs(false);
        char early[32];
        std::snprintf(early, sizeof early, "2025%02d%02d", month, day);
        for (int i = 0; i < 8; ++i) AddRandomRow(pick, i < 2 ? "none" : i < 4 ? early : "");
        KDTabDati& codesTable = *ledger->kind->GetVatCodesTable();
        const int flipped = 2 + pick(static_cast<int>(m_codes.size()));
        CStringA due;
        codesTable.GetCellText(flipped, 15, due);
        ASSERT_TRUE(ledger->Commit(codesTable, flipped, 15, due.HasText() ? "" : "1"));
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
    }

    // A transaction of the year, or of the date given ("none": no date).
    template <class Pick>
    void AddRandomRow(Pick& pick, const char* date) {
        static const char* const kAccounts[] = {"1000", "1100", "2000", "3000", "4000", "4200"};
        char day[32];
        std::snprintf(day, sizeof day, "2025%02d%02d", 1 + pick(12), 1 + pick(28));
        if (std::string(date) == "none")
            day[0] = '\0';
        else if (*date != '\0')
            std::snprintf(day, sizeof day, "%s", date);
        char amount[32];
        std::snprintf(amount, sizeof amount, "%d.%02d", 1 + pick(3000), pick(100));
        std::string code;
        if (pick(5) != 0)
            code = (pick(6) == 0 ? "-" : "") +
                   m_codes[static_cast<size_t>(pick(static_cast<int>(m_codes.size())))];
        const int debit = pick(6);
        const int credit = (debit + 1 + pick(5)) % 6;
        DoubleEntryLedger::Cells cells = {{kDate, day},
                                          {12, "Row"},
                                          {50, kAccounts[debit]},
                                          {51, kAccounts[credit]},
                                          {52, amount}};
        if (!code.empty()) cells.push_back({kVatCode, code.c_str()});
        if (pick(6) == 0) cells.push_back({31, "50"});  // exempt share
        ledger->AddStoredTransaction(cells);
    }

    void Command(int id) {
        KindCommand command;
        command.id = id;
        ASSERT_TRUE(ledger->kind->Find(command)) << id;
        command.handler();
    }

    // What the rows hold: each registered row's VAT, as owed or claimed by its own flag.
    Sums RowSums() const {
        Sums sums;
        const KDTabDati& t = ledger->Transactions();
        for (int r = 0; r < t.RowCount(); ++r) {
            const std::string code = DoubleEntryLedger::Cell(t, r, kVatCode);
            if (code.empty() || DoubleEntryLedger::Cell(t, r, kDate).empty() ||
                !DoubleEntryLedger::Cell(t, r, kNotRegistered).empty())
                continue;
            long long vat = std::llabs(Cents(DoubleEntryLedger::Cell(t, r, kVatPosted)));
            if (code[0] == '-') vat = -vat;
            (DoubleEntryLedger::Cell(t, r, kVatIsDue).empty() ? sums.recoverable : sums.due) += vat;
        }
        return sums;
    }

    Sums ReportSums(int button) {
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId,
                             [button](pl::TDialog& dlg) { dlg.Press(button); });
        Command(kCmVatReport);
        const KDTabDati& report = *ledger->doc.FindTable(111);
        Sums sums;
        for (int r = 0; r < report.RowCount(); ++r)
            if (DoubleEntryLedger::Cell(report, r, kGroup) == "_tot_") {
                sums.due = Cents(DoubleEntryLedger::Cell(report, r, kDue));
                sums.recoverable = Cents(DoubleEntryLedger::Cell(report, r, kRecover));
            }
        return sums;
    }

    ScopedSettings freshSettings;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ScriptedUi ui;
    std::unique_ptr<DoubleEntryLedger> ledger;
    std::unique_ptr<RecordingWindow> window;
    std::vector<std::string> m_codes;
};

}  // namespace

TEST_F(VatTie, TheSummarysDueAndRecoverableAreTheSumsOfTheRowsVat) {
    int lockedRows = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build(seed);
        if (HasFatalFailure()) return;
        const Sums rows = RowSums();
        for (int button : {DlgCalcolaIva::kButtonComplete, DlgCalcolaIva::kButtonTotals}) {
            const Sums report = ReportSums(button);
            EXPECT_EQ(report.due, rows.due) << button;
            EXPECT_EQ(report.recoverable, rows.recoverable) << button;
        }
        // The report's commands show their messages in the warning box; no other question.
        for (const std::string& asked : ui.host.TakeUnexpected()) EXPECT_EQ(asked, "dialog 4015");
        const KDTabDati& t = ledger->Transactions();
        for (int r = 0; r < t.RowCount(); ++r) {
            TipoRiga row;
            t.GetRow(r, row);
            lockedRows += row.GetProtection() == 2;
        }
    }
    EXPECT_GT(lockedRows, 0);  // the books hold locked rows, or the tie says nothing of them
}
