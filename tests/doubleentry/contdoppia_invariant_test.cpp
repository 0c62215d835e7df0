// What typing keeps current equals what a recheck rebuilds: random edits, row operations,
// undos and redos from fixed seeds in every variant, then F9 and a snapshot of everything the
// hooks compute, then Shift+F9 and the same snapshot again.
#include "support/doubleentryledger.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "tables/stacknotifychange.h"
#include "support/scriptedui.h"

#include "base/dlgavvisamessaggi.h"
#include "base/msgmgr.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "tables/kdtabdati.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

template <size_t N>
const char* Pick(std::mt19937& rng, const char* const (&pool)[N]) {
    return pool[rng() % N];
}

const char* const kDates[] = {"20250115", "20250301", "20250620", "", "20251231", "20260105", "20250131"};
const char* const kAccounts[] = {"1000", "1010", "1100", "2000", "2100", "3000", "4000", "4200", "9999", "", "11"};
const char* const kAmounts[] = {"", "10", "123.45", "-7.5", "1000", "0.05", "33.33"};
const char* const kCentres[] = {"", "10", "-10", "20", "-20", "30", "-30", "40", "-", "77"};
const char* const kVatCodes[] = {"", "V1", "-V1", "V2", "-V2", "-", "VX"};
const char* const kCurrencies[] = {"", "CHF", "USD", "GBP"};
const char* const kCurrencyAmounts[] = {"", "100", "55.5", "-20", "0.01"};
const char* const kRates[] = {"", "0.9", "1", "1.25", "0.333333"};
const char* const kTexts[] = {"", "Rent", "Invoice 7"};
const char* const kOpenings[] = {"", "100", "-250.5", "1000", "0.01"};
// The accounts whose opening and class the steps change.
const char* const kEdited[] = {"1000", "1010", "1100", "1200", "2000", "2100", "2800", "3000", "4000", "4200"};

class Run {
public:
    Run(int number, unsigned seed) : ledger(number), m_rng(seed) {
        msgMgr->SetShowDialogs(false);
        ledger.AddChartOfAccounts();
        // An account whose group is missing: every recheck has a message to show, so the
        // warning dialog it switches back on is always asked once.
        ledger.Accounts().GetRows().AddRow(Ledger::Row({{11, "5000"}, {12, "Suspense"}, {14, "ZZ"}}));
        ledger.kind->GetDatiBase().DataMaxBloccoRegistrazioni = "20250131";
        for (const char* amount : {"100", "250", "12.5"})
            ledger.AddStoredTransaction({{10, "20250210"}, {50, "1000"}, {51, "3000"}, {52, amount}});
        Recheck();
        ledger.doc.GetUndoHistory()->Clear();
    }

    void Recheck() {
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, DlgAvvisaMessaggi::kDontWarnResult);
        ledger.kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
    }

    void Step() {
        const unsigned what = m_rng() % 100;
        KDTabDati& t = ledger.Transactions();
        StoriaUndo& history = *ledger.doc.GetUndoHistory();
        if (what < 55) {
            EditTransaction();
        } else if (what < 65) {
            EditAccount();
        } else if (what < 70) {
            ledger.InsertEmptyRows(t, static_cast<int>(m_rng() % (t.RowCount() + 1)), 1 + static_cast<int>(m_rng() % 2));
        } else if (what < 76) {
            const int start = static_cast<int>(m_rng() % t.RowCount());
            ledger.DeleteRows(t, start, start + static_cast<int>(m_rng() % 2));
        } else if (what < 82) {
            ledger.PasteRows(t, static_cast<int>(m_rng() % (t.RowCount() + 1)));
        } else if (what < 92) {
            // A few steps back, and now and then forward again over some of them, as a user
            // looks for the state they want.
            const int back = 1 + static_cast<int>(m_rng() % 3);
            for (int i = 0; i < back; ++i) Undo(history);
            if (m_rng() % 2 == 0)
                for (int i = static_cast<int>(m_rng() % back); i >= 0; --i) Redo(history);
        } else {
            Redo(history);
        }
    }

    void Undo(StoriaUndo& history) {
        OperazioneUndo* head = history.GetUndoOp();
        if (head == nullptr) return;
        const bool deletion = head->GetName() == kUndoRemoveRows;
        if (history.Undo(head->GetUnit()) && deletion) ++deletionsUndone;
    }
    void Redo(StoriaUndo& history) {
        OperazioneUndo* head = history.GetRedoOp();
        if (head == nullptr) return;
        const bool deletion = head->GetName() == kUndoRemoveRows;
        if (history.Redo(head->GetUnit()) && deletion) ++deletionsRedone;
    }

    // Everything the hooks compute: every field and mark of the accounts, transactions and
    // totals rows, and the two running differences.
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> out;
        auto add = [&out](const char* name, const KDTabDati& table) {
            const std::vector<std::string> rows = Ledger::Dump(table);
            for (size_t i = 0; i < rows.size(); ++i) out.push_back(std::string(name) + " row " + std::to_string(i) + ": " + rows[i]);
        };
        add("accounts", ledger.Accounts());
        add("transactions", ledger.Transactions());
        add("totals", ledger.Totals());
        const DatiBaseConta& base = ledger.kind->GetDatiBase();
        out.push_back(std::string("debit-credit difference ") + base.DifferenzaDareAvere.CStr());
        out.push_back(std::string("opening difference ") + base.DifferenzaSaldiIniziali.CStr());
        return out;
    }

    // Deletions the walk took back and did again: the history carries them only on the rows
    // they were recorded against.
    int deletionsUndone = 0;
    int deletionsRedone = 0;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScriptedUi ui;
    Ledger ledger;

private:
    void EditTransaction() {
        KDTabDati& t = ledger.Transactions();
        const int row = static_cast<int>(m_rng() % t.RowCount());
        std::vector<int> columns = {10, 11, 12, 20, 21, 22, 50, 51, 52, 52, 50, 51};
        if (ledger.kind->GetDatiBase().conIva) columns.insert(columns.end(), {26, 26});
        if (ledger.Currencies()) columns.insert(columns.end(), {70, 71, 71, 72});
        const int field = columns[m_rng() % columns.size()];
        const char* text = "";
        switch (field) {
        case 10: text = Pick(m_rng, kDates); break;
        case 11:
        case 12: text = Pick(m_rng, kTexts); break;
        case 20:
        case 21:
        case 22: text = Pick(m_rng, kCentres); break;
        case 26: text = Pick(m_rng, kVatCodes); break;
        case 50:
        case 51: text = Pick(m_rng, kAccounts); break;
        case 52: text = Pick(m_rng, kAmounts); break;
        case 70: text = Pick(m_rng, kCurrencies); break;
        case 71: text = Pick(m_rng, kCurrencyAmounts); break;
        case 72: text = Pick(m_rng, kRates); break;
        default: break;
        }
        ledger.Commit(t, row, field, text);
    }

    void EditAccount() {
        KDTabDati& a = ledger.Accounts();
        const int row = ledger.kind->FindAccountRow(Pick(m_rng, kEdited));
        if (m_rng() % 2 == 0) {
            ledger.Commit(a, row, ledger.Currencies() ? 51 : 24, Pick(m_rng, kOpenings));
            return;
        }
        // With VAT a class stays on its side (1-2 or 3-4): the VAT checks read the classes.
        const int current = std::atoi(Ledger::Cell(a, row, 13).c_str());
        int next = 1 + static_cast<int>(m_rng() % 4);
        if (ledger.kind->GetDatiBase().conIva) next = (current <= 2 ? 1 : 3) + static_cast<int>(m_rng() % 2);
        ledger.Commit(a, row, 13, std::to_string(next).c_str());
    }

    std::mt19937 m_rng;
};

// The first line where the two snapshots differ; empty when they are equal.
std::string FirstDifference(const std::vector<std::string>& incremental, const std::vector<std::string>& rebuilt) {
    for (size_t i = 0; i < incremental.size() || i < rebuilt.size(); ++i) {
        const std::string a = i < incremental.size() ? incremental[i] : "(none)";
        const std::string b = i < rebuilt.size() ? rebuilt[i] : "(none)";
        if (a != b) return "typed:   " + a + "\nrebuilt: " + b;
    }
    return {};
}

struct Walk {
    int deletionsUndone = 0;
    int deletionsRedone = 0;
};

std::string Check(int number, unsigned seed, int steps, Walk* walk = nullptr) {
    Run run(number, seed);
    for (int i = 0; i < steps; ++i) run.Step();
    if (walk != nullptr) *walk = {run.deletionsUndone, run.deletionsRedone};
    run.ledger.kind->RecalculateAccountGroups();  // group rows are totalled only by F9
    const std::vector<std::string> typed = run.Snapshot();
    run.Recheck();
    return FirstDifference(typed, run.Snapshot());
}

constexpr int kSteps = 500;

}  // namespace

TEST(DoubleEntryInvariant, TypingKeepsWhatARecheckRebuilds) {
    ScopedSettings fresh;  // the defaults, and the settings before back at the end
    const struct {
        int number;
        unsigned seed;
    } runs[] = {{100, 11}, {110, 12}, {120, 13}, {130, 14}, {150, 15}};
    for (const auto& r : runs) {
        Walk walk;
        const std::string difference = Check(r.number, r.seed, kSteps, &walk);
        EXPECT_GT(walk.deletionsUndone, 0) << "type 100/" << r.number << ", seed " << r.seed;
        EXPECT_GT(walk.deletionsRedone, 0) << "type 100/" << r.number << ", seed " << r.seed;
        if (difference.empty()) continue;
        // The first step after which the two differ, found by halving.
        int good = 0, bad = kSteps;
        while (bad - good > 1) {
            const int mid = (good + bad) / 2;
            (Check(r.number, r.seed, mid).empty() ? good : bad) = mid;
        }
        ADD_FAILURE() << "type 100/" << r.number << ", seed " << r.seed << ", step " << bad << ":\n"
                      << Check(r.number, r.seed, bad);
    }
}
