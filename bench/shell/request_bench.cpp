// Requests of another program on the benchmark book (benchbookfile.h; KEL_BOOK_ROWS for fewer
// rows), loaded and shown in a data window on the headless host beside ten small books whose
// names hold its name, each request answered by the server as the socket hands it over
// (TDDEInstance::CallBack): the book found by its file name, the boxes held, the request
// carried out and its reply made. Each run is a child process of its own (benchrun.h):
// - cells: rounds of GETCELL of the last transaction and of an account found by its number,
//   GETLINE, TABLEINFO and LASTERROR; cells_ms the mean time of one request;
// - statistics: DOC_STATISTICS of the book; statistics_s its time;
// - card: ACC_ACCOUNTCARD of the busiest account; card_s its time.
#include "base/msgmgr.h"
#include "documents/cartellaappdes.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/dde.h"
#include "shell/tddeserver.h"
#include "tables/kdtabdati.h"

#include "benchbookfile.h"
#include "benchbookwindow.h"
#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kRounds = 200;
constexpr int kNeighbours = 10;
constexpr const char* kBusiestAccount = "1001";  // the main bank

enum class Job { Cells, Statistics, Card };

// One transaction as the socket hands it to the server; false when it was not answered as
// done (or as data).
bool Send(u32 type, const std::string& text) {
    pl::DdeTransaction t;
    t.type = type;
    t.format = pl::CF_TEXT;
    t.service = TDDEServer::kService;
    t.topic = TDDEServer::kTopicConnect;
    if (type == pl::XTYP_EXECUTE)
        t.data = text;
    else
        t.item = text;
    const pl::DdeAnswer answer = TDDEInstance::CallBack(t);
    return (answer.value & pl::DDE_FACK) != 0;
}

// Small books beside the big one in a folder of the child's own, each named so that its name
// holds the big book's file name.
bool OpenNeighbours(const std::string& book, const std::string& folder) {
    const std::string file = std::filesystem::path(book).filename().string();
    for (int i = 0; i < kNeighbours; ++i) {
        KelCartella* doc = GetCartMgr()->NewDocument(CartellaAppDes(100, 100, 100));
        const std::string path = folder + "/" + std::to_string(i) + file;
        if (doc == nullptr || !doc->SaveToFile(CStringA(path.c_str()))) return false;
    }
    return true;
}

void RunJob(Job job, const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    char pattern[] = "/tmp/kel_request_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return figures.Fail("no folder for the neighbours");
    const std::string folder = pattern;
    const bool neighbours = OpenNeighbours(path, folder);
    TDDEServer server(nullptr);
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string last = std::to_string(book.kind->GetTransactionsTable()->RowCount());
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    bool answered = neighbours;
    switch (job) {
    case Job::Cells: {
        const std::vector<std::string> requests = {
            "GETCELL;" + name + ";103;" + last + ";AMOUNT;NOFMT",
            "GETCELL;" + name + ";100;ACCOUNT=" + kBusiestAccount + ";DESCRIPTION",
            "GETLINE;" + name + ";103;" + last,
            "TABLEINFO;" + name + ";103",
        };
        for (int r = 0; r < kRounds && answered; ++r) {
            for (const std::string& request : requests) answered = answered && Send(pl::XTYP_REQUEST, request);
            answered = answered && Send(pl::XTYP_REQUEST, "LASTERROR");
        }
        figures.count = static_cast<double>(kRounds) * (static_cast<double>(requests.size()) + 1);
        break;
    }
    case Job::Statistics:
        answered = answered && Send(pl::XTYP_EXECUTE, "DOC_STATISTICS;" + name + ";0");
        break;
    case Job::Card:
        answered = answered && Send(pl::XTYP_EXECUTE, "ACC_ACCOUNTCARD;" + name + ";" + kBusiestAccount);
        break;
    }
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!answered) return figures.Fail("a request was not answered as done");
}

void Run(benchmark::State& state, Job job, const char* counter) {
    benchbook::RunOnSavedBook(
        state, "request_book", [job](const std::string& path, benchrun::Figures& f) { RunJob(job, path, f); },
        [](const benchrun::Figures& f) { return f.seconds[0]; },
        [job, counter](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            if (job == Job::Cells)
                counters[counter] = f.count > 0 ? 1000.0 * f.seconds[0] / f.count : 0;
            else
                counters[counter] = f.seconds[0];
        });
}

void BM_CellRequests(benchmark::State& state) { Run(state, Job::Cells, "cells_ms"); }
BENCHMARK(BM_CellRequests)->Apply([](benchmark::internal::Benchmark* b) { benchrun::OneRunPerChild(b); });

void BM_StatisticsRequest(benchmark::State& state) { Run(state, Job::Statistics, "statistics_s"); }
BENCHMARK(BM_StatisticsRequest)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

void BM_CardRequest(benchmark::State& state) { Run(state, Job::Card, "card_s"); }
BENCHMARK(BM_CardRequest)->Apply([](benchmark::internal::Benchmark* b) { benchrun::OneRunPerChild(b); });

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
