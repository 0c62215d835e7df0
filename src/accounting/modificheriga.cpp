/*
 * Gathers cell writes for one row in a small array and merges them into the row's packed record.
 * Reads look through the pending writes first and then through an index of the stored record, so
 * they see writes not yet made. Rebuild does the merging, called by Apply or when the array is
 * full; after it the pending writes and the index are dropped, while m_changed carries the outcome
 * on to the next Apply.
 */
#include "accounting/modificheriga.h"

#include "base/contcampo.h"
#include "base/cstringw.h"
#include "tables/tiporiga.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

// A field is stored as its tag, the low and the high 16 bits of its length, then its text.
constexpr u32 kHeaderUnits = 3;
constexpr int kMaxPlainTag = IndiceCampi::kMaxIndexedTag;

// Units 5 and 1 after the tag give 5 + 65536 = 65541. The caller makes sure that the header lies
// within the record.
u32 FieldLength(const WChar* d, u32 at) {
    return static_cast<u32>(d[at + 1]) | static_cast<u32>(d[at + 2]) << 16;
}

// The record being built: room on the stack for an ordinary row, the heap beyond it.
class Units {
public:
    explicit Units(u32 n) {
        if (n > sizeof m_small / sizeof m_small[0]) {
            m_big.resize(n);
            m_data = m_big.data();
        }
    }
    WChar* Data() { return m_data; }

private:
    WChar m_small[1024];
    std::vector<WChar> m_big;
    WChar* m_data = m_small;
};

bool IsAscii(const CStringA& text) {
    for (char c : text.View())
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

ModificheRiga::ModificheRiga(TipoRiga& row) : m_row(row) {}

const IndiceCampi& ModificheRiga::Index() const {
    // Built at the first read that no pending write answers, so a row that is only written never
    // pays for it.
    if (!m_index) m_index.emplace(m_row.GetFieldStore());
    return *m_index;
}

CStringA ModificheRiga::FieldText(int field) const {
    CStringA text;
    GetField(field, text);
    return text;
}

void ModificheRiga::GetField(int field, CStringA& out) const {
    // Newest first, since a field may be written more than once and the last write counts.
    for (int i = m_count; i-- > 0;) {
        if (m_writes[i].field == field) {
            // A copy of the characters, never a share: the text written may be a table's
            // own, read on several threads at once.
            out.AssignCopy(*m_writes[i].text);
            return;
        }
    }
    Index().GetField(field, out);
}

bool ModificheRiga::FieldEquals(int field, std::string_view text) const {
    for (int i = m_count; i-- > 0;)
        if (m_writes[i].field == field) return m_writes[i].text->View() == text;
    return Index().FieldEquals(field, text);
}

void ModificheRiga::SetFieldText(int field, const CStringA& text) {
    if (!ContCampo::IsTag(field)) return;
    if (m_count == kMaxWrites) {
        // Rebuild stands on the left of the || so that it runs even when m_changed is already
        // true.
        m_changed = Rebuild() || m_changed;
        m_count = 0;
        m_index.reset();
    }
    m_writes[m_count].field = field;
    m_writes[m_count].text = text;
    ++m_count;
}

void ModificheRiga::RemoveField(int field) {
    if (!ContCampo::IsTag(field)) return;
    SetFieldText(field, CStringA());
    // Erased now rather than in Apply, so the change must be remembered here: the rebuild looks
    // only at the field store.
    if (m_row.GetEnteredTexts().EraseField(field)) m_changed = true;
}

bool ModificheRiga::Apply() {
    if (m_count > 0) m_changed = Rebuild() || m_changed;
    m_count = 0;
    m_index.reset();
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

bool ModificheRiga::RecordIsPlain() const {
    const ContCampo& values = m_row.GetFieldStore();
    const u32 len = values.Length();
    const WChar* d = values.CStr();
    bool seen[kMaxPlainTag + 1] = {};
    for (u32 at = 0; at < len;) {
        // Summed in 64 bits, so that a huge stored length cannot wrap round and pass as lying
        // within the record.
        if (static_cast<u64>(at) + kHeaderUnits > len) return false;
        const int tag = d[at];
        if (tag == 0 || tag > kMaxPlainTag || seen[tag]) return false;
        seen[tag] = true;
        const u64 end = static_cast<u64>(at) + kHeaderUnits + FieldLength(d, at);
        if (end > len) return false;
        at = static_cast<u32>(end);
    }
    return true;
}

bool ModificheRiga::Rebuild() {
    ContCampo& values = m_row.GetFieldStore();
    // For each tag the index of its last write, or -1 when unwritten. Writes 11=A, 12=B, 11=C give
    // last[11]=2 and last[12]=1: write 0 is skipped, and 12 then 11 follow the untouched fields.
    int last[kMaxPlainTag + 1];
    for (int& i : last) i = -1;
    bool plain = RecordIsPlain();
    for (int i = 0; plain && i < m_count; ++i) {
        if (m_writes[i].field > kMaxPlainTag)
            plain = false;
        else
            last[m_writes[i].field] = i;
    }
    if (!plain) {  // written in turn, as the row itself would
        const ContCampo before(values);
        for (int i = 0; i < m_count; ++i) values.SetField(m_writes[i].field, *m_writes[i].text);
        return values.View() != before.View();
    }
    // Wide values first, so the record's size is known before it is built.
    std::optional<CStringW> wide[kMaxWrites];
    const u32 len = values.Length();
    const WChar* d = values.CStr();
    u64 size = 0;
    for (u32 at = 0; at < len; at += kHeaderUnits + FieldLength(d, at))
        if (last[d[at]] < 0) size += kHeaderUnits + FieldLength(d, at);
    for (int i = 0; i < m_count; ++i) {
        const CStringA& text = *m_writes[i].text;
        // An overtaken write takes no room, nor does an empty text; as the old field is not copied
        // either, an empty text removes it.
        if (last[m_writes[i].field] != i || !text.HasText()) continue;
        // For ASCII text the byte count is also the count of units.
        u32 count = text.Length();
        if (!IsAscii(text)) {
            wide[i].emplace(text);
            count = wide[i]->Length();
        }
        size += kHeaderUnits + count;
    }
    // The limit keeps the +1 below within 32 bits. With it, records of up to 1023 units are built
    // on the stack.
    if (size >= 0xFFFFFFFFu) return false;
    Units built(static_cast<u32>(size) + 1);
    WChar* out = built.Data();
    u32 n = 0;
    for (u32 at = 0; at < len;) {
        const u32 end = at + kHeaderUnits + FieldLength(d, at);
        if (last[d[at]] < 0) {
            // Header and text go over together, in their old order.
            std::memcpy(out + n, d + at, (end - at) * sizeof(WChar));
            n += end - at;
        }
        at = end;
    }
    for (int i = 0; i < m_count; ++i) {
        const CStringA& text = *m_writes[i].text;
        const int field = m_writes[i].field;
        if (last[field] != i || !text.HasText()) continue;
        const u32 count = wide[i] ? wide[i]->Length() : text.Length();
        out[n++] = static_cast<WChar>(field);
        // A length of 70000 is stored as 4464 and 1.
        out[n++] = static_cast<WChar>(count & 0xFFFF);
        out[n++] = static_cast<WChar>(count >> 16);
        if (wide[i]) {
            std::memcpy(out + n, wide[i]->CStr(), count * sizeof(WChar));
        } else {
            const char* s = text.CStr();
            for (u32 k = 0; k < count; ++k)
                out[n + k] = static_cast<WChar>(static_cast<unsigned char>(s[k]));
        }
        n += count;
    }
    // The order counts too: rewriting the last field with its own text changes nothing, but doing
    // so to an earlier field moves it to the end and is a change.
    if (n == len && std::memcmp(out, d, n * sizeof(WChar)) == 0) return false;
    // Only now may the store be overwritten, since d pointed into it throughout the build.
    values.AssignInPlace(out, n);
    return true;
}
