// Locking and verifying 100,000 double-entry transactions; each must stay under a second.
#include "accounting/transactionlock.h"
#include "documents/storiaundo.h"
#include "support/accountingdocument.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 100'000;
constexpr int kAmount = 52;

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
        table->GetRows().Assign(fresh);
        d.kind->base.DataMaxBloccoRegistrazioni.Clear();
        d.doc.GetUndoHistory()->Clear();
        state.ResumeTiming();
        if (!ApplyTransactionLock(d.kind->base, *table, "20051231", kAmount, 0))
            state.SkipWithError("nothing locked");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_VerifyTransactionLock(benchmark::State& state) {
    conta::Documento d;
    KDTabDati* table = conta::AddTransactions(d.doc);
    table->GetRows().Assign(Transactions());
    ApplyTransactionLock(d.kind->base, *table, "20051231", kAmount, 0);
    for (auto _ : state)
        if (!VerifyTransactionLock(d.kind->base, *table)) state.SkipWithError("chain broken");
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_LockTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VerifyTransactionLock)->Unit(benchmark::kMillisecond)->Iterations(3);
