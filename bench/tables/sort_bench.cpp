// Sorting a million rows by an account text (natural order) and an amount.
#include "tables/rigalist.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

void Fill(RigaList& rows, int count) {
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> account(1000, 9999), cents(-500000, 500000);
    char text[32];
    for (int i = 0; i < count; ++i) {
        TipoRiga row;
        std::snprintf(text, sizeof text, "Acc%d", account(random));
        row.SetFieldText(1, CStringA(text));
        const int c = cents(random);
        std::snprintf(text, sizeof text, "%s%d.%02d", c < 0 ? "-" : "", std::abs(c) / 100, std::abs(c) % 100);
        row.SetFieldText(2, CStringA(text));
        std::snprintf(text, sizeof text, "Row %d", i);
        row.SetFieldText(3, CStringA(text));
        rows.AddRow(row);
    }
}

void BM_SortRowsByTwoKeys(benchmark::State& state) {
    RigaList rows;
    Fill(rows, static_cast<int>(state.range(0)));
    StruRigheSort order;
    order.keyField[0] = 1;
    order.keyField[1] = 2;
    order.keyKind[1] = 1;
    bool ascending = true;
    for (auto _ : state) {
        // Alternate the direction of the amount so that every run has real work to do.
        order.ascending[1] = ascending ? 1 : 0;
        ascending = !ascending;
        rows.Sort(order);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SortRowsByTwoKeys)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(4);
