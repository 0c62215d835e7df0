// The table's text export, its import and the HTML conversion, on 100,000 rows of 10 fields,
// through the grid's own commands (the dialogs answered by script) and the HTML writer.
#include "platform/headless/scripteduihost.h"
#include "platform/scopedinstall.h"
#include "support/gridwindow.h"
#include "tables/convertabellatohtml.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtviewcommands.h"

#include "benchmeasure.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRows = 100'000;
constexpr int kCsv = 4;

std::string BenchPath() {
    const char* base = std::getenv("TMPDIR");
    std::string path = base != nullptr && *base != 0 ? base : "/tmp";
    return path + "/kel_textio_bench_" + std::to_string(::getpid()) + ".csv";
}

struct Scene {
    grid::GridWindow gw;
    KelCartella doc;
    pl::ScriptedUiHost ui;
    ScopedInstall<pl::UiHost> install{&ui};
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    std::string path = BenchPath();

    Scene() {
        gw.msgMgr->SetShowDialogs(false);
        doc.CreateBasicTable();
        std::vector<grid::Col> cols;
        for (int f = 0; f < 10; ++f)
            cols.push_back({"F" + std::to_string(f), 10 + f, f % 3 == 1 ? TipoDefCampo::Amount : TipoDefCampo::Text});
        table = grid::AddTable(doc, 103, "Transactions", cols, 1);
        for (int r = 0; r < kRows; ++r) {
            TipoRiga row;
            for (int f = 0; f < 10; ++f)
                row.SetFieldText(10 + f, f % 3 == 1 ? CStringA(std::to_string(r % 977 - 300) + ".25")
                                                    : CStringA("text " + std::to_string(r) + "; " + std::to_string(f)));
            table->GetRows().AddRow(row);
        }
        window = gw.Open(doc);
        view = window->ShowTable(103, -1, -1, -1);
    }
    ~Scene() { std::remove(path.c_str()); }

    void Answer() {
        const std::string file = path;
        ui.ScriptDialog(DlgDatiTabExport::kTemplateId, [file](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(kCsv - 1);
            d.Press(pl::IDOK);
        });
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_ExportCsv(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(s.path.c_str());
        s.Answer();
        state.ResumeTiming();
        s.window->RouteCommand(CmExportDataId);
    }
    state.counters["file_MB"] = FileMegabytes(s.path);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCsv(benchmark::State& state) {
    Scene& s = TheScene();
    s.Answer();
    s.window->RouteCommand(CmExportDataId);
    for (auto _ : state) {
        s.Answer();
        s.window->RouteCommand(CmImportDataId);
        state.PauseTiming();
        if (s.table->GetRows().RowCount() != 2 * kRows) state.SkipWithError("import lost rows");
        s.window->RouteCommand(CmUndoId);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertHtml(benchmark::State& state) {
    Scene& s = TheScene();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ConvertTabellaToHtml writer(s.view->GetColumns(), s.table->GetRows(), 0);
        CStringA html;
        if (!writer.Convert(html)) state.SkipWithError("conversion failed");
        bytes = html.Length();
    }
    state.counters["html_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ConvertHtml)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
