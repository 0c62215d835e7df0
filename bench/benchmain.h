// The benchmarks of the accounting kinds run with the library started as the program starts
// it (string pool, shared empty texts, the program's resources): they make rows by the
// million, and without the pool every empty text would be allocated.
#pragma once
#include "base/cstart.h"
#include "base/lavoroinblocchi.h"
#include "platform/res.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// KEL_HELPER_THREADS sets the helper threads a pass may start (0: the calling thread alone),
// so the time and peak memory of any count can be measured whatever the machine allows.
inline void RunWithStartedLibrary(int argc, char** argv) {
    if (const char* helpers = std::getenv("KEL_HELPER_THREADS"))
        LavoroInBlocchi::SetHelperThreads(std::atoi(helpers));
    CStart library(pl::ProgramModule());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
