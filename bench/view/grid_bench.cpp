// Painting a full screen of the grid and a hit test, at the first and at the last page of a
// table of a million rows: both must cost the same, whatever the row the view stands on.
#include "support/gridwindow.h"

#include <benchmark/benchmark.h>

namespace {

// Times Paint and GetCellAtPoint on one shared window, each with argument 0 for the first page and
// 1 for the last. The scene is built on first use and then kept, so the million rows are filled
// once for all four runs. Each benchmark scrolls to its page before its loop, because the view
// stays where the previous one left it.
constexpr int kRows = 1'000'000;

struct Scene {
    grid::GridWindow gw;
    KelCartella doc;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    // As large as the window opened below, so the whole client area has pixels to land on.
    pl::PixelImage image{1280, 1024};

    Scene() {
        KDTabDati* table = grid::AddTable(doc, 103, "Transactions",
                                          {{"Date", 10, TipoDefCampo::Date, 200},
                                           {"Doc", 11, TipoDefCampo::Text, 150},
                                           {"Description", 12, TipoDefCampo::Text, 600},
                                           {"Debit", 13, TipoDefCampo::Text, 200},
                                           {"Credit", 14, TipoDefCampo::Text, 200},
                                           {"Amount", 15, TipoDefCampo::Amount, 250}},
                                          1);
        grid::FillRows(*table, kRows);
        window = gw.Open(doc, {1280, 1024});
        view = window->ShowTable(103, -1, -1, -1);
    }
};

Scene& TheScene() {
    // The first call comes before a timed loop, so building the scene is not measured.
    static Scene scene;
    return scene;
}

void GoTo(Scene& s, bool lastPage) {
    // The last page starts a page above row 999,999, not at that row, so that both ends show a
    // screen full of rows.
    s.view->ScrollToRow(lastPage ? s.view->GetPageUpRow(kRows - 1, true) : 0);
}

void BM_PaintGrid(benchmark::State& state) {
    Scene& s = TheScene();
    GoTo(s, state.range(0) != 0);
    pl::HeadlessDC dc(s.image);
    pl::TRect all = s.window->GetClientRect();
    for (auto _ : state) {
        s.view->Paint(dc, true, all);
        benchmark::DoNotOptimize(s.image.pixels.data());
    }
    state.SetLabel(state.range(0) != 0 ? "last page" : "first page");
}
BENCHMARK(BM_PaintGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HitTest(benchmark::State& state) {
    Scene& s = TheScene();
    GoTo(s, state.range(0) != 0);
    const pl::TRect cells = s.view->GetCellArea();
    for (auto _ : state) {
        // Three pixels inside the bottom right corner: a walk over columns and rows from the top
        // left would have farthest to go.
        Posizione p = s.view->GetCellAtPoint(cells.right - 3, cells.bottom - 3);
        benchmark::DoNotOptimize(p);
    }
    state.SetLabel(state.range(0) != 0 ? "last page" : "first page");
}
BENCHMARK(BM_HitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
