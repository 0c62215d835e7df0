#include "base/indicecampi.h"

// The same walk as the record's own look-up: the first field of a tag counts, a zero tag ends
// the record, and a damaged length is cut at the record's end.
IndiceCampi::IndiceCampi(const ContCampo& record) : m_record(record) {
    const u32 len = record.Length();
    const WChar* d = record.CStr();
    int used = 0;
    for (u32 at = 0; at < len && d[at] != 0;) {
        const ContCampo::Span span = record.FieldAt(at);
        const int tag = d[at];
        if (tag <= kMaxIndexedTag && m_slot[tag] == 0) {
            if (used == kMaxFields) {
                m_complete = false;
                return;
            }
            m_values[used] = {span.value, span.count};
            m_slot[tag] = static_cast<u8>(++used);
        }
        at = span.end;
    }
}

void IndiceCampi::GetField(int tag, CStringA& out) const {
    if (tag < 0 || tag > kMaxIndexedTag || (m_slot[tag] == 0 && !m_complete)) {
        m_record.GetField(tag, out);
        return;
    }
    if (tag == 0 || m_slot[tag] == 0) {
        out.Clear();
        return;
    }
    const Value& v = m_values[m_slot[tag] - 1];
    ContCampo::ValueText(m_record.CStr() + v.at, v.count, out);
}

CStringA IndiceCampi::FieldText(int tag) const {
    CStringA text;
    GetField(tag, text);
    return text;
}

bool IndiceCampi::FieldEquals(int tag, std::string_view text) const {
    if (tag < 0 || tag > kMaxIndexedTag || (m_slot[tag] == 0 && !m_complete)) {
        CStringA read;
        m_record.GetField(tag, read);
        return read.View() == text;
    }
    if (tag == 0 || m_slot[tag] == 0) return text.empty();
    const Value& v = m_values[m_slot[tag] - 1];
    return ContCampo::ValueEquals(m_record.CStr() + v.at, v.count, text);
}
