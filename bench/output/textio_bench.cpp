// The table's text export, its import and the HTML conversion, on 100,000 rows of 10 fields,
// through the grid's own commands (the dialogs answered by script) and the HTML writer; and the
// import of a text file of 1,000,000 such rows under German settings, whose columns of amounts
// the import looks at once more for the form of their point (KEL_TEXTIO_ROWS makes it smaller).
#include "platform/headless/scripteduihost.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "support/gridwindow.h"
#include "support/scopedglobals.h"
#include "tables/convertabellatohtml.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtviewcommands.h"

#include "benchmeasure.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100'000;
constexpr int kText = 1;
constexpr int kCsv = 4;

// An unset variable, text without a leading number, zero and negative values all give 1,000,000
// rows; "5000" gives 5000.
int GermanRows() {
    const char* n = std::getenv("KEL_TEXTIO_ROWS");
    const int rows = n != nullptr ? std::atoi(n) : 0;
    return rows > 0 ? rows : 1'000'000;
}

// The process id keeps runs side by side from sharing a file, and the name keeps the two scenes
// apart: process 1234 with ".csv" and no TMPDIR gives /tmp/kel_textio_bench_1234.csv.
std::string BenchPath(const char* name) {
    const char* base = std::getenv("TMPDIR");
    std::string path = base != nullptr && *base != 0 ? base : "/tmp";
    return path + "/kel_textio_bench_" + std::to_string(::getpid()) + name;
}

// Settings of a scene's own, in force while the scene lives.
struct Regional {
    // The locale is declared first, so it is already in force when regional is constructed and is
    // put back only after regional is gone.
    explicit Regional(const char* settings) : locale(pl::LocaleForPosixName(settings)) {}
    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
};

// The settings come first among the members so that they hold before the window and document are
// constructed and until both are destroyed. Without a regional name none are made, and the scene
// runs under those already in force.
struct Scene {
    std::unique_ptr<Regional> settings;
    grid::GridWindow gw;
    KelCartella doc;
    pl::ScriptedUiHost ui;
    ScopedInstall<pl::UiHost> install{&ui};
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    std::string path;
    int rows;
    int format;

    Scene(int count, int type, const char* regional, const char* name)
        : settings(regional != nullptr ? std::make_unique<Regional>(regional) : nullptr),
          path(BenchPath(name)),
          rows(count),
          format(type) {
        gw.msgMgr->SetShowDialogs(false);
        doc.CreateBasicTable();
        std::vector<grid::Col> cols;
        // Fields 1, 4 and 7 are amounts, the other seven text; their ids run from 10 to 19.
        for (int f = 0; f < 10; ++f)
            cols.push_back({"F" + std::to_string(f), 10 + f, f % 3 == 1 ? TipoDefCampo::Amount : TipoDefCampo::Text});
        table = grid::AddTable(doc, 103, "Transactions", cols, 1);
        for (int r = 0; r < rows; ++r) {
            // Amounts cycle through 977 values: row 0 has -300.25, row 300 has 0.25 and row 976
            // has 676.25. They are set with a point whatever the settings. Each text holds a
            // semicolon, as "text 5; 0" in row 5.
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

    // Scripts the one dialog that export and import share, for a single command: call it again
    // before each. The script takes copies of path and format.
    void Answer() {
        const std::string file = path;
        const int type = format;
        ui.ScriptDialog(DlgDatiTabExport::kTemplateId, [file, type](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            // Formats count from 1 and the list from 0, so kCsv, 4, selects index 3.
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(type - 1);
            d.Press(pl::IDOK);
        });
    }
};

// Shared by the CSV and HTML benchmarks, so each must leave the table with its original rows.
Scene& TheScene() {
    static Scene scene(kRows, kCsv, nullptr, ".csv");
    return scene;
}

// Made only when its benchmark runs: a million rows take their memory.
Scene& TheGermanScene() {
    // The row count is read from the environment once, when the first call builds the scene.
    static Scene scene(GermanRows(), kText, "de_DE", "_de.txt");
    return scene;
}

// The import, its undo untimed, of the file the program exported once.
void ImportEach(benchmark::State& state, Scene& s) {
    // This export runs before the loop, so it is not timed; it writes the file that each pass
    // reads.
    s.Answer();
    s.window->RouteCommand(CmExportDataId);
    for (auto _ : state) {
        s.Answer();
        s.window->RouteCommand(CmImportDataId);
        state.PauseTiming();
        // The import adds to the rows already there, so 100,000 must become 200,000. The undo then
        // restores the start; without it the next pass would reach 300,000 and fail this check.
        if (s.table->GetRows().RowCount() != 2 * s.rows) state.SkipWithError("import lost rows");
        s.window->RouteCommand(CmUndoId);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_ExportCsv(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass writes a new file instead of replacing one. On the first pass there may be
        // nothing to remove, which does no harm. The last file stays for the size counter.
        std::remove(s.path.c_str());
        s.Answer();
        state.ResumeTiming();
        s.window->RouteCommand(CmExportDataId);
    }
    state.counters["file_MB"] = FileMegabytes(s.path);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCsv(benchmark::State& state) { ImportEach(state, TheScene()); }
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportTextGerman(benchmark::State& state) {
    Scene& s = TheGermanScene();
    ImportEach(state, s);
    // Tells which size was measured, since the environment can change it.
    state.counters["rows"] = s.rows;
    state.counters["file_MB"] = FileMegabytes(s.path);
}
BENCHMARK(BM_ImportTextGerman)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertHtml(benchmark::State& state) {
    Scene& s = TheScene();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ConvertTabellaToHtml writer(s.view->GetColumns(), s.table->GetRows(), 0);
        // A new string and writer for each pass, so no pass adds to the text of another; bytes
        // keeps the length from the last one.
        CStringA html;
        if (!writer.Convert(html)) state.SkipWithError("conversion failed");
        bytes = html.Length();
    }
    state.counters["html_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ConvertHtml)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
