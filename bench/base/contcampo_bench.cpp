/*
 * Times reading and writing one field by its tag in rows of 10 and 40 fields, and turning a number
 * into text.
 */
#include "base/contcampo.h"

#include <benchmark/benchmark.h>

namespace {

// A row as the tables hold them: some dozens of short cell values.
ContCampo Row(int fields) {
    ContCampo row;
    for (int tag = 1; tag <= fields; ++tag) {
        CStringA value;
        value.SetInt(tag * 1234, false);
        // Tags go up in tens: the third pass gives field 30 the number 3702.
        row.SetField(tag * 10, value);
    }
    return row;
}

void BM_ReadLastField(benchmark::State& state) {
    const ContCampo row = Row(static_cast<int>(state.range(0)));
    const int tag = static_cast<int>(state.range(0)) * 10;
    CStringA out;
    for (auto _ : state) {
        row.GetField(tag, out);
        benchmark::DoNotOptimize(out.CStr());
    }
}
BENCHMARK(BM_ReadLastField)->Arg(10)->Arg(40);

void BM_SetMiddleField(benchmark::State& state) {
    ContCampo row = Row(static_cast<int>(state.range(0)));
    // Halving comes before the multiplication, so the result is a tag that Row has set: 40 fields
    // give 200, 10 give 50.
    const int tag = static_cast<int>(state.range(0)) / 2 * 10;
    const CStringA value("1234.50");
    for (auto _ : state) benchmark::DoNotOptimize(row.SetField(tag, value));
}
BENCHMARK(BM_SetMiddleField)->Arg(10)->Arg(40);

void BM_SetNumber(benchmark::State& state) {
    CStringA out;
    long double v = 1234.125L;
    for (auto _ : state) {
        out.SetNumber(v, DecimalFormat(2, false), false);
        benchmark::DoNotOptimize(out.CStr());
        // The number changes on each pass, so the same conversion is not repeated.
        v += 0.001L;
    }
}
BENCHMARK(BM_SetNumber);

}  // namespace
