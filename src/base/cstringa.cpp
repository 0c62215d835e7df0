/*
 * Builds, joins, compares and re-encodes the 8-bit text, leaving code page conversion, case
 * mapping and ordering to the platform functions. Input arrives as C text, a standard string or
 * UTF-16 units and ends in a counted buffer that several texts may share. Methods that rewrite
 * characters in place therefore call Unshare before taking Data(), or the change would show in
 * every copy. Where a source may be the target's own buffer, a local copy holds it until the units
 * are in.
 */
#include "base/cstringa.h"

#include "base/cstringw.h"
#include "platform/text.h"

#include <cstring>

namespace {

u32 TextLength(const char* text) {
    const std::size_t n = std::strlen(text);
    // Capped at 0xFFFFFFFE, so that adding one for a terminator still fits in 32 bits instead of
    // wrapping to 0.
    return n < ~0u ? static_cast<u32>(n) : ~0u - 1;
}

}  // namespace

CStringA::CStringA(const char* text) : CStringCoreA(text, text != nullptr ? TextLength(text) : 0) {}
CStringA::CStringA(const std::string& text) : CStringCoreA(text.data(), static_cast<u32>(text.size())) {}

CStringA::CStringA(const CStringWBase& wide) { AssignWide(wide); }

void CStringA::AssignText(const char* text) {
    if (text == nullptr || *text == 0) { Clear(); return; }
    AssignChars(text, TextLength(text));
}

bool CStringA::AssignWide(const CStringWBase& wide) {
    if (!wide.HasText()) { Clear(); return true; }
    // A character of the code page is one byte, so the result is never longer than the units.
    const std::u16string_view units = wide.View();
    const u32 n = static_cast<u32>(units.size());
    if (m_buf->count > 1) InitEmpty();  // the old text is not needed
    MakeWritable(n + 1);
    // One byte of the capacity is held back for the terminator; a capacity of 0 must not wrap to a
    // huge room.
    const std::size_t room = Capacity() == 0 ? 0 : Capacity() - 1;
    std::size_t written = 0;
    const std::size_t missing = pl::WideToAnsi(units, Data(), room, written);
    SetLen(static_cast<u32>(written));
    return missing == 0;
}

bool CStringA::Append(const CStringA& other) {
    if (!other.HasText()) return true;
    if (&other == this || other.m_buf == m_buf) {
        const CStringA keep(other);  // the source stays intact while this one is copied
        return AppendUnits(keep.CStr(), keep.Length());
    }
    return AppendUnits(other.CStr(), other.Length());
}

void CStringA::AppendCrLf() { AppendUnits("\r\n", 2); }

bool CStringA::Insert(const CStringA& text, u32 pos) {
    if (!text.HasText()) return true;
    const CStringA keep(text);  // inserting a text into itself reads the old buffer
    return InsertUnits(keep.CStr(), keep.Length(), pos);
}

CStringA Concat(CStringA a, const CStringA& b) {
    if (!b.HasText()) return a;
    if (!a.HasText()) return b;
    a.Append(b);
    return a;
}

int CStringA::Compare(const CStringA& other) const {
    return pl::CompareText(View(), other.View());
}

bool CStringA::EqualsText(const char* text) const {
    if (text == nullptr || *text == 0) return !HasText();
    // The whole length is compared, so a text with a zero byte inside equals no C string.
    return View() == std::string_view(text);
}

bool CStringA::StartsWith(const CStringA& prefix) const {
    if (Length() < prefix.Length()) return false;
    return View().substr(0, prefix.Length()) == prefix.View();
}

int CStringA::CompareNatural(const CStringA& other) const {
    return pl::CompareNatural(View(), other.View());
}

void CStringA::MakeUpper() {
    if (!HasText()) return;
    Unshare();
    pl::CharUpperBuff(Data(), Length());
}

void CStringA::MakeLower() {
    if (!HasText()) return;
    Unshare();
    pl::CharLowerBuff(Data(), Length());
}

void CStringA::AnsiToOem() {
    if (!HasText()) return;
    Unshare();
    pl::AnsiToOemBuff(Data(), Length());
}

void CStringA::OemToAnsi() {
    if (!HasText()) return;
    Unshare();
    pl::OemToAnsiBuff(Data(), Length());
}

bool CStringA::FromCharset(int kind) {
    // An empty text succeeds even for an unknown kind, as there is nothing to convert.
    if (!HasText()) return true;
    switch (kind) {
    case kCharsetDefault:
    case kCharsetAnsi: return true;
    case kCharsetOem: OemToAnsi(); return true;
    default: return false;
    }
}

void CStringA::Complement() {
    u32 n = 0;
    while (n < Length() && CharAt(n) != 0) ++n;
    // The count is fixed before anything changes, because complementing turns a 255 into a zero
    // that would end the scan early.
    Complement(n);
}

void CStringA::MakeIdentifier() {
    MakeUpper();
    if (!HasText()) return;
    Unshare();
    char* s = Data();
    u32 begin = 0, end = Length();
    while (begin < end && s[begin] == ' ') ++begin;
    while (end > begin && s[end - 1] == ' ') --end;
    u32 out = 0;
    // Moves the trimmed part to the front in place; out never passes i, so no unread character is
    // overwritten. " Cod. Fisc. " is by now "COD. FISC." and becomes "COD__FISC_", then
    // "COD__FISC", then "COD_FISC". A leading full stop stays as an underscore.
    for (u32 i = begin; i < end; ++i) s[out++] = (s[i] == ' ' || s[i] == '.') ? '_' : s[i];
    while (out > 0 && s[out - 1] == '_') --out;
    // Squeeze runs of underscores to one: the same as replacing "__" until none is left.
    u32 w = 0;
    for (u32 r = 0; r < out; ++r)
        if (!(s[r] == '_' && w > 0 && s[w - 1] == '_')) s[w++] = s[r];
    SetLen(w);
}
