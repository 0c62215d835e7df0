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

bool IsBlankOtherThanSpace(char c) { return c != ' ' && pl::IsCharSpace(static_cast<u8>(c)); }

void RemoveBlanksBetweenDigits(CStringA& text) {
    const std::string_view in = text.View();
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const bool between = i > 0 && i + 1 < in.size() && IsDigit(in[i - 1]) && IsDigit(in[i + 1]);
        if (in[i] != ' ' || !between) out += in[i];
    }
    if (out.size() != in.size()) text.AssignChars(out.data(), static_cast<u32>(out.size()));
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

void CStringA::SetNumber(long double value, DecimalFormat format, bool keepZero) {
    int decimals = format.decimals < 0 ? 0 : format.decimals;
    if (decimals > kMaxNumberDecimals) decimals = kMaxNumberDecimals;
    Clear();
    if (value == 0 && !keepZero) return;
    NumberPrint print;
    // Two extra places show whether the value sits on a half of the last kept decimal.
    if (!print.Print(value, decimals + 2)) return;
    const u32 n = print.Length();
    std::string rounded;
    if (n >= 2 && print.Text()[n - 2] == '5' && print.Text()[n - 1] == '0') {
        rounded = RoundHalf(print.Text(), n, format.RoundsHalfUp());
    } else {
        if (!print.Print(value, decimals)) return;
        rounded.assign(print.Text(), print.Length());
    }
    // A value that rounds to zero is written as the zero, without a sign.
    if (IsZeroText(rounded)) {
        if (!keepZero) return;
        if (rounded[0] == '-') rounded.erase(0, 1);
    }
    AssignChars(rounded.data(), static_cast<u32>(rounded.size()));
}

void CStringA::NumberFromRegional() {
    const char thousands = RegionalThousandsSeparator();
    const char decimal = RegionalDecimalSeparator();
    if (thousands != decimal) {
        RemoveChar(thousands);
        // A no-break space is not on the keyboard: the plain blank typed in its place,
        // between digits, separates thousands as well.
        if (IsBlankOtherThanSpace(thousands) && decimal != ' ') RemoveBlanksBetweenDigits(*this);
    }
    if (decimal != '.') ReplaceChar(decimal, '.');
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
