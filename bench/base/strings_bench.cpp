/*
 * Times two text comparisons on generated words, and two uses of CStringA: changing a copy and
 * growing a string by single characters. The CStringA cases create the string pool and the shared
 * empty buffers before their first string.
 */
#include "base/cstringa.h"
#include "platform/text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(int n) {
    std::vector<std::string> words;
    unsigned seed = 12345;
    // The literal is split after \xC9 because a hex escape takes in every hex digit that follows,
    // and the f would become part of it.
    const char letters[] = "aAbcde\xE9\xC9" "fghilmnopqrstuvz0123456789 ";
    for (int i = 0; i < n; ++i) {
        std::string w = "Conto ";  // a common prefix, as cell values of one column have
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so higher ones are
            // used; the - 1 leaves out the terminating zero.
            w += letters[(seed >> 16) % (sizeof letters - 1)];
        }
        words.push_back(w);
    }
    return words;
}

void BM_CompareText(benchmark::State& state) {
    const auto words = Words(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        // The two indexes never coincide: they differ by 6i + 1, which is odd, while 1024 is even.
        benchmark::DoNotOptimize(pl::CompareText(words[i % 1024], words[(i * 7 + 1) % 1024]));
        ++i;
    }
}
BENCHMARK(BM_CompareText);

void BM_CompareNatural(benchmark::State& state) {
    const auto words = Words(1024);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pl::CompareNatural(words[i % 1024], words[(i * 7 + 1) % 1024]));
        ++i;
    }
}
BENCHMARK(BM_CompareNatural);

void BM_CopyThenChange(benchmark::State& state) {
    CreateStringPool();
    CreateSharedEmptyBuffers();
    const CStringA original("A cell value of moderate length");
    for (auto _ : state) {
        CStringA copy(original);
        copy.MakeUpper();
        benchmark::DoNotOptimize(copy.CStr());
    }
    DestroyStringPool();
    ReleaseSharedEmptyBuffers();
}
BENCHMARK(BM_CopyThenChange);

void BM_BuildByCharacters(benchmark::State& state) {
    CreateStringPool();
    CreateSharedEmptyBuffers();
    for (auto _ : state) {
        CStringA s;
        // The string starts empty on each pass, so all its growth to 200 characters is timed.
        for (int i = 0; i < 200; ++i) s.AppendChar(static_cast<char>('a' + i % 26), 10);
        benchmark::DoNotOptimize(s.CStr());
    }
    DestroyStringPool();
    ReleaseSharedEmptyBuffers();
}
BENCHMARK(BM_BuildByCharacters);

}  // namespace
