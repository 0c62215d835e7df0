// A search that finds nothing in a table of a million rows and ten columns: every cell is
// looked at once, with and without case, and must take well under two seconds.
#include "support/gridwindow.h"
#include "tables/strufindreplace.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1'000'000;

struct Scene {
    grid::GridWindow gw;
    KelCartella doc;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;

    Scene() {
        std::vector<grid::Col> cols;
        for (int f = 10; f < 20; ++f) cols.push_back({"C" + std::to_string(f), f});
        KDTabDati* table = grid::AddTable(doc, 103, "Transactions", cols, 1);
        grid::FillRows(*table, kRows);
        window = gw.Open(doc, {1280, 1024});
        view = window->ShowTable(103, -1, -1, -1);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_SearchWithoutMatch(benchmark::State& state) {
    Scene& s = TheScene();
    StruFindReplace request(103, false);
    request.ignoreCase = state.range(0) != 0;
    request.findText = "r12c99";  // shaped like the cells, found in none
    request.PrepareKey();
    request.areaFirst = Posizione(0, 0);
    request.areaLast = Posizione(kRows - 1, s.view->GetColumnCount() - 1);
    request.start = Posizione(0, 1);
    for (auto _ : state) {
        const bool found = s.view->SearchRange(request, false);
        if (found) state.SkipWithError("a match where none is");
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(request.ignoreCase ? "case ignored" : "exact case");
}
BENCHMARK(BM_SearchWithoutMatch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
