// What the row hooks keep up to date while a user edits, inserts, deletes, pastes, undoes and
// redoes must be exactly what Shift+F9 rebuilds from the transactions. Random runs with fixed
// seeds over a small document of each kind; F9 first does the work that is F9's alone
// (running balances, groups), then the two states are compared cell by cell.
#include "cashbook/contcassabase.h"

#include "base/impostazionibase.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "support/cashbookdocument.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Snapshot = std::map<std::string, std::string>;

// With a comparison every 25 steps, a run of 500 steps compares the two states 20 times.
constexpr int kSteps = 500;
constexpr int kCheckEvery = 25;  // a failure then names the step within this many
constexpr int kIdTransactions = 103;

// One column and the texts that may be typed into it. The empty text in each pool clears the cell.
struct Pool {
    int field;
    std::vector<const char*> values;
};

class RandomUser {
public:
    // The pools mix codes that exist with codes that do not, such as NONE, NOPE and X1, and dates
    // on both sides of the lock date and of the start of the period, so rows keep moving in and
    // out of error. The VAT and second currency columns join only where the document has them. The
    // document is held by reference and must outlive this object.
    RandomUser(CashBookDocument& d, unsigned seed) : m_d(d), m_rng(seed) {
        const bool vat = d.Base().conIva != 0;
        const bool currency2 = d.Base().conDivise != 0;
        m_pools = {
            {10, {"", "20260105", "20260131", "20260115", "20260301", "20251231"}},
            {11, {"", "7", "A12"}},
            {12, {"", "Rent", "Sale"}},
            {50, {"", "SALES", "COSTS", "RENT", "NONE", "VATACC", "G1", ".ADMIN"}},
            {51, {"", "10", "122", "99.99", "0.01", "1000"}},
            {52, {"", "10", "122", "99.99", "0.01", "1000"}},
            {20, {"", "ADMIN", "-ADMIN", "NOPE"}},
            {21, {"", "SHOP", "-SHOP", "-NOPE"}},
            {22, {"", "CLIENT", "-CLIENT"}},
        };
        if (vat) {
            m_pools.push_back({26, {"", "V22", "S10", "-V22", "X1"}});
            m_pools.push_back({28, {"", "50"}});
            m_pools.push_back({31, {"", "20", "100"}});
            m_pools.push_back({33, {"", "IT1"}});
        }
        if (currency2) m_pools.push_back({60, {"", "15", "150", "0.5"}});
    }

    void Step() {
        // The limits are cumulative: out of 100 picks 62 edit, 8 insert, 8 delete, 4 copy, and 6
        // each paste, undo and redo. A pick of 85, for example, is past 82 and below 88, so it
        // pastes.
        const unsigned choice = Pick(100);
        if (choice < 62) EditCell();
        else if (choice < 70) InsertRows();
        else if (choice < 78) DeleteRows();
        else if (choice < 82) CopyRows();
        else if (choice < 88) PasteRows();
        else if (choice < 94) History().Undo(Table());
        else History().Redo(Table());
    }

private:
    // A plain remainder rather than a standard distribution, whose results may differ between
    // libraries, while the numbers of mt19937 are fixed by the standard. The same seed thus picks
    // the same steps everywhere. n must not be 0.
    unsigned Pick(unsigned n) { return static_cast<unsigned>(m_rng() % n); }
    KDTabDati* Table() { return m_d.transactions; }
    StoriaUndo& History() { return *m_d.book.doc.GetUndoHistory(); }
    // Needs at least one row in the table, or Pick would divide by zero.
    int RandomRow() { return static_cast<int>(Pick(static_cast<unsigned>(Table()->RowCount()))); }

    void Push(std::unique_ptr<OperazioneUndo> step, int name) {
        step->SetName(name);
        History().Push(std::move(step));
    }

    // As the text-entry bar commits an edit: the row as it was goes into the undo step.
    void EditCell() {
        const Pool& pool = m_pools[Pick(static_cast<unsigned>(m_pools.size()))];
        const int row = RandomRow();
        TipoRiga before;
        // Read before the write, because the hooks may change other cells of the row and undo has
        // to bring back all of them.
        ASSERT_TRUE(Table()->GetRow(row, before));
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack, Table(), -1, 0);
        step->SaveRow(before, row);
        CStringA text(pool.values[Pick(static_cast<unsigned>(pool.values.size()))]);
        // Only an accepted edit goes into the history. After a refused one the step is simply
        // freed with its pointer.
        if (Table()->SetCellText(row, pool.field, text)) Push(std::move(step), kUndoEdit);
    }

    void InsertRows() {
        const int count = 1 + static_cast<int>(Pick(2));
        // One place more than there are rows, so that rows can also be added after the last.
        const int at = static_cast<int>(Pick(static_cast<unsigned>(Table()->RowCount() + 1)));
        // The step stores the number of rows beyond the first, so two inserted rows are recorded
        // as 1. PasteRows counts the same way.
        ASSERT_TRUE(Table()->InsertEmptyRows(at, count));
        Push(std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, Table(), at, count - 1),
             kUndoInsertRows);
    }

    // Deleting also cuts: the rows go to the row clipboard.
    void DeleteRows() {
        const int start = RandomRow();
        // One to three rows, cut off at the end of the table: from row 5 of 7 a pick of 2 gives
        // min(6, 7) = 6, so two rows go.
        const int end = std::min(Table()->RowCount() - 1, start + static_cast<int>(Pick(3)));
        // One protected row in the range is enough to leave the whole range alone, with no step
        // pushed.
        if (Table()->HasProtectedRows(start, end)) return;
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::InsertSavedRows, Table(), start, 0);
        StoriaUndo& history = History();
        // Marks the copied rows as coming from this table, which PasteRows checks before it uses
        // them.
        history.SetCurrentUnit(Table());
        for (int r = start; r <= end; ++r) {
            // The hook is told while the row is still in place and can be read. Each row of the
            // range is announced and saved before the first one is removed, so the row numbers are
            // still the original ones.
            m_d.kind->NotifyRowChanging(kIdTransactions, r);
            TipoRiga row;
            ASSERT_TRUE(Table()->GetRow(r, row));
            history.GetCopiedRows().AddRow(row);
            step->SaveRow(row, r);
        }
        // Backwards, so that removing a row does not shift those still to be removed.
        for (int r = end; r >= start; --r) Table()->GetRows().RemoveRow(r);
        // As the grid: the step goes on once the rows are as it leaves them, the empty row a
        // table keeps part of it.
        if (Table()->RowCount() == 0) {
            Table()->AddEmptyRow();
            // The index counts from the state after the saved rows are back. If rows 0 to 2 were
            // the whole table, undo puts them back at 0 to 2, which pushes the empty row down to
            // 3, that is end + 1.
            step->SetNext(new OperazioneUndo(OperazioneUndo::RemoveRows, Table(), end + 1, 0));
        }
        Table()->SetModified(true);
        Push(std::move(step), kUndoRemoveRows);
    }

    // Sometimes the copies carry lock values without being locked, as rows copied from a
    // locked book and unprotected would.
    void CopyRows() {
        const int start = RandomRow();
        const int end = std::min(Table()->RowCount() - 1, start + static_cast<int>(Pick(2)));
        const bool withLock = Pick(3) == 0;
        StoriaUndo& history = History();
        // Copying leaves the table as it is, so no undo step is pushed here. It only feeds the
        // later pastes.
        history.SetCurrentUnit(Table());
        for (int r = start; r <= end; ++r) {
            TipoRiga row;
            ASSERT_TRUE(Table()->GetRow(r, row));
            if (withLock) {
                row.SetFieldText(13, "4");
                row.SetFieldText(48, "10.00");
                row.SetFieldText(14, "abcdef");
            }
            history.GetCopiedRows().AddRow(row);
        }
    }

    void PasteRows() {
        StoriaUndo& history = History();
        RigaList& copied = history.GetCopiedRows();
        // Nothing has been copied yet, or the rows come from another table.
        if (copied.RowCount() == 0 || history.GetCurrentUnit() != Table()) return;
        const int at = RandomRow();
        // Each row goes in at the same place and pushes down the one before it, so going backwards
        // keeps the order: with A and B copied and at = 4, B goes in first and A then moves it to
        // 5.
        for (int i = copied.RowCount() - 1; i >= 0; --i) {
            TipoRiga row;
            ASSERT_TRUE(copied.GetRow(i, row));
            row.SetProtection(0);
            row.SetContext(nullptr);
            ASSERT_TRUE(Table()->InsertRow(at, row));
            // Called after each insertion, while the new row is at this very index, since the next
            // one will move it.
            m_d.kind->NotifyRowChanged(kIdTransactions, at);
        }
        Push(std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, Table(), at,
                                              copied.RowCount() - 1),
             kUndoPasteRows);
    }

    CashBookDocument& m_d;
    std::mt19937 m_rng;
    std::vector<Pool> m_pools;
};

// Writes one entry for the mark of each row and one for each field with text, under keys such as
// "T103 row 2 field 51". An empty field gets no entry, so a cell cleared by an edit equals one
// that never had a value.
void SnapshotTable(const KDTabDati& table, Snapshot& out) {
    for (int r = 0; r < table.RowCount(); ++r) {
        TipoRiga row;
        table.GetRow(r, row);
        const std::string at = "T" + std::to_string(table.GetId()) + " row " + std::to_string(r);
        out[at + " mark"] = std::to_string(row.GetStatus());
        const ContCampo& store = row.GetFieldStore();
        for (int tag = ContCampo::kMinTag; tag <= store.MaxTag(); ++tag) {
            CStringA value;
            store.GetField(tag, value);
            if (value.HasText()) out[at + " field " + std::to_string(tag)] = value.CStr();
        }
    }
}

Snapshot Take(CashBookDocument& d) {
    Snapshot out;
    SnapshotTable(*d.categories, out);
    SnapshotTable(*d.transactions, out);
    // Two results kept in the basic data rather than in a row, which the hooks have to maintain as
    // well.
    out["SaldoConto"] = d.Base().SaldoConto.CStr();
    out["DifferenzaMovimenti"] = d.Base().DifferenzaMovimenti.CStr();
    return out;
}

// Turns two unequal snapshots into text for the failure message. The first loop covers the keys of
// the kept state, including those the rebuild lost, and the second only those the rebuild added,
// so no key appears twice.
std::string Differences(const Snapshot& kept, const Snapshot& rebuilt) {
    std::ostringstream out;
    int shown = 0;
    auto show = [&](const std::string& key, const std::string& a, const std::string& b) {
        // Eight differences at most, since one wrong amount can spread through many balances.
        if (shown++ < 8) out << "\n  " << key << ": kept \"" << a << "\", rebuilt \"" << b << "\"";
    };
    for (const auto& [key, value] : kept) {
        auto it = rebuilt.find(key);
        const std::string other = it != rebuilt.end() ? it->second : std::string();
        if (other != value) show(key, value, other);
    }
    for (const auto& [key, value] : rebuilt)
        if (kept.find(key) == kept.end()) show(key, std::string(), value);
    return out.str();
}

void SetUpDocument(CashBookDocument& d) {
    CashBookDocument::SetRows(d.categories, {
                                                {{10, "TOP"}, {12, "All"}},
                                                {{10, "G1"}, {12, "Trade"}, {14, "TOP"}},
                                                {{11, "SALES"}, {12, "Sales"}, {14, "G1"}, {35, "500"}},
                                                {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                                {{10, "G2"}, {12, "Premises"}, {14, "TOP"}},
                                                {{11, "RENT"}, {12, "Rent"}, {14, "G2"}},
                                                {{11, "VATACC"}, {12, "VAT"}},
                                                {{11, ".ADMIN"}, {12, "Administration"}},
                                                {{11, ",SHOP"}, {12, "Shop"}},
                                                {{11, ";CLIENT"}, {12, "Client"}},
                                                // Its group does not exist: every recheck reports it.
                                                {{11, "LOST"}, {12, "Lost"}, {14, "NOWHERE"}},
                                            });
    // A document without VAT has no such table, and its pointer is null.
    if (d.vatCodes != nullptr)
        CashBookDocument::SetRows(d.vatCodes, {
                                                  {{11, "V22"}, {12, "Deductible 22"}, {16, "22"}, {17, "VATACC"}},
                                                  {{11, "S10"}, {12, "Due 10, net"}, {15, "1"}, {16, "10"}, {17, "VATACC"}, {18, "1"}},
                                              });
    DatiBaseConta& base = d.Base();
    // Lock date and period are set before the transactions are written, since the checks on each
    // row read them.
    base.DataMaxBloccoRegistrazioni = "20260131";
    base.DataInizio = "20260101";
    base.DataFine = "20261231";
    base.Divisa2_Molt = "1";
    base.Divisa2_Cambio = "1.5";
    // Date, category, increase and decrease. Three rows are troublesome from the start: the one of
    // 20260110 lies before the lock date, NONE is not a category, and the last has no date.
    const char* const rows[][4] = {
        {"20260201", "SALES", "100", ""}, {"20260202", "COSTS", "", "50"},
        {"20260203", "RENT", "", "300"},  {"20260110", "SALES", "20", ""},
        {"20260204", "NONE", "5", ""},    {"", "COSTS", "", "7"},
    };
    for (int r = 0; r < 6; ++r) {
        ASSERT_TRUE(d.Write(r, 10, rows[r][0]));
        ASSERT_TRUE(d.Write(r, 50, rows[r][1]));
        // An empty amount is not written at all, while an empty date or category is.
        if (*rows[r][2] != 0) {
            ASSERT_TRUE(d.Write(r, 51, rows[r][2]));
        }
        if (*rows[r][3] != 0) {
            ASSERT_TRUE(d.Write(r, 52, rows[r][3]));
        }
    }
}

void RunInvariant(int number, unsigned seed) {
    CashBookDocument d(number);
    SetUpDocument(d);
    ScriptedUi ui;
    RandomUser user(d, seed);
    for (int step = 1; step <= kSteps; ++step) {
        user.Step();
        // An ASSERT that fails inside a step leaves only the helper it stands in, so the run has
        // to be stopped here.
        if (::testing::Test::HasFatalFailure()) return;
        if (step % kCheckEvery != 0) continue;
        d.kind->RecalculateBalances();
        const Snapshot kept = Take(d);
        ui.host.AnswerDialog(4015, 10);  // the first message of the recheck: do not warn again
        // Rebuilds the document in place, so the next 25 steps start from the rebuilt state and a
        // difference can only come from the steps since the last check.
        d.kind->RecheckAccounting();
        // Turned off again, so that the coming steps do not wait for answers that nobody has
        // prepared.
        d.msgMgr->SetShowDialogs(false);
        const Snapshot rebuilt = Take(d);
        ASSERT_TRUE(kept == rebuilt) << "type 130/" << number << ", seed " << seed << ", within steps "
                                     << step - kCheckEvery + 1 << " to " << step << ":"
                                     << Differences(kept, rebuilt);
    }
}

// Three kinds of document with two seeds each make six runs, and the first that fails ends the
// test, with its kind and seed in the trace.
TEST(ContCassaInvariant, WhatTheHooksKeepIsWhatTheRecheckRebuilds) {
    ScopedSettings freshSettings;
    for (int number : {100, 110, 150}) {
        for (unsigned seed : {7u, 1234u}) {
            SCOPED_TRACE("130/" + std::to_string(number) + " seed " + std::to_string(seed));
            RunInvariant(number, seed);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
