/*
 * Keeps a record of tagged fields inside one wide string: a tag unit, two units of length, then
 * the value, field after field. There is no table of positions, so each look-up walks from the
 * start and jumps by the lengths until the tag, a zero unit or the end. SetField and SetFieldW
 * erase the old field and append the new one, so a rewritten field moves to the end, and setting
 * an empty value removes it. Offsets and field pointers hold only until the record next changes.
 */
#include "base/contcampo.h"

#include "platform/text.h"

#include <bit>
#include <cstring>

namespace {

// Two units of a field's header hold its length, low half first.
constexpr u32 kHeaderUnits = 3;
// FindField and FindFieldPlace copy the two length units into a u32 as they lie in memory; FieldAt
// puts them together with shifts and does not depend on this.
static_assert(std::endian::native == std::endian::little, "a length's two units are read as one number");

// Zero passes here because HasAnyTag uses it for an argument that names no tag.
bool TagOrZero(int tag) { return tag >= 0 && tag <= ContCampo::kMaxTag; }

}  // namespace

// A record read from a damaged file may claim more units than it has: every field is cut
// at the record's end, so no read ever leaves the record.
ContCampo::Span ContCampo::FieldAt(u32 at) const {
    const u32 len = Length();
    const WChar* d = CStr();
    Span s;
    s.at = at;
    if (static_cast<u64>(at) + kHeaderUnits > len) {
        s.value = len;
        s.end = len;
        return s;
    }
    // Length units 2 and 1 mean 2 + 65536 = 65538. The end is then computed in 64 bits, as a
    // damaged length close to the 32-bit limit would wrap to a small offset and slip past the
    // clamp.
    const u32 n = static_cast<u32>(d[at + 1]) | static_cast<u32>(d[at + 2]) << 16;
    s.value = at + kHeaderUnits;
    const u64 end = static_cast<u64>(s.value) + n;
    s.end = end < len ? static_cast<u32>(end) : len;
    s.count = s.end - s.value;
    return s;
}

// Fields passed over need only their length, not a clamped span: a length that leads to or
// beyond the record's end ends the walk, as a clamped end would. This walk is behind every
// read and write of a field, so it reads each length as one little-endian 32-bit load.
bool ContCampo::FindField(int tag, Span& span) const {
    const u32 len = Length();
    const WChar* d = CStr();
    const WChar wanted = static_cast<WChar>(tag);
    u32 at = 0;
    // The first test keeps len - kHeaderUnits from wrapping in a record shorter than a header.
    while (len >= kHeaderUnits && at <= len - kHeaderUnits) {
        const WChar unit = d[at];
        if (unit == wanted) {
            span = FieldAt(at);
            return true;
        }
        if (unit == 0) return false;
        u32 n;
        // memcpy is used because the length may start at an address that is not aligned for a u32.
        std::memcpy(&n, d + at + 1, sizeof n);
        // Each step moves on by at least the three header units, so the walk ends even when the
        // lengths are nonsense.
        const u64 next = static_cast<u64>(at) + kHeaderUnits + n;
        if (next >= len) return false;
        at = static_cast<u32>(next);
    }
    // A tag too close to the end for a whole header is still found; its value is empty.
    if (at < len && d[at] == wanted) {
        span = FieldAt(at);
        return true;
    }
    return false;
}

const WChar* ContCampo::NextField(const WChar* field) const {
    const u32 len = Length();
    const WChar* d = CStr();
    // Null asks for the first field, so a loop starts with NextField(nullptr) and passes each
    // result back in. The pointer returned stands on the tag unit, not on the value.
    if (field == nullptr) return len != 0 && d[0] != 0 ? d : nullptr;
    // A pointer from outside the present buffer, such as one kept from before a reallocation,
    // normally fails this range test and ends the walk.
    if (field < d || field >= d + len || *field == 0) return nullptr;
    const u32 next = FieldAt(static_cast<u32>(field - d)).end;
    if (next >= len || d[next] == 0) return nullptr;
    return d + next;
}

bool ContCampo::GetFieldW(int tag, CStringW& out) const {
    out.Clear();
    // A bad tag or a missing field is no error: out is left empty and the result is still true, so
    // callers must look at the text.
    if (!IsTag(tag) || !HasText()) return true;
    Span s;
    if (FindField(tag, s)) out.AssignChars(CStr() + s.value, s.count);
    return true;
}

int ContCampo::GetField(int tag, CStringA& out) const {
    Span s;
    if (!IsTag(tag) || !HasText() || !FindField(tag, s) || s.count == 0) {
        out.Clear();
        return 1;
    }
    ValueText(CStr() + s.value, s.count, out);
    return 1;
}

// Most values are plain ASCII (numbers, dates, account codes), where every code page agrees
// with UTF-16: those are narrowed straight from the record, without a wide copy in between.
void ContCampo::ValueText(const WChar* value, u32 count, CStringA& out) {
    if (count == 0) {
        out.Clear();
        return;
    }
    char narrow[128];
    // A value of exactly 128 units still fits; a longer one takes the wide path even if it is
    // plain ASCII.
    bool ascii = count <= sizeof narrow;
    for (u32 i = 0; ascii && i < count; ++i) {
        ascii = value[i] < 0x80;
        // A unit above 0x7F is cut short here, which does no harm: ascii is already false and the
        // buffer is then ignored.
        narrow[i] = static_cast<char>(value[i]);
    }
    if (ascii) {
        out.AssignChars(narrow, count);
        return;
    }
    CStringW wide;
    wide.AssignChars(value, count);
    out.AssignWide(wide);
}

u32 ContCampo::FieldUnits(int tag) const {
    Span s;
    return IsTag(tag) && HasText() && FindField(tag, s) ? s.count : 0;
}

bool ContCampo::ValueEquals(const WChar* value, u32 count, std::string_view text) {
    // An ASCII value is compared unit by unit without building a string. Any other value is
    // converted first, and the lengths are not compared before that, because the conversion need
    // not keep the count.
    bool ascii = true;
    for (u32 i = 0; ascii && i < count; ++i) ascii = value[i] < 0x80;
    if (!ascii) {
        CStringA read;
        ValueText(value, count, read);
        return read.View() == text;
    }
    if (count != text.size()) return false;
    for (u32 i = 0; i < count; ++i)
        if (value[i] != static_cast<u8>(text[i])) return false;
    return true;
}

long ContCampo::GetFieldLong(int tag) const {
    CStringA value;
    GetField(tag, value);
    return value.ToLong();
}

int ContCampo::GetFieldInt(int tag) const {
    CStringA value;
    GetField(tag, value);
    return value.ToInt();
}

long double ContCampo::GetFieldLongDouble(int tag) const {
    CStringA value;
    GetField(tag, value);
    return value.ToLongDouble();
}

bool ContCampo::HasAnyTag(int a, int b, int c) const {
    // Arguments out of range are treated as not given. If none remains the answer is false,
    // without walking the record.
    if (!TagOrZero(a)) a = 0;
    if (!TagOrZero(b)) b = 0;
    if (!TagOrZero(c)) c = 0;
    if (a == 0 && b == 0 && c == 0) return false;
    for (const WChar* f = NextField(nullptr); f != nullptr; f = NextField(f)) {
        const int tag = *f;
        if ((a != 0 && tag == a) || (b != 0 && tag == b) || (c != 0 && tag == c)) return true;
    }
    return false;
}

u16 ContCampo::MaxTag() const {
    u16 highest = 0;
    for (const WChar* f = NextField(nullptr); f != nullptr; f = NextField(f))
        if (*f > highest) highest = *f;
    return highest;
}

// Writes the header and sets the new length, but leaves the n value units for the caller to fill
// at once. Null means that the record could not be made large enough, and then no header is
// written.
WChar* ContCampo::AppendFieldRoom(int tag, u32 n) {
    const u32 len = Length();
    const u64 needed = static_cast<u64>(len) + n + kHeaderUnits + 1;
    if (needed >= 0xFFFFFFFFu || !MakeWritable(static_cast<u32>(needed))) return nullptr;
    WChar* d = Data();
    d[len] = static_cast<WChar>(tag);
    // A length of 70000 is stored as 4464 in the first unit and 1 in the second, since 70000 =
    // 65536 + 4464.
    d[len + 1] = static_cast<WChar>(n & 0xFFFF);
    d[len + 2] = static_cast<WChar>(n >> 16);
    SetLen(len + kHeaderUnits + n);
    return d + len + kHeaderUnits;
}

int ContCampo::SetFieldW(int tag, const CStringWBase& value) {
    if (!IsTag(tag)) return 0;
    if (!value.HasText()) return RemoveField(tag);
    // The value may be this very record (or share its buffer): hold on to it as it is now.
    const CStringW v(value);
    EraseField(tag);
    const u32 n = v.Length();
    WChar* to = AppendFieldRoom(tag, n);
    if (to == nullptr) return kNoRoom;
    std::memcpy(to, v.CStr(), static_cast<std::size_t>(n) * sizeof(WChar));
    return 0;
}

// Converted straight into the record: a wide copy of the value first would cost two
// allocations on every write of a row's field.
int ContCampo::SetField(int tag, const CStringA& value) {
    if (!IsTag(tag)) return 0;
    if (!value.HasText()) return RemoveField(tag);
    EraseField(tag);
    // Each byte becomes one unit, so the field's length is known before any conversion.
    const u32 n = value.Length();
    WChar* to = AppendFieldRoom(tag, n);
    if (to == nullptr) return kNoRoom;
    const u8* from = reinterpret_cast<const u8*>(value.CStr());
    for (u32 i = 0; i < n; ++i) to[i] = from[i] < 0x80 ? from[i] : pl::AnsiCharToWide(from[i]);
    return 0;
}

int ContCampo::SetFieldExact(int tag, std::string_view value) {
    if (!IsTag(tag)) return 0;
    if (value.empty()) return RemoveField(tag);
    Span old;
    const bool had = HasText() && FindField(tag, old);
    const u32 len = Length();
    // In a record of 20 units whose old field takes 8, a new value of 10 bytes needs 12 + 3 + 10 =
    // 25 units.
    const u64 kept = had ? len - (old.end - old.at) : len;
    const u64 needed = kept + kHeaderUnits + value.size();
    WChar* to = nullptr;
    // The record is edited in place only if nobody shares its buffer and the result fits. The
    // strict comparison leaves the one spare unit that AppendFieldRoom asks for, so the buffer
    // need not grow there.
    if (RefCount() == 1 && needed < Capacity()) {
        EraseField(tag);
        to = AppendFieldRoom(tag, static_cast<u32>(value.size()));
    } else {
        if (needed >= 0xFFFFFFFFu) return kNoRoom;
        // The units stay readable here while the record takes its new buffer.
        const ContCampo before(*this);
        // The new buffer is asked for at the needed size, without room for later growth. The parts
        // before and after the old field are then copied together and the new field follows them,
        // the same order as erasing and appending gives.
        WChar* d = FillInExact(static_cast<u32>(needed));
        if (d == nullptr) {
            // The failed attempt may have cost the record its text, so the saved one is put back.
            Assign(before);
            return kNoRoom;
        }
        const WChar* from = before.CStr();
        const u32 head = had ? old.at : len;
        std::memcpy(d, from, static_cast<std::size_t>(head) * sizeof(WChar));
        if (had)
            std::memcpy(d + head, from + old.end,
                        static_cast<std::size_t>(len - old.end) * sizeof(WChar));
        d += kept;
        d[0] = static_cast<WChar>(tag);
        d[1] = static_cast<WChar>(value.size() & 0xFFFF);
        d[2] = static_cast<WChar>(value.size() >> 16);
        to = d + kHeaderUnits;
    }
    if (to == nullptr) return kNoRoom;
    const u8* from = reinterpret_cast<const u8*>(value.data());
    for (std::size_t i = 0; i < value.size(); ++i)
        to[i] = from[i] < 0x80 ? from[i] : pl::AnsiCharToWide(from[i]);
    return 0;
}

// Unlike FindField it accepts no irregular record: a zero tag, a field running past the end or a
// second field with this tag gives false, and the outputs then mean nothing. A tag that is merely
// absent gives true with ordinal kNoField.
bool ContCampo::FindFieldPlace(int tag, u32& ordinal, u32& at, u32& end) const {
    ordinal = kNoField;
    at = end = 0;
    if (!IsTag(tag)) return true;
    const u32 len = Length();
    const WChar* d = CStr();
    u32 pos = 0;
    for (u32 i = 0; pos < len; ++i) {
        if (d[pos] == 0 || len - pos < kHeaderUnits) return false;
        u32 n;
        std::memcpy(&n, d + pos + 1, sizeof n);
        // The line before made sure that a whole header is left, so this subtraction cannot wrap.
        if (n > len - pos - kHeaderUnits) return false;
        const u32 next = pos + kHeaderUnits + n;
        if (d[pos] == tag) {
            // The walk goes on after the first match, both to find a second one and to check the
            // fields behind it.
            if (ordinal != kNoField) return false;
            ordinal = i;
            at = pos;
            end = next;
        }
        pos = next;
    }
    return true;
}

// Takes a complete field, header included, and puts it in unchanged so that it becomes field
// number ordinal, counted from 0. An ordinal beyond the last field places it at the end of the
// walk.
int ContCampo::InsertField(u32 ordinal, const WChar* field, u32 units) {
    if (field == nullptr || units == 0) return 0;
    const u32 len = Length();
    const WChar* d = CStr();
    u32 pos = 0;
    for (u32 i = 0; i < ordinal && pos < len && d[pos] != 0; ++i) pos = FieldAt(pos).end;
    const u64 needed = static_cast<u64>(len) + units;
    if (RefCount() == 1 && needed < Capacity()) {
        WChar* w = Data();
        // The tail moves first to open the gap, and memmove is needed because the two ranges may
        // overlap. The field must therefore not lie in this record's own buffer.
        std::memmove(w + pos + units, w + pos, static_cast<std::size_t>(len - pos) * sizeof(WChar));
        std::memcpy(w + pos, field, static_cast<std::size_t>(units) * sizeof(WChar));
        SetLen(len + units);
        return 0;
    }
    if (needed >= 0xFFFFFFFFu) return kNoRoom;
    const ContCampo before(*this);
    WChar* w = FillInExact(static_cast<u32>(needed));
    if (w == nullptr) {
        Assign(before);
        return kNoRoom;
    }
    const WChar* from = before.CStr();
    std::memcpy(w, from, static_cast<std::size_t>(pos) * sizeof(WChar));
    std::memcpy(w + pos, field, static_cast<std::size_t>(units) * sizeof(WChar));
    std::memcpy(w + pos + units, from + pos, static_cast<std::size_t>(len - pos) * sizeof(WChar));
    return 0;
}

int ContCampo::SetFieldInt(int tag, int value) {
    if (!IsTag(tag)) return 0;
    CStringA text;
    text.SetInt(value, false);
    return SetField(tag, text);
}

bool ContCampo::EraseField(int tag) {
    if (!IsTag(tag) || !HasText()) return false;
    Span s;
    if (!FindField(tag, s)) return false;
    // The span holds offsets rather than pointers, so it stays right if Unshare gives the record
    // another buffer.
    Unshare();
    WChar* d = Data();
    const u32 len = Length();
    const bool last = s.end == len;
    // Closes the gap over the first field with this tag. If the field was the last one, nothing is
    // moved.
    std::memmove(d + s.at, d + s.end, static_cast<std::size_t>(len - s.end) * sizeof(WChar));
    const u32 newLen = len - (s.end - s.at);
    SetLen(newLen);
    // A last field leaves no stale length units behind the end marker.
    if (last)
        for (u32 k = newLen + 1; k < newLen + kHeaderUnits && k < Capacity(); ++k) d[k] = 0;
    return true;
}

int ContCampo::RemoveField(int tag) {
    if (IsTag(tag) && HasText()) EraseField(tag);
    return 0;
}

void ContCampo::RetagFields(int from, int to) {
    if (!IsTag(from) || !IsTag(to) || from == to || !HasText()) return;
    // The tags are changed in place, which must not show in other records sharing the buffer.
    // Lengths and order stay as they are; if a field tagged to existed already, look-ups find
    // whichever comes first.
    Unshare();
    WChar* d = Data();
    const u32 len = Length();
    for (u32 at = 0; at < len && d[at] != 0;) {
        const u32 end = FieldAt(at).end;
        if (d[at] == from) d[at] = static_cast<WChar>(to);
        at = end;
    }
}

int ContCampo::CopyField(int tag, const ContCampo& source) {
    if (!IsTag(tag)) return 0;
    CStringW value;
    // The value travels as wide text, so no code page conversion can alter it. A field missing in
    // source gives an empty value, which removes the field here too.
    source.GetFieldW(tag, value);
    SetFieldW(tag, value);
    return 1;
}

int ContCampo::CalcField(int tag, const CStringWBase& operand, DecimalFormat format, int op) {
    if (!IsTag(tag)) return 0;
    switch (op) {
    case kCalcSet: return SetFieldW(tag, operand);
    case kCalcRemove: return RemoveField(tag);
    case kCalcAdd:
    case kCalcSubtract: {
        CStringA current;
        GetField(tag, current);
        const long double a = current.ToLongDouble();
        const long double b = operand.ToLongDouble();
        const long double result = op == kCalcAdd ? a + b : a - b;
        // A zero result is not stored: subtracting 5 from a field of 5 removes the field.
        if (result == 0) return RemoveField(tag);
        CStringA text;
        text.SetNumber(result, format, false);
        return SetField(tag, text);
    }
    default: return 0;
    }
}

int ContCampo::CalcFieldText(int tag, const CStringA& operand, DecimalFormat format, int op) {
    if (!IsTag(tag)) return 0;
    return CalcField(tag, CStringW(operand), format, op);
}

void ContCampo::NegateField(int tag) {
    CStringW value;
    GetFieldW(tag, value);
    // An absent or empty field is left alone. Otherwise the sign is changed on the text, without
    // the long double used in CalcField, and the field moves to the end of the record.
    if (!value.HasText()) return;
    value.ToggleSign();
    SetFieldW(tag, value);
}

void ContCampo::FromTaggedText(const CStringA& text) {
    Clear();
    const char* s = text.CStr();
    const u32 len = text.Length();
    bool inField = false;
    int tag = 0;
    CStringA value;
    for (u32 i = 0; i < len; ++i) {
        // Read as unsigned, since a plain char may be negative for bytes from 0x80 on and would
        // spoil the tag arithmetic below.
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b != 0x01) {
            // Text ahead of the first field mark belongs to no field and is dropped.
            if (inField) value.AppendChar(static_cast<char>(b), 10);
            continue;
        }
        if (i + 1 >= len) break;  // a field mark as the last byte ends the text
        // A new mark closes the field before it. An empty one is passed over here and so leaves an
        // earlier field of the same tag alone.
        if (inField && value.HasText()) SetField(tag, value);
        // Bytes 0x01..0x80 give tags 0..127, bytes 0x81..0xFF tags 512..638.
        const int next = static_cast<unsigned char>(s[++i]) - 1;
        tag = next < 128 ? next : next + 384;
        inField = true;
        value.Clear();
    }
    // The last field is set even when empty, which removes an earlier one of its tag.
    if (inField) SetField(tag, value);
}
