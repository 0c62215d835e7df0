// The benchmarks of the accounting kinds run with the library started as the program starts
// it (string pool, shared empty texts, the program's resources): they make rows by the
// million, and without the pool every empty text would be allocated.
#pragma once
#include "base/cstart.h"
#include "platform/res.h"

#include <benchmark/benchmark.h>

inline void RunWithStartedLibrary(int argc, char** argv) {
    CStart library(pl::ProgramModule());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
