// How both accounting kinds write the values of their statistics lines.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

namespace statline {

constexpr u32 kDigestShown = 8;

inline CStringA Count(int n, bool zeroAsDigit) {
    CStringA text;
    text.SetInt(n, zeroAsDigit);
    return text;
}

inline CStringA Flag(bool on) { return on ? CStringA("1") : CStringA(); }

inline CStringA Regional(CStringA amount) {
    amount.InsertThousands();
    return amount;
}

// The first characters of a digest; with blanksWhenEmpty one never computed shows as blanks.
inline CStringA Shortened(CStringA digest, bool blanksWhenEmpty) {
    if (digest.Length() > kDigestShown) digest.SetLength(kDigestShown);
    if (blanksWhenEmpty && !digest.HasText()) digest.PadToLength(kDigestShown, true);
    return digest;
}

}  // namespace statline
