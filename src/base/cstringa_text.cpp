// CStringA: reading numbers, arithmetic on amounts, and the editing and searching helpers.
#include "base/cstringa.h"

#include "base/charclass.h"
#include "platform/text.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

// --- numbers from text --------------------------------------------------------------------

long double CStringA::ToLongDouble() const { return HasText() ? pl::TextToLongDouble(CStr()) : 0; }

// An empty text gives 0 here without calling the parser, as in ToInt and ToLongDouble.
long CStringA::ToLong() const { return HasText() ? pl::TextToLong(CStr()) : 0; }

int CStringA::ToInt() const { return HasText() ? pl::TextToInt(CStr()) : 0; }

long double CStringA::AbsValue() const { return std::fabs(ToLongDouble()); }

namespace {

// The hundredths of a number written in decimal ([blanks][sign]digits[.digits]), cut after
// the second decimal and kept in the i64 range; false for any other form (an exponent).
bool CutHundredths(std::string_view text, i64& out) {
    // Leading blanks are the space and the codes 9 to 13. Apart from an exponent, whatever follows
    // the number is ignored, so "12 kg" reads as 1200.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr u64 kFull = u64{1} << 63;  // |INT64_MIN|; every larger magnitude stops here
    u64 magnitude = 0;
    // Appends one digit and saturates at kFull. Testing before the multiplication keeps the
    // product inside u64: the largest magnitude let through, 922337203685477580, becomes at most
    // 9223372036854775809, which the second test cuts back. Once at kFull the magnitude stays
    // there.
    auto push = [&magnitude](int digit) {
        magnitude = magnitude > kFull / 10 ? kFull : magnitude * 10 + static_cast<u64>(digit);
        if (magnitude > kFull) magnitude = kFull;
    };
    // Set by a digit on either side of the point, so ".5" and "5." are accepted while a lone point
    // or sign is refused.
    bool digits = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, digits = true) push(text[i] - '0');
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        // Decimals past the second are stepped over but not pushed, so 1.239 gives 123 and the
        // exponent test still sees the character after the last digit.
        for (++i; i < text.size() && IsDigit(text[i]); ++i, digits = true)
            if (decimals < 2) {
                push(text[i] - '0');
                ++decimals;
            }
    }
    if (!digits || (i < text.size() && (text[i] == 'e' || text[i] == 'E'))) return false;
    // Missing decimals are filled with zeros to reach hundredths: 7 becomes 700 and 7.5 becomes
    // 750.
    for (; decimals < 2; ++decimals) push(0);
    // The limit is tested before the cast because 2 to the 63rd has no positive i64 value to
    // negate.
    if (negative) out = magnitude >= kFull ? INT64_MIN : -static_cast<i64>(magnitude);
    else out = magnitude >= kFull ? INT64_MAX : static_cast<i64>(magnitude);
    return true;
}

}  // namespace

// Long double is used only for what CutHundredths refuses, such as 1.5e3 or a text without digits.
i64 CStringA::ToHundredths() const {
    // The decimal digits are cut as written: 0.53 times 100 in binary lies just below 53.
    if (i64 cut = 0; CutHundredths(View(), cut)) return cut;
    const long double v = ToLongDouble() * 100;
    // Out of range the conversion would be undefined; such a measure is nonsense anyway.
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0L) return INT64_MAX;
    if (v <= -9223372036854775808.0L) return INT64_MIN;
    // Reached only for values between the two limits; the cast drops the fraction towards zero,
    // just as the decimal cut does.
    return static_cast<i64>(v);
}

// --- arithmetic on amounts ----------------------------------------------------------------

bool CStringA::Calculate(const CStringA& operand, int decimals, bool roundHalfUp, int op) {
    // 0 copies the operand, 1 adds, 2 subtracts and 3 empties the text; another op changes
    // nothing, and the answer is true in each case. Empty texts count as 0 in the sums.
    switch (op) {
    case 0: Assign(operand); break;
    case 3: Clear(); break;
    case 1:
    case 2: {
        const long double a = ToLongDouble();
        const long double b = operand.ToLongDouble();
        const long double r = op == 1 ? a + b : a - b;
        // A zero result is stored as an empty text, which ToLongDouble reads back as 0. The test
        // looks at the unrounded result, so a tiny remainder still goes to SetNumber.
        if (r == 0) Clear();
        else SetNumber(r, DecimalFormat(decimals, roundHalfUp), false);
        break;
    }
    default: break;
    }
    return true;
}

// StripChar takes off the whole run of leading minus signs, so "--5" becomes "5", not "-5".
void CStringA::ToggleSign() {
    if (!HasText()) return;
    if (CharAt(0) == '-') StripChar(false, '-');
    else InsertChar('-', 0);
}

void CStringA::MakeNegative() {
    // Stripping first keeps "-5" from becoming "--5". A text of nothing but minus signs ends up
    // empty and gets no new sign.
    StripChar(false, '-');
    if (HasText()) InsertChar('-', 0);
}

void CStringA::MakePositive() { StripChar(false, '-'); }

// --- editing ------------------------------------------------------------------------------

template <class Pred>
bool CStringA::RemoveWhere(Pred drop) {
    if (!HasText()) return false;
    // Must precede the first write, or the other owners of the buffer would see the change. It
    // happens even when nothing is dropped in the end.
    Unshare();
    char* d = Data();
    const u32 len = Length();
    // w is the write position and never passes r, so a kept character only overwrites one that was
    // already examined.
    u32 w = 0;
    for (u32 r = 0; r < len; ++r)
        if (!drop(static_cast<unsigned char>(d[r]))) d[w++] = d[r];
    if (w == len) return false;
    SetLen(w);
    return true;
}

// Shared by the deleting methods. A first beyond the text or a count of 0 changes nothing and
// gives false.
bool CStringA::RemoveSpan(u32 first, u32 count) {
    const u32 len = Length();
    if (first >= len || count == 0) return false;
    // Comparing with len - first avoids the sum first + count, which could wrap for a huge count.
    if (count > len - first) count = len - first;
    // Removing everything goes through Clear, which lets go of a shared buffer without copying it
    // first.
    if (first == 0 && count == len) {
        Clear();
        return true;
    }
    Unshare();
    char* d = Data();
    // The ranges may overlap, hence memmove: taking 2 characters at 2 out of "abcdef" moves "ef"
    // down and leaves "abef".
    std::memmove(d + first, d + first + count, len - first - count);
    SetLen(len - count);
    return true;
}

bool CStringA::RemoveControlChars() {
    // The unsigned parameter keeps bytes from 128 up out of the test; as signed char they would be
    // negative and pass it.
    return RemoveWhere([](unsigned char c) { return c <= 31; });
}

bool CStringA::RemoveChar(char ch) {
    return RemoveWhere([ch](unsigned char c) { return c == static_cast<unsigned char>(ch); });
}

// The set is searched by length, so a zero byte can be a member. An empty set removes the whole
// text.
bool CStringA::KeepChars(const CStringA& allowed) {
    const char* set = allowed.CStr();
    const u32 n = allowed.Length();
    return RemoveWhere([set, n](unsigned char c) { return std::memchr(set, c, n) == nullptr; });
}

bool CStringA::DeleteAt(u32 index) { return RemoveSpan(index, 1); }

bool CStringA::DeleteRange(TextRange range) {
    // last is not included here: {1, 3} removes two characters, those at 1 and 2.
    const TextRange r = ClampRange(range);
    return RemoveSpan(static_cast<u32>(r.first), static_cast<u32>(r.last - r.first));
}

bool CStringA::DeleteFirst() { return RemoveSpan(0, 1); }

bool CStringA::DeleteLeft(u32 n) { return RemoveSpan(0, n); }

bool CStringA::SetCharAt(char ch, u32 index) {
    if (index >= Length()) return false;
    Unshare();
    Data()[index] = ch;
    return true;
}

bool CStringA::ReplaceChar(char from, char to) {
    // Looking first spares a shared buffer the copy when there is nothing to replace.
    if (!ContainsChar(from)) return false;
    Unshare();
    char* d = Data();
    for (u32 i = 0; i < Length(); ++i)
        if (d[i] == from) d[i] = to;
    return true;
}

bool CStringA::ReplaceCharOnce(char from, char to) {
    u32 pos = 0;
    if (!FindChar(from, pos)) return false;
    return SetCharAt(to, pos);
}

bool CStringA::Replace(const CStringA& what, const CStringA& with) {
    if (!HasText() || !what.HasText()) return false;
    const char* hit = static_cast<const char*>(
        memmem(CStr(), Length(), what.CStr(), what.Length()));
    if (hit == nullptr) return false;
    const u32 at = static_cast<u32>(hit - CStr());
    const CStringA insert(with);  // with may be this very text
    // Only the first occurrence is replaced, and the new text goes in at the place the old one
    // left.
    RemoveSpan(at, what.Length());
    Insert(insert, at);
    return true;
}

bool CStringA::ReplaceRange(const CStringA& with, TextRange range) {
    const TextRange r = ClampRange(range);
    // Copied before the removal, since with may be this very text.
    const CStringA insert(with);
    const bool removed = RemoveSpan(static_cast<u32>(r.first), static_cast<u32>(r.last - r.first));
    // With nothing to insert this is a plain deletion. An empty range makes it a plain insertion,
    // and a negative first appends, because ClampRange moves it to the end.
    if (!insert.HasText()) return removed;
    Insert(insert, static_cast<u32>(r.first));
    return true;
}

bool CStringA::PadWithChar(char ch, u32 n, bool atEnd) {
    const u32 len = Length();
    // n is the length to reach, not the number of characters to add. The largest u32 is refused
    // because n + 1 would wrap to 0.
    if (len >= n || n == ~0u) return false;
    if (!MakeWritable(n + 1)) return false;
    char* d = Data();
    if (atEnd) {
        std::memset(d + len, ch, n - len);
    } else {
        // The text moves to the end before the front is filled: "42" padded with '0' to 5 moves by
        // 3 and becomes "00042".
        std::memmove(d + (n - len), d, len);
        std::memset(d, ch, n - len);
    }
    SetLen(n);
    return true;
}

bool CStringA::PadToLength(u32 n, bool atEnd) { return PadWithChar(' ', n, atEnd); }

bool CStringA::StripChar(bool atEnd, char ch) {
    const u32 len = Length();
    const char* s = CStr();
    u32 k = 0;
    if (atEnd) {
        while (k < len && s[len - 1 - k] == ch) ++k;
        if (k == 0) return false;
        // The length is kept in the buffer, so cutting a shared one without Unshare would shorten
        // the other owners' texts too.
        if (k == len) Clear();
        else { Unshare(); SetLen(len - k); }
        return true;
    }
    while (k < len && s[k] == ch) ++k;
    return RemoveSpan(0, k);
}

bool CStringA::Trim(char ch) {
    // Both ends are stripped before the answers are joined; a direct || would skip the front
    // whenever the end had changed.
    const bool end = StripChar(true, ch);
    const bool front = StripChar(false, ch);
    return end || front;
}

bool CStringA::StripLeadingChar(char ch) { return ch != 0 && StripChar(false, ch); }

bool CStringA::SplitAt(CStringA& rest, u32 pos) {
    const u32 len = Length();
    // The character at pos goes to rest, so pos must lie inside the text: "abcdef" at 2 leaves
    // "ab" here and "cdef" in rest.
    if (len == 0 || pos >= len || &rest == this) return false;
    if (pos == 0) {
        rest.Assign(*this);
        Clear();
        return true;
    }
    // rest takes its part before SetLength cuts it off here.
    rest.AssignChars(CStr() + pos, len - pos);
    SetLength(pos);
    return true;
}

// --- searching ----------------------------------------------------------------------------

bool CStringA::ContainsText(const char* text) const {
    if (!HasText() || text == nullptr) return false;
    // This text is searched to its full length, zeros included, while the text looked for ends at
    // its first zero.
    return memmem(CStr(), Length(), text, std::strlen(text)) != nullptr;
}

bool CStringA::Contains(const CStringA& other) const {
    if (!HasText() || !other.HasText()) return false;
    return memmem(CStr(), Length(), other.CStr(), other.Length()) != nullptr;
}

bool CStringA::ContainsChar(char ch) const {
    return HasText() && std::memchr(CStr(), static_cast<unsigned char>(ch), Length()) != nullptr;
}

// pos is the starting place on entry and the hit on return; it keeps its value when nothing is
// found. Passing the hit plus 1 finds the next one.
bool CStringA::FindChar(char ch, u32& pos) const {
    if (pos >= Length()) return false;
    const void* hit = std::memchr(CStr() + pos, static_cast<unsigned char>(ch), Length() - pos);
    if (hit == nullptr) return false;
    pos = static_cast<u32>(static_cast<const char*>(hit) - CStr());
    return true;
}

bool CStringA::Find(const CStringA& what, u32& pos, bool ignoreCase, bool wholeWord) const {
    if (!HasText() || !what.HasText() || pos >= Length()) return false;
    CStringA upper;
    const CStringA* in = this;
    // Only a copy of this text is raised to upper case. what is compared as given and so has to be
    // in upper case already.
    if (ignoreCase) {
        upper.AssignChars(CStr(), Length());
        upper.MakeUpper();
        in = &upper;
    }
    const char* s = in->CStr();
    const char* hit = static_cast<const char*>(
        memmem(s + pos, in->Length() - pos, what.CStr(), what.Length()));
    if (hit == nullptr) return false;
    const u32 at = static_cast<u32>(hit - s);
    if (wholeWord) {
        // Only the first occurrence is looked at: a later whole word is not searched for.
        const u32 after = at + what.Length();
        // The ends of the text count as word borders. Looking for "cat" in "category" fails at the
        // "e" that follows.
        if (at > 0 && IsLetterOrDigit(static_cast<unsigned char>(s[at - 1]))) return false;
        if (after < in->Length() && IsLetterOrDigit(static_cast<unsigned char>(s[after])))
            return false;
    }
    pos = at;
    return true;
}

// The result satisfies 0 <= first <= last <= length, which the callers' casts to u32 rely on. In a
// text of 6, {2, -1} becomes {2, 6} and {5, 2} becomes {5, 5}.
TextRange CStringA::ClampRange(TextRange range) const {
    const i32 len = Length() > static_cast<u32>(INT32_MAX) ? INT32_MAX : static_cast<i32>(Length());
    // A negative index counts as lying beyond the end.
    TextRange r = range;
    if (r.first < 0 || r.first > len) r.first = len;
    if (r.last < 0 || r.last > len) r.last = len;
    if (r.last < r.first) r.last = r.first;
    return r;
}

bool CStringA::GetRange(CStringA& out, TextRange range) const {
    if (&out == this) return false;
    out.Clear();
    if (!HasText()) return false;
    const TextRange r = ClampRange(range);
    const u32 len = Length();
    const u32 first = static_cast<u32>(r.first);
    // A range beginning at or past the end counts as success with an empty out.
    if (first >= len) return true;
    // Here last is included, unlike in DeleteRange: {1, 3} of "abcdef" gives "bcd". The len - 1
    // keeps the copy inside the text.
    const u32 last = static_cast<u32>(r.last) < len ? static_cast<u32>(r.last) : len - 1;
    out.AssignChars(CStr() + first, last - first + 1);
    return true;
}

// index counts from 0. In "a;;c" token 1 is empty but present, so the answer is true; token 3 does
// not exist and gives false.
bool CStringA::GetToken(u32 index, char sep, CStringA& out) const {
    if (&out == this) return false;
    out.Clear();
    if (!HasText()) return false;
    const char* s = CStr();
    const u32 len = Length();
    u32 start = 0;
    for (u32 seen = 0; seen < index; ++seen) {
        const void* hit = std::memchr(s + start, static_cast<unsigned char>(sep), len - start);
        if (hit == nullptr) return false;
        // One past the separator. After a trailing separator start equals len, the next search
        // covers 0 bytes, and the last token is empty.
        start = static_cast<u32>(static_cast<const char*>(hit) - s) + 1;
    }
    const void* next = std::memchr(s + start, static_cast<unsigned char>(sep), len - start);
    const u32 end = next != nullptr ? static_cast<u32>(static_cast<const char*>(next) - s) : len;
    out.AssignChars(s + start, end - start);
    return true;
}
