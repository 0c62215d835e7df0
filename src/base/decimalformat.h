// Decimals and rounding rule of an amount column or of a document's amounts.
#pragma once
#include "platform/core.h"

struct DecimalFormat {
    i32 decimals = 0;
    u8 roundHalfUp = 1;  // 1: halves away from zero; 0: halves to the even digit

    constexpr DecimalFormat() = default;
    constexpr DecimalFormat(int d, bool halfUp) : decimals(d), roundHalfUp(halfUp ? 1 : 0) {}
    constexpr bool RoundsHalfUp() const { return roundHalfUp != 0; }
    constexpr bool operator==(const DecimalFormat&) const = default;
};

// Amounts are printed with at most this many decimals, whatever a document file asks for:
// a long double holds about 19 significant digits, so more places say nothing.
inline constexpr int kMaxNumberDecimals = 30;
// The most decimals a field may be given: it holds fewer than 10^18 units of its last place
// exactly, so beyond 18 places not even 1 fits.
inline constexpr int kMaxHeldDecimals = 18;
