// CStringA: numbers to text, and between the internal form and the regional form.
#include "base/cstringa.h"

#include "base/charclass.h"
#include "base/numconv.h"
#include "base/setupinternazionale.h"
#include "platform/text.h"

#include <cfloat>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

// The rounding of halves below is tuned to the x87 80-bit format that g++ uses for long
// double on x86-64; a different format would round some amounts differently.
static_assert(LDBL_MANT_DIG == 64, "amounts need the 80-bit extended format");

namespace {

// Prints a number with a given number of decimals. Small numbers use the object's own
// room; a huge magnitude (up to some 4900 digits for a long double) gets storage of its
// own, so no value can overflow the text.
class NumberPrint {
public:
    bool Print(long double value, int decimals) {
        int n = FormatC(m_small, sizeof m_small, "%.*Lf", decimals, value);
        if (n < 0) return false;
        m_text = m_small;
        if (static_cast<std::size_t>(n) >= sizeof m_small) {
            m_big.reset(new (std::nothrow) char[static_cast<std::size_t>(n) + 1]);
            if (m_big == nullptr) return false;
            n = FormatC(m_big.get(), static_cast<std::size_t>(n) + 1, "%.*Lf", decimals, value);
            m_text = m_big.get();
        }
        m_length = static_cast<u32>(n);
        return true;
    }
    char* Text() { return m_text; }
    u32 Length() const { return m_length; }

private:
    char m_small[64];
    std::unique_ptr<char[]> m_big;
    char* m_text = m_small;
    u32 m_length = 0;
};

// The printed text ends in "...d50": the value lies on a half of the last kept decimal.
// The rounding is carried on the printed digits themselves: read back into a long double,
// a changed digit is lost once the magnitude leaves no room for it.
std::string RoundHalf(const char* text, u32 n, bool roundHalfUp) {
    std::string kept(text, n - 2);
    if (!kept.empty() && kept.back() == '.') kept.pop_back();
    const char last = kept.empty() ? '0' : kept.back();
    const bool up = roundHalfUp || (IsDigit(last) && (last - '0') % 2 != 0);
    if (!up) return kept;
    for (std::size_t i = kept.size(); i-- > 0;) {
        char& c = kept[i];
        if (c == '.') continue;
        if (!IsDigit(c)) break;
        if (c != '9') {
            ++c;
            return kept;
        }
        c = '0';
    }
    kept.insert(kept.empty() || kept[0] != '-' ? 0 : 1, 1, '1');
    return kept;
}

bool IsZeroText(std::string_view text) {
    for (char c : text)
        if (IsDigit(c) && c != '0') return false;
    return true;
}

}  // namespace

void CStringA::SetInt(int value, bool zeroAsDigit) {
    if (value == 0 && zeroAsDigit) {
        AssignChars("0", 1);
        return;
    }
    char buf[16];
    const int n = FormatC(buf, sizeof buf, "%.0i", value);  // "%.0i" prints nothing for 0
    AssignChars(buf, n > 0 ? static_cast<u32>(n) : 0);
}

void CStringA::SetBool(bool b) {
    if (b) AssignChars("1", 1);
    else Clear();
}

void CStringA::SetCentimetres(int hundredths) {
    SetNumber(hundredths * 0.01L, DecimalFormat(2, false), true);
    Append(CStringA(" cm"));
}

void CStringA::SetIntNumber(int value, DecimalFormat format, bool keepZero) {
    SetNumber(static_cast<long double>(value), format, keepZero);
}

namespace {

// 10^0 .. 10^19: the last one still fits 64 bits.
constexpr u64 kPow10[20] = {1ull,
                            10ull,
                            100ull,
                            1000ull,
                            10000ull,
                            100000ull,
                            1000000ull,
                            10000000ull,
                            100000000ull,
                            1000000000ull,
                            10000000000ull,
                            100000000000ull,
                            1000000000000ull,
                            10000000000000ull,
                            100000000000000ull,
                            1000000000000000ull,
                            10000000000000000ull,
                            100000000000000000ull,
                            1000000000000000000ull,
                            10000000000000000000ull};

using u128 = unsigned __int128;

// |value| = mantissa * 2^-shift exactly, for finite values below 2^63.
struct Binary {
    u64 mantissa = 0;
    u32 shift = 0;
    bool negative = false;
};

bool Decompose(long double value, Binary& b) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    u64 m;
    u16 signExp;
    std::memcpy(&m, bytes, 8);
    std::memcpy(&signExp, bytes + 8, 2);
    const int biased = signExp & 0x7FFF;
    if (biased == 0x7FFF) return false;                           // infinity, NaN
    if (biased != 0 && (m >> 63) == 0) return false;              // unnormal: no amount has one
    const int exp2 = (biased == 0 ? 1 : biased) - 16383 - 63;     // value = m * 2^exp2
    if (exp2 >= 0) return false;
    b.mantissa = m;
    b.shift = static_cast<u32>(-exp2);
    b.negative = (signExp >> 15) != 0;
    return true;
}

// |value| * 10^places rounded to nearest, a tie to even, as printf rounds (places <= 19).
u128 ScaledRounded(const Binary& b, int places) {
    const u128 p = static_cast<u128>(b.mantissa) * kPow10[places];
    if (b.shift > 128) return 0;  // p < 2^128 <= half of the unit
    u128 q, rem, half;
    if (b.shift == 128) {
        q = 0;
        rem = p;
        half = static_cast<u128>(1) << 127;
    } else {
        q = p >> b.shift;
        rem = p & ((static_cast<u128>(1) << b.shift) - 1);
        half = static_cast<u128>(1) << (b.shift - 1);
    }
    if (rem > half || (rem == half && (q & 1) != 0)) ++q;
    return q;
}

}  // namespace

namespace numbertext {

bool FormatExact(long double value, int decimals, bool roundHalfUp, bool keepZero,
                 char (&out)[kExactRoom], u32& length) {
    if (decimals < 0 || decimals + 2 > 19) return false;
    Binary b;
    if (!Decompose(value, b)) return false;
    u128 q = ScaledRounded(b, decimals + 2);
    if (q % 100 == 50) {
        q /= 100;
        if (roundHalfUp || (q & 1) != 0) ++q;
    } else {
        q = ScaledRounded(b, decimals);
    }
    // A value that rounds to zero is written as the zero, without a sign.
    if (q == 0) {
        length = 0;
        if (!keepZero) return true;
        out[length++] = '0';
        if (decimals > 0) {
            out[length++] = '.';
            for (int i = 0; i < decimals; ++i) out[length++] = '0';
        }
        return true;
    }
    // Digits from the right: the decimals, then at least one digit before the point.
    char digits[kExactRoom];
    u32 at = kExactRoom;
    int written = 0;
    while (q != 0 || written <= decimals) {
        if (written == decimals && decimals > 0) digits[--at] = '.';
        u32 d;
        if (q >> 64 == 0) {
            const u64 small = static_cast<u64>(q);
            d = static_cast<u32>(small % 10);
            q = small / 10;
        } else {
            d = static_cast<u32>(q % 10);
            q /= 10;
        }
        digits[--at] = static_cast<char>('0' + d);
        ++written;
    }
    if (b.negative) digits[--at] = '-';
    length = kExactRoom - at;
    std::memcpy(out, digits + at, length);
    return true;
}

void FormatByPrintf(long double value, int decimals, bool roundHalfUp, bool keepZero, CStringA& out) {
    out.Clear();
    if (value == 0 && !keepZero) return;
    NumberPrint print;
    // Two extra places show whether the value sits on a half of the last kept decimal.
    if (!print.Print(value, decimals + 2)) return;
    const u32 n = print.Length();
    std::string rounded;
    if (n >= 2 && print.Text()[n - 2] == '5' && print.Text()[n - 1] == '0') {
        rounded = RoundHalf(print.Text(), n, roundHalfUp);
    } else {
        if (!print.Print(value, decimals)) return;
        rounded.assign(print.Text(), print.Length());
    }
    // A value that rounds to zero is written as the zero, without a sign.
    if (IsZeroText(rounded)) {
        if (!keepZero) return;
        if (rounded[0] == '-') rounded.erase(0, 1);
    }
    out.AssignChars(rounded.data(), static_cast<u32>(rounded.size()));
}

}  // namespace numbertext

// printf costs far more than the rest of a recheck's row: amounts of the usual sizes and
// decimals take the exact integer road, which writes the very same digits.
void CStringA::SetNumber(long double value, DecimalFormat format, bool keepZero) {
    int decimals = format.decimals < 0 ? 0 : format.decimals;
    if (decimals > kMaxNumberDecimals) decimals = kMaxNumberDecimals;
    if (value == 0 && !keepZero) {
        Clear();
        return;
    }
    char text[numbertext::kExactRoom];
    u32 n = 0;
    if (numbertext::FormatExact(value, decimals, format.RoundsHalfUp(), keepZero, text, n)) {
        if (n == 0) Clear();
        else AssignChars(text, n);
        return;
    }
    numbertext::FormatByPrintf(value, decimals, format.RoundsHalfUp(), keepZero, *this);
}

void CStringA::DecimalFromRegional() {
    const char decimal = RegionalDecimalSeparator();
    if (decimal != '.') ReplaceChar(decimal, '.');
}

void CStringA::DecimalToRegional() {
    if (GetSetupInternazionale() == nullptr) return;
    const char decimal = RegionalDecimalSeparator();
    if (decimal != '.') ReplaceChar('.', decimal);
}

void CStringA::InsertThousands() {
    const char sep = RegionalThousandsSeparator();
    u32 point = 0;
    if (FindChar('.', point)) DecimalToRegional();
    else point = Length();
    const bool negative = CharAt(0) == '-';
    for (i64 i = static_cast<i64>(point) - 3; i > 0; i -= 3) {
        if (i == 1 && negative) break;  // no separator straight after the sign
        InsertChar(sep, static_cast<u32>(i));
    }
}

void CStringA::FormatByMask(const CStringA& mask, bool roundHalfUp, bool thousands) {
    if (!mask.HasText()) {
        if (thousands) InsertThousands();
        else DecimalToRegional();
        return;
    }
    const char* m = mask.CStr();
    const u32 mlen = mask.Length();
    const void* hit = memmem(m, mlen, "#.", 2);
    if (hit == nullptr) hit = memmem(m, mlen, "0.", 2);
    if (hit == nullptr) return;
    const u32 at = static_cast<u32>(static_cast<const char*>(hit) - m);
    u32 end = at + 2;
    while (end < mlen && m[end] == '0') ++end;
    const int decimals = static_cast<int>(end - at - 2);

    CStringA number;
    number.SetNumber(ToLongDouble(), DecimalFormat(decimals, roundHalfUp), false);
    if (thousands) number.InsertThousands();
    else number.DecimalToRegional();
    CStringA result(mask);
    result.ReplaceRange(number, TextRange(static_cast<i32>(at), static_cast<i32>(end)));
    Assign(result);
}

void CStringA::ApplyMaskThousands(const CStringA& mask, bool roundHalfUp) {
    FormatByMask(mask, roundHalfUp, true);
}

void CStringA::ApplyMask(const CStringA& mask, bool roundHalfUp) {
    FormatByMask(mask, roundHalfUp, false);
}
