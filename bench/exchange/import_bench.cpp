// Transactions text files of 1,000,000 lines imported through the import command (its dialogs
// answered by script, leaving out rows already there) into a new document, closing recheck
// included:
// - "vat": the layout of a document with VAT, into the small chart of the tests' ledger;
// - "book": the benchmark book (benchbook.h), a document without VAT with its chart of about
//   200 accounts in groups and classes;
// - "book_de": the same under German settings, whose column of amounts the import looks at
//   once more for the form of its point.
// Each run is a child process of its own (benchrun.h): import_s is its time, peak_MB its peak
// memory. KEL_IMPORT_LINES makes smaller files, for profiling on a busy machine;
// KEL_IMPORT_SAVE keeps each imported document and its messages for comparison.
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/storiaundo.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "platform/gdi.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/scripteduihost.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include "benchbook.h"
#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

int Lines() {
    const char* n = std::getenv("KEL_IMPORT_LINES");
    const int lines = n != nullptr ? std::atoi(n) : 0;
    return lines > 0 ? lines : 1'000'000;
}

// Valid rows: accounts and the VAT code of the ledger's chart, dates of the year.
bool WriteVatFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::mt19937 rng(20250101);
    const char* debit[] = {"1000", "1100", "4000", "4200"};
    const char* credit[] = {"3000", "2000", "1010", "2800"};  // never the debit account
    const int lines = Lines();
    for (int i = 0; i < lines; ++i) {
        const unsigned cents = 1 + rng() % 500000;
        // The day is drawn before the month, as the file has always been made.
        const auto day = static_cast<unsigned>(1 + rng() % 28);
        const auto month = static_cast<unsigned>(1 + rng() % 12);
        std::fprintf(f, "2025%02u%02u\t%d\tTransaction %d\t%s\t%s\t%u.%02u\tV1\t\t\t\r\n", month,
                     day, i + 1, i, debit[i % 4], credit[(i / 4) % 4], cents / 100, cents % 100);
    }
    return std::fclose(f) == 0;
}

struct Book {
    const char* name;
    int variant;
    bool (*write)(const std::string& path);
    void (*chart)(DoubleEntryLedger& ledger);
    // The checks of the rows give a finding the user is asked about.
    bool warns;
    const char* settings = nullptr;  // the settings' name; none: the platform's defaults
};

const Book kVat{"vat", 110, WriteVatFile, [](DoubleEntryLedger& l) { l.AddChartOfAccounts(); },
                true};
const Book kBook{"book", benchbook::kVariant,
                 [](const std::string& p) { return benchbook::WriteTextFile(p, Lines()); },
                 [](DoubleEntryLedger& l) { benchbook::FillAccounts(l.Accounts()); }, false};
const Book kBookGerman{"book_de", kBook.variant, kBook.write, kBook.chart, false, "de_DE"};

// Each text file once, by the program; it goes when the program ends.
const std::string& TextFile(const Book& book) {
    static benchrun::TemporaryFile files[2];
    benchrun::TemporaryFile& file = files[std::string(book.name) == kVat.name ? 0 : 1];
    if (file.path.empty()) {
        const std::string path = benchrun::FilePath(std::string("import_") + book.name, "txt");
        if (book.write(path)) file.path = path;
    }
    return file.path;
}

struct Scene {
    explicit Scene(const char* settingsName)
        : locale(settingsName != nullptr ? pl::LocaleForPosixName(settingsName)
                                         : pl::LocaleValues()) {
        messages->SetShowDialogs(false);
    }
    ScopedSettings settings;
    ScopedUserLocale locale;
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

// One import into a new document, in the child process.
void ImportOnce(const Book& book, const std::string& path, benchrun::Figures& figures) {
    Scene scene(book.settings);
    DoubleEntryLedger ledger(book.variant);
    book.chart(ledger);
    ledger.doc.GetUndoHistory()->SetMaxLevels(10);
    RecordingWindow window(&ledger.doc);
    scene.windows->AddWindow(&window);
    ledger.doc.SetMainWindow(&window);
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
    if (book.warns)
        scene.ui.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool imported = ImportAccountingFile(*ledger.kind);
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!imported) return figures.Fail("the import failed");
    if (!scene.ui.Unexpected().empty())
        return figures.Fail(("unexpected: " + scene.ui.Unexpected().front()).c_str());
    if (scene.ui.PendingAnswers() != 0)
        return figures.Fail("the import did not ask what the scene answers");
    if (ledger.Transactions().RowCount() < Lines()) return figures.Fail("rows were lost");
    if (!book.warns && ledger.kind->GetDatiBase().DifferenzaDareAvere.HasText())
        return figures.Fail("the accounting does not balance");
    if (!benchrun::KeepResults("KEL_IMPORT_SAVE", book.name, ledger.doc, scene.messages.Get()))
        return figures.Fail("the document could not be kept");
    ledger.doc.SetMainWindow(nullptr);
    scene.windows->RemoveWindow(&window);
}

void BM_Import(benchmark::State& state, const Book& book) {
    const std::string& path = TextFile(book);
    if (path.empty()) {
        state.SkipWithError("the text file could not be written");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        benchrun::Figures figures;
        double runPeak = 0;
        if (!benchrun::RunInChild([&](benchrun::Figures& f) { ImportOnce(book, path, f); }, figures,
                                  runPeak)) {
            state.SkipWithError(figures.error);
            return;
        }
        state.SetIterationTime(figures.seconds[0]);
        state.counters["import_s"] = figures.seconds[0];
        state.counters["faults"] = static_cast<double>(figures.faults);
        peak = runPeak;
    }
    state.counters["rows"] = Lines();
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = FileMegabytes(path);
}

void Register() {
    for (const Book* book : {&kBook, &kVat, &kBookGerman})
        benchmark::RegisterBenchmark((std::string("BM_Import/") + book->name).c_str(), BM_Import,
                                     *book)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(benchrun::Repetitions());
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    RunWithStartedLibrary(argc, argv);
    return 0;
}
