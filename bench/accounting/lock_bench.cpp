// Locking and verifying 100,000 double-entry transactions, and as many rows of a cash book
// with VAT holding their running balance; each must stay under a second.
#include "accounting/transactionlock.h"
#include "cashbook/cassafields.h"
#include "documents/storiaundo.h"
#include "support/accountingdocument.h"
#include "support/cashbookdocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 100'000;
constexpr int kAmount = 52;

// Dates cycle through the twelve months, always on the 15th, so the rows are not in date order and
// every one falls before the 20051231 given to the lock. Row 8 gets 20050915 with the padding
// zero, row 9 gets 20051015 without it.
RigaList Transactions() {
    RigaList rows;
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        const std::string date = "2005" + std::string(i % 12 < 9 ? "0" : "") +
                                 std::to_string(i % 12 + 1) + "15";
        rows.AddRow(conta::Row({{10, date.c_str()},
                                {11, n.c_str()},
                                {12, ("Sale of goods, invoice " + n).c_str()},
                                {50, "1000"},
                                {51, "3000"},
                                {kAmount, (std::to_string(i % 997) + ".35").c_str()},
                                {26, i % 3 == 0 ? "V20" : ""}}));
    }
    return rows;
}

void BM_LockTransactions(benchmark::State& state) {
    conta::Documento d;
    KDTabDati* table = conta::AddTransactions(d.doc);
    const RigaList fresh = Transactions();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass must start from unlocked rows and a cleared DataMaxBloccoRegistrazioni, or it
        // would meet the state the pass before left behind. The reset, undo history included, is
        // done with the clock stopped.
        table->GetRows().Assign(fresh);
        d.kind->base.DataMaxBloccoRegistrazioni.Clear();
        d.doc.GetUndoHistory()->Clear();
        state.ResumeTiming();
        if (!ApplyTransactionLock(d.kind->base, *table, "20051231", kAmount, 0))
            state.SkipWithError("nothing locked");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The rows are filled and locked once before the loop, so only the check is timed, on the same
// table each time.
void BM_VerifyTransactionLock(benchmark::State& state) {
    conta::Documento d;
    KDTabDati* table = conta::AddTransactions(d.doc);
    table->GetRows().Assign(Transactions());
    ApplyTransactionLock(d.kind->base, *table, "20051231", kAmount, 0);
    for (auto _ : state)
        if (!VerifyTransactionLock(d.kind->base, *table)) state.SkipWithError("chain broken");
    state.SetItemsProcessed(state.iterations() * kRows);
}

using namespace cassa;

// Cash rows as an F9 leaves them: each with the running balance the lock does not seal.
RigaList CashRows() {
    RigaList rows;
    long long cents = 0;
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i);
        const std::string date = "2005" + std::string(i % 12 < 9 ? "0" : "") +
                                 std::to_string(i % 12 + 1) + "15";
        const bool income = i % 4 != 0;
        const std::string amount = std::to_string(i % 997) + ".35";
        // The balance is kept in whole cents so that no rounding builds up over the rows. Row 0 is
        // a cost of 0.35 and gives -35, row 1 an income of 1.35 and gives 100, row 2 an income of
        // 2.35 and gives 335.
        cents += (income ? 1 : -1) * ((i % 997) * 100 + 35);
        // The sign is written apart because -35 / 100 is 0 and would lose it, and the last two
        // digits one by one so that zeros stay: -35 becomes -0.35 and 100 becomes 1.00.
        const std::string balance = (cents < 0 ? "-" : "") + std::to_string(std::llabs(cents) / 100) +
                                    "." + std::to_string(std::llabs(cents) % 100 / 10) +
                                    std::to_string(std::llabs(cents) % 10);
        TipoRiga row;
        row.SetFieldText(10, date.c_str());
        row.SetFieldText(11, n.c_str());
        row.SetFieldText(kTrDescription, ("Sale of goods, receipt " + n).c_str());
        row.SetFieldText(kTrCategory, income ? "SALES" : "COSTS");
        row.SetFieldText(income ? kTrIncrease : kTrDecrease, amount.c_str());
        row.SetFieldText(kTrBalance, balance.c_str());
        if (i % 3 == 0) row.SetFieldText(26, income ? "S22" : "V22");
        rows.AddRow(row);
    }
    return rows;
}

void BM_LockCashBook(benchmark::State& state) {
    CashBookDocument d(110);
    const RigaList fresh = CashRows();
    for (auto _ : state) {
        state.PauseTiming();
        d.transactions->GetRows().Assign(fresh);
        d.kind->GetDatiBase().DataMaxBloccoRegistrazioni.Clear();
        state.ResumeTiming();
        // The cash book has two amount columns, so both are passed, where the double-entry lock
        // passes 0 for the second.
        if (!ApplyTransactionLock(d.kind->GetDatiBase(), *d.transactions, "20051231", kTrIncrease,
                                  kTrDecrease))
            state.SkipWithError("nothing locked");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_VerifyCashBookLock(benchmark::State& state) {
    CashBookDocument d(110);
    d.transactions->GetRows().Assign(CashRows());
    ApplyTransactionLock(d.kind->GetDatiBase(), *d.transactions, "20051231", kTrIncrease,
                         kTrDecrease);
    for (auto _ : state)
        if (!VerifyTransactionLock(d.kind->GetDatiBase(), *d.transactions))
            state.SkipWithError("chain broken");
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

// The count is fixed at three passes instead of being left to the library, as each pass handles
// all the rows. The time shown is per pass in milliseconds, so the one-second limit reads as 1000.
BENCHMARK(BM_LockCashBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyCashBookLock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LockTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyTransactionLock)->Unit(benchmark::kMillisecond)->Iterations(3);
