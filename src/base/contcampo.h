// The tagged field record: rows, parameter records and file records are all one of these.
// A UTF-16 string whose units hold fields, each laid out as
//   tag (1 unit, 1..32768) | value length n (2 units, low half first) | n value units
// followed, after the last field, by a zero unit. Document files store exactly these units,
// so the layout is fixed to the unit. Copies share one buffer until one of them changes.
#pragma once
#include "base/cstringa.h"
#include "base/cstringw.h"
#include "base/decimalformat.h"

#include <string_view>

// What a calculated write does with its operand (CalcField, and the rows' and tables' CalcCell).
enum CalcOp : int { kCalcSet = 0, kCalcAdd = 1, kCalcSubtract = 2, kCalcRemove = 3 };

class ContCampo : public CStringWBase {
public:
    static constexpr int kMinTag = 1;
    static constexpr int kMaxTag = 32768;
    static constexpr int kNoRoom = 10;  // the only error: the buffer could not grow

    static constexpr bool IsTag(int tag) { return tag >= kMinTag && tag <= kMaxTag; }

    ContCampo() = default;
    ContCampo(const ContCampo& other) = default;
    ~ContCampo() = default;
    void Assign(const ContCampo& other) { CStringWBase::Assign(other); }
    ContCampo& operator=(const ContCampo& other) { Assign(other); return *this; }

    // --- walking ---
    // null -> the first field; otherwise the field after the given one. null at the end,
    // and wherever a field's length would lead beyond the record.
    const WChar* NextField(const WChar* field) const;

    // --- reading (tags out of range read as absent) ---
    bool GetFieldW(int tag, CStringW& out) const;  // always true
    int GetField(int tag, CStringA& out) const;    // always 1
    long GetFieldLong(int tag) const;
    int GetFieldInt(int tag) const;
    long double GetFieldLongDouble(int tag) const;
    bool HasAnyTag(int a, int b, int c) const;
    u16 MaxTag() const;
    // The units of a field's value, 0 when absent: its 8-bit text is never longer.
    u32 FieldUnits(int tag) const;

    // --- writing (0 done or ignored, 10 no room) ---
    // An empty value removes the field; otherwise the old field goes and the new one is
    // appended at the end.
    int SetFieldW(int tag, const CStringWBase& value);
    int SetField(int tag, const CStringA& value);
    int SetFieldInt(int tag, int value);  // 0 removes the field
    bool EraseField(int tag);
    int RemoveField(int tag);
    void RetagFields(int from, int to);
    int CopyField(int tag, const ContCampo& source);
    // op is a CalcOp; a sum of exactly 0 removes the field.
    int CalcField(int tag, const CStringWBase& operand, DecimalFormat format, int op);
    int CalcFieldText(int tag, const CStringA& operand, DecimalFormat format, int op);
    void NegateField(int tag);

    // As SetField, in the record's own buffer when it has room and nobody shares it, else in
    // a new buffer of just the size the record then needs: a record read from a file has no
    // room, and growing it by whole steps would leave its first storage unused, a whole
    // table's worth when a field is written into every row.
    int SetFieldExact(int tag, std::string_view value);

    // --- putting a field back where it was ---
    // The place of the record's field of the tag: its ordinal among the fields (kNoField when
    // it has none) and the units it takes, from its tag to its end. False when InsertField
    // cannot bring it back exactly: the record is not a plain run of whole fields, or it
    // holds the tag more than once.
    static constexpr u32 kNoField = 0xFFFFFFFFu;
    bool FindFieldPlace(int tag, u32& ordinal, u32& at, u32& end) const;
    // A whole field (tag, length and value units, as FindFieldPlace found them) inserted
    // before the field of that ordinal, or at the end when the record has fewer fields.
    int InsertField(u32 ordinal, const WChar* field, u32 units);

    // Rebuilds the record from the 8-bit form of old document formats: byte 1 starts a
    // field whose tag is given by the next byte, the bytes up to the next field its value.
    void FromTaggedText(const CStringA& text);

    // A field's value units as text: ASCII straight, anything else through the code page.
    static void ValueText(const WChar* value, u32 count, CStringA& out);
    // Whether ValueText would give exactly text; plain ASCII is compared without making it.
    static bool ValueEquals(const WChar* value, u32 count, std::string_view text);

private:
    friend class IndiceCampi;
    struct Span {
        u32 at = 0;     // index of the tag unit
        u32 value = 0;  // index of the first value unit
        u32 count = 0;  // value units that lie inside the record
        u32 end = 0;    // index just past the field, at most the record's length
    };
    // The field whose tag unit stands at index at, clamped to the record's length.
    Span FieldAt(u32 at) const;
    // The first field with the tag; false when absent.
    bool FindField(int tag, Span& span) const;
    // Appends the header of a field of n units and returns where its units go; null when
    // the record cannot grow. The caller has already removed any field of the tag.
    WChar* AppendFieldRoom(int tag, u32 n);
};
