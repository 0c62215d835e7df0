// The VAT tie over books built at random: whatever the codes (due and recoverable, gross and
// net and of a share of the gross, entered twice), the credit notes, the shares that are not
// deductible and the cost coverage, the locked rows whose code changed flag after the lock
// and the rows that were not registered, each row holds the VAT worked out here from its
// amount and its code, and the VAT report, complete, of its totals and of lists of codes and
// groups, of the year and of dated periods, through the dialog and through a request, gives
// each code, each group and the whole its rows' VAT.
#include "doubleentry/contdoppiabase.h"

#include "accounting/accountingcolumns.h"
#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/dlgcalcolaiva.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/paramdde.h"
#include "documents/kelaction.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/handfigures.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using hand::Cents;
using hand::CentsOf;

constexpr int kCmLock = 5000;
constexpr int kCmVatReport = 5004;
constexpr int kSeeds = 12;

// Transactions.
constexpr int kDate = 10, kVatCode = 26, kVatCoverage = 28, kVatExempt = 31;
constexpr int kDebitPosting = 53, kCreditPosting = 54;

struct Period {
    std::string name, start, end;
};

// A transaction as the test typed it, and the code as it stood when the row's VAT was
// worked out: a locked row keeps what it was locked with.
struct Entry {
    std::string date, code, exempt, coverage;
    Cents amount = 0;
    bool locked = false;
    hand::Code asComputed;
};

// A report block's figures.
struct Sums {
    Cents taxable = 0, recoverable = 0, due = 0;
    bool operator==(const Sums&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sums& s) {
    return out << "{taxable " << s.taxable << ", recoverable " << s.recoverable << ", due " << s.due
               << "}";
}

// A date as the user types it into a dialog.
std::string Typed(const std::string& date) {
    return date.substr(6, 2) + "." + date.substr(4, 2) + "." + date.substr(0, 4);
}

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
        static const int kKinds[] = {110, 130, 150};
        ledger = std::make_unique<DoubleEntryLedger>(kKinds[seed % 3]);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
        m_entries.clear();

        RigaList& codes = ledger->kind->GetVatCodesTable()->GetRows();
        codes.RemoveAll();
        codes.AddRow(DoubleEntryLedger::Row({{10, "GS"}, {12, "Sales"}}));
        codes.AddRow(DoubleEntryLedger::Row({{10, "GP"}, {12, "Purchases"}}));
        static const char* const kRates[] = {"0", "2.5", "7.7", "8", "20"};
        m_codes.clear();
        const int count = 3 + pick(4);
        for (int i = 0; i < count; ++i) {
            hand::Code code;
            code.due = pick(2) == 0;
            const int kind = pick(3);  // 0 gross, 1 net, 2 a percentage of the gross amount
            code.code = std::string(code.due ? "V" : "R") + std::to_string(i);
            code.gr = code.due ? "GS" : "GP";
            code.rate = kRates[pick(5)];
            code.net = kind == 1;
            code.ofGross = kind == 2;
            code.account = "2100";
            TipoRiga row = DoubleEntryLedger::Row({{11, code.code.c_str()},
                                                   {13, code.gr.c_str()},
                                                   {16, code.rate.c_str()},
                                                   {17, "2100"}});
            if (code.due) row.SetFieldText(15, "1");
            if (code.net) row.SetFieldText(18, "1");
            if (code.ofGross) row.SetFieldText(19, "1");
            codes.AddRow(row);
            m_codes.push_back(code);
        }
        // A code entered again further down, with other values: the first one counts.
        if (pick(2) == 0) {
            codes.AddRow(DoubleEntryLedger::Row(
                {{11, m_codes[0].code.c_str()}, {15, "1"}, {16, "3.3"}, {17, "2100"}}));
        }
        ledger->kind->GetVatCodesTable()->UpdateKeyIndex(true);

        const int rows = 15 + pick(20);
        for (int i = 0; i < rows; ++i) AddRandomRow(pick, "");
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);  // the recheck turns the warning box back on

        // Locked to a day of the year; then rows that are not registered (no date, or dated on
        // or before the lock) and rows after it, one on the day after the lock, and a code
        // used by locked rows changes its flag.
        const int month = 1 + pick(11);
        const int day = 1 + pick(27);
        char lock[32];
        std::snprintf(lock, sizeof lock, "2025%02d%02d", month, day);
        m_lockDate = lock;
        ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [this](pl::TDialog& d) {
            d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText(Typed(m_lockDate));
            d.Press(pl::IDOK);
        });
        Command(kCmLock);
        msgMgr->SetShowDialogs(false);
        for (Entry& e : m_entries) e.locked = !e.date.empty() && e.date <= m_lockDate;
        char next[32];
        std::snprintf(next, sizeof next, "2025%02d%02d", month, day + 1);
        m_dayAfterLock = next;
        char first[32];
        std::snprintf(first, sizeof first, "2025%02d01", 1 + pick(12));
        m_month = first;
        for (int i = 0; i < 10; ++i)
            AddRandomRow(pick, i < 2   ? "none"
                               : i < 4 ? m_lockDate.c_str()
                               : i < 6 ? m_dayAfterLock.c_str()
                               : i < 8 ? m_month.c_str()
                                       : "");
        KDTabDati& codesTable = *ledger->kind->GetVatCodesTable();
        const int flipped = pick(static_cast<int>(m_codes.size()));
        ASSERT_TRUE(ledger->Commit(codesTable, 2 + flipped, 15, m_codes[flipped].due ? "" : "1"));
        m_codes[static_cast<size_t>(flipped)].due = !m_codes[static_cast<size_t>(flipped)].due;
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        // The rechecks say what they find in the warning box; nothing else asks.
        for (const std::string& asked : ui.host.TakeUnexpected()) EXPECT_EQ(asked, "dialog 4015");
        // What each row's VAT was worked out with: the codes as they stand now, but for the
        // rows locked before the flag changed.
        std::vector<hand::Code> before = m_codes;
        before[static_cast<size_t>(flipped)].due = !before[static_cast<size_t>(flipped)].due;
        for (Entry& e : m_entries) {
            const hand::Code* code = Find(e.locked ? before : m_codes, e.code);
            if (code != nullptr) e.asComputed = *code;
        }
    }

    static const hand::Code* Find(const std::vector<hand::Code>& codes, std::string code) {
        if (!code.empty() && code[0] == '-') code.erase(0, 1);
        for (const hand::Code& c : codes)
            if (c.code == code) return &c;
        return nullptr;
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
        Entry e;
        e.date = day;
        e.amount = 100 + pick(300000);
        if (pick(5) != 0)
            e.code = (pick(6) == 0 ? "-" : "") +
                     m_codes[static_cast<size_t>(pick(static_cast<int>(m_codes.size())))].code;
        if (pick(6) == 0) e.exempt = "50";
        if (pick(8) == 0) e.coverage = "20";
        const int debit = pick(6);
        const int credit = (debit + 1 + pick(5)) % 6;
        const std::string amount = hand::TextOf(e.amount);
        DoubleEntryLedger::Cells cells = {{kDate, e.date.c_str()},
                                          {12, "Row"},
                                          {50, kAccounts[debit]},
                                          {51, kAccounts[credit]},
                                          {52, amount.c_str()}};
        if (!e.code.empty()) cells.push_back({kVatCode, e.code.c_str()});
        if (!e.exempt.empty()) cells.push_back({kVatExempt, e.exempt.c_str()});
        if (!e.coverage.empty()) cells.push_back({kVatCoverage, e.coverage.c_str()});
        ledger->AddStoredTransaction(cells);
        m_entries.push_back(e);
    }

    void Command(int id) {
        KindCommand command;
        command.id = id;
        ASSERT_TRUE(ledger->kind->Find(command)) << id;
        command.handler();
    }

    static bool Counts(const Entry& e, const std::string& lockDate) {
        return !e.date.empty() && (e.date > lockDate || e.locked);
    }
    hand::Vat VatOf(const Entry& e) const {
        return hand::VatOf(e.asComputed, e.amount, e.code[0] == '-', e.exempt, e.coverage);
    }

    // What the rows give a report block: the rows of the code or the group named (all when
    // neither is), dated within the period, those whose VAT is due by their own flag or not
    // (either when dueOnly is -1); rows that do not count add nothing.
    Sums RowSums(const Period& p, const std::string& code, const std::string& group,
                 int dueOnly = -1) const {
        Sums sums;
        for (const Entry& e : m_entries) {
            if (e.code.empty()) continue;
            const hand::Code& c = e.asComputed;
            if (!code.empty() && c.code != code) continue;
            if (!group.empty() && c.gr != group) continue;
            if (dueOnly >= 0 && c.due != (dueOnly != 0)) continue;
            if (!p.start.empty() && (e.date.empty() || e.date < p.start)) continue;
            if (!p.end.empty() && e.date > p.end) continue;
            if (!Counts(e, m_lockDate)) continue;
            const hand::Vat v = VatOf(e);
            const bool minus = e.code[0] == '-';
            sums.taxable += minus ? -v.taxable : v.taxable;
            (c.due ? sums.due : sums.recoverable) += minus ? -v.posted : v.posted;
        }
        return sums;
    }

    // The report's block of the key: its total row, found once.
    Sums Block(const std::string& key, int* found = nullptr) const {
        const KDTabDati& report = *ledger->doc.FindTable(111);
        Sums sums;
        int n = 0;
        for (int r = 0; r < report.RowCount(); ++r) {
            if (DoubleEntryLedger::Cell(report, r, kFieldReportGroup) != key) continue;
            ++n;
            sums.taxable = CentsOf(DoubleEntryLedger::Cell(report, r, kFieldVatTaxable));
            sums.recoverable = CentsOf(DoubleEntryLedger::Cell(report, r, kFieldReportRecover));
            sums.due = CentsOf(DoubleEntryLedger::Cell(report, r, kFieldReportDue));
        }
        if (found != nullptr) *found = n;
        return sums;
    }

    void Report(const Period& p, int button, const std::string& items) {
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [&p, button, items](pl::TDialog& dlg) {
            if (p.start.empty() && p.end.empty()) {
                dlg.Press(DlgCalcolaIva::kRadioAll);
            } else {
                dlg.Press(DlgCalcolaIva::kRadioPeriod);
                dlg.GetControl(DlgCalcolaIva::kStartDate)->UserSetText(Typed(p.start));
                dlg.GetControl(DlgCalcolaIva::kEndDate)->UserSetText(Typed(p.end));
            }
            dlg.GetControl(DlgCalcolaIva::kCodeText)->UserSetText(items);
            dlg.Press(button);
        });
        Command(kCmVatReport);
        // The report's commands show their messages in the warning box; no other question.
        for (const std::string& asked : ui.host.TakeUnexpected()) EXPECT_EQ(asked, "dialog 4015");
    }

    std::vector<Period> Periods() const {
        const std::string end = m_month.substr(0, 6) + "28";
        return {{"the year", "", ""},
                {"a month", m_month, end},
                {"from the day after the lock", m_dayAfterLock, "20251231"},
                {"ending on the lock date", "20250101", m_lockDate}};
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
    std::vector<hand::Code> m_codes;
    std::vector<Entry> m_entries;
    std::string m_lockDate, m_dayAfterLock, m_month;
};

}  // namespace

TEST_F(VatTie, EachRowHoldsTheVatAndPostsTheSidesItsAmountAndCodeGive) {
    int locked = 0, flippedLocked = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build(seed);
        if (HasFatalFailure()) return;
        const KDTabDati& t = ledger->Transactions();
        ASSERT_EQ(t.RowCount(), static_cast<int>(m_entries.size()));
        for (int r = 0; r < t.RowCount(); ++r) {
            const Entry& e = m_entries[static_cast<size_t>(r)];
            locked += e.locked;
            if (e.code.empty()) continue;
            const std::string at = "row " + std::to_string(r) + " " + e.code + " " +
                                   e.asComputed.rate + " " + e.exempt + " " + e.coverage;
            const hand::Vat v = VatOf(e);
            auto magnitude = [&](int field) {
                const Cents c = CentsOf(DoubleEntryLedger::Cell(t, r, field));
                return c < 0 ? -c : c;
            };
            EXPECT_EQ(magnitude(kFieldVatTaxable), v.taxable) << at;
            EXPECT_EQ(magnitude(kFieldVatAmount), v.vat) << at;
            EXPECT_EQ(magnitude(kFieldVatPosted), v.posted) << at;
            EXPECT_EQ(DoubleEntryLedger::Cell(t, r, kFieldVatAccount), v.owed ? "-2100" : "2100")
                << at;
            EXPECT_EQ(DoubleEntryLedger::Cell(t, r, kFieldVatIsDueCopy),
                      e.asComputed.due ? "1" : "")
                << at;
            // Its sides as the VAT leaves them.
            const hand::Sides sides = hand::SidesOf(e.asComputed, e.amount, v, !e.exempt.empty());
            EXPECT_EQ(CentsOf(DoubleEntryLedger::Cell(t, r, kDebitPosting)), sides.debit) << at;
            EXPECT_EQ(CentsOf(DoubleEntryLedger::Cell(t, r, kCreditPosting)), sides.credit) << at;
            const hand::Code* now = Find(m_codes, e.code);
            flippedLocked += e.locked && now != nullptr && now->due != e.asComputed.due;
        }
    }
    // The books hold locked rows, some of a code whose flag changed since, or the tie says
    // nothing of them.
    EXPECT_GT(locked, 0);
    EXPECT_GT(flippedLocked, 0);
}

TEST_F(VatTie, EachReportGivesEachCodeAndGroupItsRowsVat) {
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Build(seed);
        if (HasFatalFailure()) return;
        for (const Period& p : Periods()) {
            SCOPED_TRACE(p.name + " " + p.start + "-" + p.end);
            // Complete: each code in the block of its own flag, rows of the other flag (locked
            // before it changed) in a block of their own; due, recoverable and the whole.
            Report(p, DlgCalcolaIva::kButtonComplete, "");
            for (const hand::Code& c : m_codes) {
                EXPECT_EQ(Block(c.code), RowSums(p, c.code, "", c.due ? 1 : 0)) << c.code;
                const Sums other = RowSums(p, c.code, "", c.due ? 0 : 1);
                if (other != Sums()) {
                    EXPECT_EQ(Block((c.due ? "_rec_" : "_due_") + c.code + "@"), other) << c.code;
                }
            }
            const Sums all = RowSums(p, "", "");
            EXPECT_EQ(Block("_due_").due, all.due);
            EXPECT_EQ(Block("_rec_").recoverable, all.recoverable);
            const Sums overall = Block("_tot_");
            EXPECT_EQ(overall.due, all.due);
            EXPECT_EQ(overall.recoverable, all.recoverable);
            Report(p, DlgCalcolaIva::kButtonTotals, "");
            EXPECT_EQ(Block("_tot_").due, all.due);
            EXPECT_EQ(Block("_tot_").recoverable, all.recoverable);
            // A list that names a code twice, and one that names a group twice: each item is
            // one block of all its rows.
            const std::string first = m_codes[0].code, last = m_codes.back().code;
            Report(p, DlgCalcolaIva::kButtonCodes, first + ";" + last + ";" + first);
            for (const std::string& code : {first, last}) {
                int found = 0;
                EXPECT_EQ(Block(code, &found), RowSums(p, code, "")) << code;
                EXPECT_EQ(found, 1) << code;
            }
            Report(p, DlgCalcolaIva::kButtonGroups, "GP;GS;GP");
            for (const std::string group : {"GS", "GP"}) {
                int found = 0;
                EXPECT_EQ(Block(group, &found), RowSums(p, "", group)) << group;
                EXPECT_EQ(found, 1) << group;
            }
        }
        // Another program asks for the codes of the period after the lock.
        const Period after = Periods()[2];
        const std::string code = m_codes.back().code;
        ParamDDE request(CStringA(("ACC_VATREPORT;book;" + after.start + ";" + after.end + ";2;;" +
                                   code + "&SEMICOLON&" + code)
                                      .c_str()));
        EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&request));
        int found = 0;
        EXPECT_EQ(Block(code, &found), RowSums(after, code, "")) << "request " << code;
        EXPECT_EQ(found, 1);
    }
}
