// Every validated cell write looks its field definition up in the table's active columns,
// so the lookup by field number sits on the road of every edit, paste and import.
#include "tables/colonnalist.h"

#include <benchmark/benchmark.h>

static void BM_GetFieldDefLastOfN(benchmark::State& state) {
    ColonnaList list;
    const int n = static_cast<int>(state.range(0));
    for (int f = 1; f <= n; ++f) list.InsertColumnAt(TipoColonna(CStringA("Col"), f, TipoDefCampo(), 100), -1);
    TipoDefCampo def;
    for (auto _ : state) {
        bool found = list.GetFieldDef(n, def);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GetFieldDefLastOfN)->Arg(10)->Arg(30);
