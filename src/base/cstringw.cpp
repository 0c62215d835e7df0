/*
 * Converts wide text from code-page text and to and from numbers, and edits it in place. Numbers
 * are read by narrowing the text to ASCII first and passing it to the platform's readers. The
 * editing methods look at the text before they call Unshare, so a call that changes nothing leaves
 * a shared buffer shared, and they fetch the data pointer only afterwards.
 */
#include "base/cstringw.h"

#include "base/cstringa.h"
#include "platform/text.h"

#include <cstdio>
#include <string>

namespace {

// Numbers are ASCII; a unit beyond it ends the number, as it would end wcstold's reading.
// The whole text is taken, however long: a cut would misread a long amount.
std::string NarrowForNumber(const CStringWBase& w) {
    std::string out;
    out.reserve(w.Length());
    for (u32 i = 0; i < w.Length(); ++i) {
        const WChar u = w.CharAt(i);
        if (u == 0 || u > 0x7F) break;
        out.push_back(static_cast<char>(u));
    }
    return out;
}

}  // namespace

void CStringWBase::AssignAnsi(const CStringA& text) {
    if (!text.HasText()) { Clear(); return; }
    const u32 n = text.Length();
    if (m_buf->count > 1) InitEmpty();  // the old units are not needed
    MakeWritable(n + 1);
    // The buffer may have stayed too small, and then the text is cut: 100 characters into a
    // capacity of 64 leave 63. Capacity 0 is tested first because 0 - 1 would wrap to a huge
    // count.
    const u32 fit = Capacity() == 0 ? 0 : (n < Capacity() - 1 ? n : Capacity() - 1);
    WChar* out = Data();
    // The cast to u8 keeps bytes from 0x80 up from turning negative where char is signed.
    for (u32 i = 0; i < fit; ++i) out[i] = pl::AnsiCharToWide(static_cast<u8>(text.CharAt(i)));
    SetLen(fit);
}

void CStringWBase::SetInt(int value, bool zeroAsDigit) {
    if (value == 0 && !zeroAsDigit) { Clear(); return; }
    // The longest value, -2147483648, takes 11 characters and the zero.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    WChar units[16];
    for (int i = 0; i < n; ++i) units[i] = static_cast<WChar>(digits[i]);
    AssignChars(units, static_cast<u32>(n));
}

long double CStringWBase::ToLongDouble() const {
    if (Capacity() == 0) return 0;
    return pl::TextToLongDouble(NarrowForNumber(*this).c_str());
}

long CStringWBase::ToLong() const {
    if (Capacity() == 0) return 0;
    return pl::TextToLong(NarrowForNumber(*this).c_str());
}

int CStringWBase::ToInt() const {
    if (Capacity() == 0) return 0;
    return pl::TextToInt(NarrowForNumber(*this).c_str());
}

bool CStringWBase::Append(const CStringWBase& other) {
    if (!other.HasText()) return true;
    const CStringWBase keep(other);  // appending a text to itself reads the old buffer
    return AppendUnits(keep.CStr(), keep.Length());
}

void CStringWBase::StripChar(bool atEnd, WChar unit) {
    const u32 len = Length();
    if (len == 0) return;
    const WChar* s = CStr();
    if (atEnd) {
        u32 end = len;
        while (end > 0 && s[end - 1] == unit) --end;
        if (end != len) SetLength(end);
        return;
    }
    u32 begin = 0;
    while (begin < len && s[begin] == unit) ++begin;
    if (begin == 0) return;
    Unshare();
    WChar* d = Data();
    // Copying upwards is right for this overlap, as each unit is read before it is overwritten.
    // For "--5" begin is 2, d[2] moves to d[0] and the length becomes 1.
    for (u32 i = begin; i < len; ++i) d[i - begin] = d[i];
    SetLen(len - begin);
}

void CStringWBase::DeleteFirst() {
    const u32 len = Length();
    if (len == 0) return;
    Unshare();
    WChar* d = Data();
    for (u32 i = 1; i < len; ++i) d[i - 1] = d[i];
    SetLen(len - 1);
}

void CStringWBase::ToggleSign() {
    if (!HasText()) return;
    // Only the first unit decides: " -5" with its leading blank becomes "- -5".
    if (CharAt(0) == u'-') StripChar(false, u'-');
    else InsertChar(u'-', 0);
}

namespace {
u32 UnitCount(const WChar* units) {
    u32 n = 0;
    if (units != nullptr)
        while (units[n] != 0 && n < ~0u - 1) ++n;
    return n;
}
}  // namespace

CStringW::CStringW(const WChar* units) : CStringWBase(units, UnitCount(units)) {}
