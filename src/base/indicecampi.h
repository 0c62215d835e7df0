// The fields of one record found in a single walk, for readers that take many fields of the
// same record (a transaction decoded for its check): each read is then a look-up instead of a
// walk from the record's start. Reads give exactly what the record's own reads give.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"
#include "platform/core.h"

#include <string_view>

class IndiceCampi {
public:
    // Tags up to this one are indexed; higher tags are read from the record itself.
    static constexpr int kMaxIndexedTag = 127;
    // Fields indexed at most; a record with more is read from itself beyond them.
    static constexpr int kMaxFields = 96;

    // The record must outlive the index and stay unchanged while it is read.
    explicit IndiceCampi(const ContCampo& record);
    IndiceCampi(const IndiceCampi&) = delete;
    IndiceCampi& operator=(const IndiceCampi&) = delete;

    void GetField(int tag, CStringA& out) const;
    CStringA FieldText(int tag) const;
    // Whether GetField would give exactly text, without making it when it is plain ASCII.
    bool FieldEquals(int tag, std::string_view text) const;

private:
    struct Value {  // left uninitialized: only the slots the walk filled are read
        u32 at;
        u32 count;
    };
    const ContCampo& m_record;
    u8 m_slot[kMaxIndexedTag + 1] = {};  // 1 + index into m_values; 0 when not indexed
    Value m_values[kMaxFields];
    bool m_complete = true;  // false when the walk stopped before the record's end
};
