/*
 * Supplies rounded integer scaling and a millisecond tick count whose source can be replaced.
 */
#include "platform/core.h"

#include <chrono>
#include <cstdlib>

namespace pl {

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    long long num = static_cast<long long>(a) * b;
    long long q = num / c;
    // The remainder takes the sign of num: -5 * 1 / 2 gives -2 with remainder -1, then rounds to
    // -3.
    long long rem = num % c;
    // Round half away from zero.
    if (2 * std::llabs(rem) >= std::llabs(static_cast<long long>(c)))
        q += ((num < 0) == (c < 0)) ? 1 : -1;
    // A quotient beyond 32 bits also answers -1.
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<int>(q);
}

namespace {
u32 (*g_tickSource)() = nullptr;
u32 RealTicks() {
    using namespace std::chrono;
    return static_cast<u32>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

u32 GetTickCount() { return g_tickSource ? g_tickSource() : RealTicks(); }
void SetTickCountSource(u32 (*source)()) { g_tickSource = source; }

}  // namespace pl
