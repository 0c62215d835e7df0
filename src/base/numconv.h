// Printing numbers in the "C" conventions whatever the process locale says: the internal
// number form always has "." as its decimal point, and a GUI toolkit may well have set
// LC_NUMERIC from the environment. (Reading is pl::TextToLongDouble and its siblings.)
#pragma once
#include <cstddef>

// vsnprintf: the length the full text needs, as snprintf returns it.
int FormatC(char* buf, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#include "platform/core.h"

class CStringA;
struct DecimalFormat;

// The text of an amount in the internal form, as CStringA::SetNumber writes it: two extra
// places show whether the value sits on a half of the last kept decimal, which then rounds
// by the format's rule; anything else rounds to nearest on the exact binary value.
namespace numbertext {

inline constexpr u32 kExactRoom = 64;

// Computed in integers from the value's own bits: true and the text in out (length in
// length; empty when the value rounds to zero and !keepZero). false, out untouched, where
// the value is not finite, reaches 2^63 or more, or has more decimals than this can carry
// exactly: those take the printf road.
bool FormatExact(long double value, int decimals, bool roundHalfUp, bool keepZero,
                 char (&out)[kExactRoom], u32& length);
// The same text through printf, for every value.
void FormatByPrintf(long double value, int decimals, bool roundHalfUp, bool keepZero, CStringA& out);

}  // namespace numbertext
