// Saved double-entry books of 1,000,000 transactions (KEL_RECHECK_ROWS for fewer): loading one and
// rechecking it (Shift+F9) together, and one AMOUNT edit with its postings at that size.
// - "simple": 200 accounts without groups, transactions drawn evenly (benchledger.h);
// - "book": the benchmark book (benchbook.h), about 200 accounts in groups and classes, the
//   transactions skewed towards a few accounts.
// Each book is made, rechecked and saved once by a child process, and each load and recheck
// runs in a child of its own (benchrun.h), so peak_MB is that of one load and recheck alone;
// total_s is load_s + recheck_s. KEL_RECHECK_SAVE keeps the rechecked document and its
// messages for comparison.
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "support/doubleentrykinds.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include "benchbookfile.h"
#include "benchledger.h"
#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// KEL_RECHECK_ROWS makes smaller books, for profiling and for the sanitizers.
int Transactions() {
    const char* n = std::getenv("KEL_RECHECK_ROWS");
    const int rows = n != nullptr ? std::atoi(n) : 0;
    return rows > 0 ? rows : 1'000'000;
}

using benchbook::Globals;

bool WriteSimpleBook(const std::string& path) {
    Globals globals;
    KelCartella doc;
    ContDoppiaBase* kind = benchledger::Make(doc, globals.kinds, 200, Transactions());
    if (kind == nullptr) return false;
    doc.WriteBasicData();
    return SaveDocumentFile(doc, path.c_str());
}

bool WriteBenchmarkBook(const std::string& path) {
    return benchbook::WriteSavedBook(path, Transactions());
}

struct Book {
    const char* name;
    bool (*write)(const std::string& path);
};
const Book kSimple{"simple", WriteSimpleBook};
const Book kBook{"book", WriteBenchmarkBook};

// Each book once, from a child, so this process never holds the document that made it.
const std::string& DocumentPath(const Book& book) {
    return benchrun::FileMadeInChild(std::string("recheck_") + book.name, "ac2", book.write);
}

// One load and recheck, in the child process.
void LoadAndRecheckOnce(const Book& book, const std::string& path, benchrun::Figures& figures) {
    Globals globals;
    const long faults = benchrun::PageFaults();
    auto start = std::chrono::steady_clock::now();
    KelCartella* doc = globals.manager.OpenFile(path.c_str(), nullptr, false);
    figures.seconds[0] = benchrun::Since(start);
    auto* kind = doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
    if (kind == nullptr) return figures.Fail("load failed");
    start = std::chrono::steady_clock::now();
    kind->RecheckAccounting();
    figures.seconds[1] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (kind->GetDatiBase().DifferenzaDareAvere.HasText())
        return figures.Fail("the accounting does not balance");
    if (!benchrun::KeepResults("KEL_RECHECK_SAVE", book.name, *doc, &globals.messages))
        return figures.Fail("the document could not be kept");
}

void BM_LoadAndRecheck(benchmark::State& state, const Book& book) {
    const std::string& path = DocumentPath(book);
    if (path.empty()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        benchrun::Figures figures;
        double runPeak = 0;
        auto run = [&](benchrun::Figures& f) { LoadAndRecheckOnce(book, path, f); };
        if (!benchrun::RunInChild(run, figures, runPeak)) {
            state.SkipWithError(figures.error);
            return;
        }
        state.SetIterationTime(figures.seconds[0] + figures.seconds[1]);
        state.counters["load_s"] = figures.seconds[0];
        state.counters["recheck_s"] = figures.seconds[1];
        state.counters["total_s"] = figures.seconds[0] + figures.seconds[1];
        state.counters["faults"] = static_cast<double>(figures.faults);
        peak = runPeak;
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = FileMegabytes(path);
}

void BM_EditAmount(benchmark::State& state, const Book& book) {
    const std::string& path = DocumentPath(book);
    Globals globals;
    KelCartella* doc = path.empty() ? nullptr : globals.manager.OpenFile(path.c_str(), nullptr, false);
    auto* kind = doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
    if (kind == nullptr) {
        state.SkipWithError("load failed");
        return;
    }
    KDTabDati& transactions = *kind->GetTransactionsTable();
    std::mt19937 rng(7);
    for (auto _ : state) {
        const int row = static_cast<int>(rng() % static_cast<unsigned>(transactions.RowCount()));
        CStringA amount = benchledger::Amount(rng);
        if (!transactions.SetCellText(row, 52, amount)) state.SkipWithError("edit refused");
    }
    if (kind->GetDatiBase().DifferenzaDareAvere.HasText()) state.SkipWithError("the accounting does not balance");
}

void Register() {
    for (const Book* book : {&kBook, &kSimple})
        benchmark::RegisterBenchmark((std::string("BM_LoadAndRecheck/") + book->name).c_str(),
                                     BM_LoadAndRecheck, *book)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(benchrun::Repetitions());
    for (const Book* book : {&kBook, &kSimple})
        benchmark::RegisterBenchmark((std::string("BM_EditAmount/") + book->name).c_str(),
                                     BM_EditAmount, *book)
            ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    RunWithStartedLibrary(argc, argv);
    return 0;
}
