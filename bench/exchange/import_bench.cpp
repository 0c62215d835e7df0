// A transactions text file of 1,000,000 lines in the layout of a document with VAT, imported
// through the import command (its dialogs answered by script, leaving out rows already there)
// into a new document of that type.
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/storiaundo.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "platform/gdi.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/scripteduihost.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include "benchmain.h"
#include "benchmeasure.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

// KEL_IMPORT_LINES makes a smaller file, for profiling on a busy machine.
int Lines() {
    const char* n = std::getenv("KEL_IMPORT_LINES");
    const int lines = n != nullptr ? std::atoi(n) : 0;
    return lines > 0 ? lines : 1'000'000;
}
constexpr int kVariant = 110;

std::string BenchPath() {
    const char* base = std::getenv("TMPDIR");
    std::string path = base != nullptr && *base != 0 ? base : "/tmp";
    return path + "/kel_import_bench_" + std::to_string(::getpid()) + ".txt";
}

// Valid rows: accounts and the VAT code of the ledger's chart, dates of the year.
// The file goes when the program ends.
struct BenchFile {
    std::string path;
    ~BenchFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

const std::string& TextFile() {
    static const BenchFile file{[] {
        std::string p = BenchPath();
        FILE* f = std::fopen(p.c_str(), "wb");
        if (f == nullptr) return std::string();
        std::mt19937 rng(20250101);
        const char* debit[] = {"1000", "1100", "4000", "4200"};
        const char* credit[] = {"3000", "2000", "1010", "2800"};  // never the debit account
        const int lines = Lines();
        for (int i = 0; i < lines; ++i) {
            const unsigned cents = 1 + rng() % 500000;
            // The day is drawn before the month, as the file has always been made.
            const auto day = static_cast<unsigned>(1 + rng() % 28);
            const auto month = static_cast<unsigned>(1 + rng() % 12);
            std::fprintf(f, "2025%02u%02u\t%d\tTransaction %d\t%s\t%s\t%u.%02u\tV1\t\t\t\r\n", month, day, i + 1,
                         i, debit[i % 4], credit[(i / 4) % 4], cents / 100, cents % 100);
        }
        std::fclose(f);
        return p;
    }()};
    return file.path;
}

struct Scene {
    Scene() {
        messages->SetShowDialogs(false);
    }
    ScopedSettings settings;
    ScopedUserLocale locale{pl::LocaleValues()};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<StackNotifyChange> guard;
    ScopedInstall<KelWinMgr> windows;
    pl::ScriptedUiHost ui;
    ScopedInstall<pl::UiHost> host{&ui};
    pl::HeadlessGdiHost screen;  // dialogs lay themselves out with its fonts
    pl::GdiHost* previousScreen = pl::SetGdiHost(&screen);
    ~Scene() { pl::SetGdiHost(previousScreen); }
};

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ImportTransactionsText(benchmark::State& state) {
    const std::string& path = TextFile();
    if (path.empty()) {
        state.SkipWithError("the text file could not be written");
        return;
    }
    Scene scene;
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto ledger = std::make_unique<DoubleEntryLedger>(kVariant);
        ledger->AddChartOfAccounts();
        ledger->doc.GetUndoHistory()->SetMaxLevels(10);
        RecordingWindow window(&ledger->doc);
        scene.windows->AddWindow(&window);
        ledger->doc.SetMainWindow(&window);
        scene.ui.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [&](pl::TDialog& d) {
            d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
            d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
            d.Press(pl::IDOK);
        });
        scene.ui.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [](pl::TDialog& d) {
            SetCheckBox(d.GetControl(DlgCD_ImportaMov::kSkipExisting), true);
            d.Press(pl::IDOK);
        });
        // The recheck's first finding asks whether to go on warning; a user importing a large
        // file says no, as the test of large imports does, rather than close one box a finding.
        scene.ui.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!ImportAccountingFile(*ledger->kind)) state.SkipWithError("the import failed");
        seconds += Seconds(start);
        state.PauseTiming();
        rows = ledger->Transactions().RowCount();
        if (scene.ui.PendingAnswers() != 0 || !scene.ui.Unexpected().empty())
            state.SkipWithError("the import did not ask what the scene answers");
        // KEL_IMPORT_SAVE keeps the imported document, so two builds can be compared byte by byte.
        if (const char* keep = std::getenv("KEL_IMPORT_SAVE"); keep != nullptr && *keep != 0)
            if (!ledger->doc.SaveToFile(keep)) state.SkipWithError("the document could not be saved");
        ledger->doc.SetMainWindow(nullptr);
        scene.windows->RemoveWindow(&window);
        ledger.reset();
        state.ResumeTiming();
    }
    state.counters["import_s"] = seconds / static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["file_MB"] = FileMegabytes(path);
}
BENCHMARK(BM_ImportTransactionsText)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
