// Saving and loading a document whose transactions table holds 200,000 rows of 10 fields.
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "support/sampledocument.h"

#include "benchmeasure.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 200'000;
constexpr int kFields = 10;

// The process id keeps two programs running at once off each other's file. Within one program both
// benchmarks get the same path, so each must remove its file before the next begins.
std::string BenchPath() {
    const char* base = std::getenv("TMPDIR");
    std::string path = base != nullptr && *base != 0 ? base : "/tmp";
    path += "/kel_v400_bench_";
    path += std::to_string(::getpid());
    path += ".ac2";
    return path;
}

std::unique_ptr<KelCartella> BigDocument() {
    auto doc = std::make_unique<KelCartella>();
    doc->CreateBasicTable();
    sample::AddTable(*doc, 103, kRows, kFields);
    return doc;
}

// The document is built once, before the timed loop, so only the saves are timed; each iteration
// writes to the same path again.
void BM_SaveV400(benchmark::State& state) {
    const std::string path = BenchPath();
    auto doc = BigDocument();
    for (auto _ : state) {
        if (!SaveDocumentFile(*doc, path.c_str())) state.SkipWithError("save failed");
    }
    state.counters["file_MB"] = FileMegabytes(path);
    // Peak of the whole process, so it includes building the document.
    state.counters["peak_MB"] = PeakMegabytes();
    std::remove(path.c_str());
}

void BM_LoadV400(benchmark::State& state) {
    const std::string path = BenchPath();
    {
        // The block frees the source document before the first load, though its memory still
        // counts in peak_MB.
        auto doc = BigDocument();
        SaveDocumentFile(*doc, path.c_str());
    }
    for (auto _ : state) {
        auto doc = std::make_unique<KelCartella>();
        if (!LoadDocumentFile(*doc, path.c_str())) state.SkipWithError("load failed");
        // Freeing the loaded rows is kept out of the load time.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = FileMegabytes(path);
    state.counters["peak_MB"] = PeakMegabytes();
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_SaveV400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadV400)->Unit(benchmark::kMillisecond)->Iterations(3);
