// A simple double-entry document of 200 accounts and 1,000,000 transactions: loading it and
// rechecking it (Shift+F9) together, and one AMOUNT edit with its postings at that size. The
// document is made, rechecked and saved by a child process, so the peak memory reported is
// that of the load and the recheck alone.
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

#include "benchledger.h"
#include "benchmain.h"
#include "benchmeasure.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kAccounts = 200;
constexpr int kTransactions = 1'000'000;

std::string BenchPath() {
    const char* base = std::getenv("TMPDIR");
    std::string path = base != nullptr && *base != 0 ? base : "/tmp";
    return path + "/kel_recheck_bench_" + std::to_string(::getpid()) + ".ac2";
}

// The application-wide objects the kind reaches while it loads, checks and posts.
struct Globals {
    Globals() {
        ResetSettings();
        SetMsgMgr(&messages);
        SetStackNotifyChange(&guard);
        SetCartMgr(&manager);
        manager.SetKindMaker(&kinds);
        messages.SetShowDialogs(false);
    }
    ~Globals() {
        manager.DeleteAll();
        SetCartMgr(nullptr);
        SetStackNotifyChange(nullptr);
        SetMsgMgr(nullptr);
    }
    MsgMgr messages;
    StackNotifyChange guard;
    KelCartMgr manager;
    DoubleEntryKinds kinds;
};

// Made through the table API from a fixed seed, rechecked and saved.
bool WriteDocument(const std::string& path) {
    Globals globals;
    KelCartella doc;
    ContDoppiaBase* kind = benchledger::Make(doc, globals.kinds, kAccounts, kTransactions);
    if (kind == nullptr) return false;
    doc.WriteBasicData();
    return SaveDocumentFile(doc, path.c_str());
}

// The file once, from a child, so this process never holds the document that made it.
const std::string& DocumentPath() {
    static const std::string path = [] {
        std::string p = BenchPath();
        const pid_t child = ::fork();
        if (child == 0) ::_exit(WriteDocument(p) ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) p.clear();
        return p;
    }();
    return path;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_LoadAndRecheck(benchmark::State& state) {
    const std::string& path = DocumentPath();
    if (path.empty()) {
        state.SkipWithError("the document could not be written");
        return;
    }
    Globals globals;
    double load = 0, recheck = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        KelCartella* doc = globals.manager.OpenFile(path.c_str(), nullptr, false);
        load += Seconds(start);
        auto* kind = doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
        if (kind == nullptr) {
            state.SkipWithError("load failed");
            return;
        }
        start = std::chrono::steady_clock::now();
        kind->RecheckAccounting();
        recheck += Seconds(start);
        state.PauseTiming();
        if (kind->GetDatiBase().DifferenzaDareAvere.HasText()) state.SkipWithError("the accounting does not balance");
        globals.manager.DeleteAll();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["load_s"] = load / runs;
    state.counters["recheck_s"] = recheck / runs;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["file_MB"] = FileMegabytes(path);
}
BENCHMARK(BM_LoadAndRecheck)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditAmount(benchmark::State& state) {
    const std::string& path = DocumentPath();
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
        const int row = static_cast<int>(rng() % kTransactions);
        CStringA amount = benchledger::Amount(rng);
        if (!transactions.SetCellText(row, 52, amount)) state.SkipWithError("edit refused");
    }
    if (kind->GetDatiBase().DifferenzaDareAvere.HasText()) state.SkipWithError("the accounting does not balance");
}
BENCHMARK(BM_EditAmount)->Unit(benchmark::kMicrosecond);

}  // namespace

// The file goes with the process.
int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    if (!DocumentPath().empty()) std::remove(DocumentPath().c_str());
    return 0;
}
