/*
 * Times a list in three ways: reaching rows by random index, removing half of them during a walk
 * and indexing the rest, and building it from nothing.
 */
#include "base/lock.h"
#include "base/navigator.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

struct Riga { long valore; };

class Righe : public ListaDi<Riga> {
public:
    explicit Righe(long n) {
        CreatorDi<Riga> c(*this);
        for (long i = 0; i < n; ++i) new (c) Riga{i};
    }
};

// Cell access by row index over a million rows, in random order.
void BM_GotoRandom(benchmark::State& state) {
    Righe rows(state.range(0));
    std::mt19937 rng(1);
    long sum = 0;
    for (auto _ : state) {
        Ring r(rows);
        // The remainder keeps the index below Count(), so the list must not be empty.
        r.Goto(static_cast<u32>(rng() % rows.Count()));
        LockDi<Riga> l(r);
        sum += l->valore;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GotoRandom)->Arg(1'000'000);

// Deleting every other row of a million while walking, then reading every row by index.
void BM_RemoveHalfThenIndex(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Righe rows(state.range(0));
        state.ResumeTiming();
        Ring r(rows);
        r.First();
        while (r.IsValid()) {
            LockDi<Riga> l(r);
            // The value is read before the lock is released, and the lock is released before the
            // row is removed. Only a kept row is followed by Next; after a removal the ring goes
            // on from where RemoveCurrent leaves it.
            bool odd = l->valore % 2;
            l.Release();
            if (odd) r.RemoveCurrent(); else r.Next();
        }
        long sum = 0;
        for (u32 i = 0; i < rows.Count(); ++i) {
            r.Goto(i);
            sum += static_cast<Riga*>(r.GetElement())->valore;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RemoveHalfThenIndex)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The list is built and destroyed inside the loop, so both are timed.
void BM_Append(benchmark::State& state) {
    for (auto _ : state) {
        Righe rows(state.range(0));
        benchmark::DoNotOptimize(rows.Count());
    }
}
BENCHMARK(BM_Append)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
