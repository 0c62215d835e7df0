/*
 * Remembers the row order before a sort, so that the sort can be undone and redone. Begin resets
 * the memory, Mark takes the rows in their old order and notes and rewrites their position field,
 * and SetOrder receives the permutation. After that TakeBack and DoAgain can alternate, moving row
 * pointers between the list's nodes instead of copying rows. Without m_keep no notes and no order
 * are stored, and only the position field is handled.
 */
#include "tables/ordineprecedente.h"

#include "base/waittool.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace {

constexpr int kField = RigaList::kFieldFormerPosition;
constexpr int kLabelUndoSort = 3280;  // "Undoing the sort"
constexpr int kLabelRedoSort = 3281;  // "Redoing the sort"

void Step(WaitTool* tool) {
    if (tool != nullptr) tool->Step(1);
}

}  // namespace

OrdinePrecedente::OrdinePrecedente(bool save, bool keep) : m_save(save), m_keep(keep) {}

OrdinePrecedente::~OrdinePrecedente() = default;

void OrdinePrecedente::Begin(RigaList& rows) {
    // Read before it is overwritten; TakeBack puts this value back.
    m_savedBefore = rows.IsOrderSaved();
    rows.SetOrderSaved(m_save);
    m_order.clear();
    m_fields.clear();
    m_units.clear();
    m_records.clear();
}

void OrdinePrecedente::Mark(const std::vector<TipoRiga*>& rows) {
    WaitTool* tool = GetWaitTool();
    // Rows lie scattered in memory: fetching those a few places ahead hides most of the wait.
    const size_t n = rows.size();
    for (size_t i = 0; i < n; ++i) {
        // Two stages: the row object is fetched sixteen places ahead, so that it is likely at hand
        // when its text is asked for eight places ahead.
        if (i + 16 < n) __builtin_prefetch(rows[i + 16]);
        if (i + 8 < n) __builtin_prefetch(rows[i + 8]->GetFieldStore().CStr());
        TipoRiga& row = *rows[i];
        const u32 position = static_cast<u32>(i);
        // Noting comes before Write, which changes or removes the very field to be kept. Rows are
        // noted in ascending order, the field store before the entered texts, and Restore relies
        // on that order.
        if (m_keep) {
            Note(row.GetFieldStore(), position, false);
            // Only removing the field reaches the texts as entered.
            if (!m_save) Note(row.GetEnteredTexts(), position, true);
        }
        Write(row, position);
        Step(tool);
    }
}

void OrdinePrecedente::SetOrder(std::vector<u32> order) {
    if (m_keep) m_order = std::move(order);
}

void OrdinePrecedente::Note(const ContCampo& record, u32 row, bool entered) {
    u32 ordinal = 0, at = 0, end = 0;
    // When no place can be given for the field, a copy of the whole record is kept instead.
    if (!record.FindFieldPlace(kField, ordinal, at, end)) {
        m_fields.push_back({row, kWholeRecord, static_cast<u32>(m_records.size()), 0, entered});
        m_records.push_back(std::make_unique<ContCampo>(record));  // shares the units
        return;
    }
    // The record has no such field, so there is nothing to note; Restore then merely removes what
    // Write added.
    if (ordinal == ContCampo::kNoField) return;
    // Keeps an offset into m_units, not a pointer, because the vector moves as it grows. With 10
    // units stored and the field at 4 to 9, the note says from 10, length 5, and m_units grows to
    // 15.
    m_fields.push_back({row, ordinal, static_cast<u32>(m_units.size()), end - at, entered});
    m_units.insert(m_units.end(), record.CStr() + at, record.CStr() + end);
}

// The same text as the position's decimal digits written through SetFieldText. A record read
// from a file has no room for it, and is made again at just its new size.
void OrdinePrecedente::Write(TipoRiga& row, u32 position) const {
    if (!m_save) {
        row.RemoveField(kField);
        return;
    }
    // A u32 has at most ten digits, so the buffer suffices.
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, position).ptr;
    row.GetFieldStore().SetFieldExact(kField, std::string_view(digits, end - digits));
}

void OrdinePrecedente::Restore(TipoRiga& row, u32 at, const Campo*& next, const Campo* end) const {
    // The written field must go before the old one is inserted, since the noted ordinal belongs to
    // the record as it was before Write.
    if (m_save) row.GetFieldStore().RemoveField(kField);
    // next is shared by all calls and moves forward only, so the rows must be restored in
    // ascending former position. A row has up to two notes.
    for (; next != end && next->row == at; ++next) {
        ContCampo& record = next->entered ? row.GetEnteredTexts() : row.GetFieldStore();
        if (next->ordinal == kWholeRecord)
            record = *m_records[next->from];
        else
            record.InsertField(next->ordinal, m_units.data() + next->from, next->units);
    }
}

// Guards the indexing by m_order in both directions. It compares the number of rows, not their
// identity.
bool OrdinePrecedente::Fits(const RigaList& rows) const {
    return static_cast<size_t>(rows.RowCount()) == m_order.size();
}

bool OrdinePrecedente::TakeBack(RigaList& rows) const {
    if (!Fits(rows)) return false;
    const u32 count = static_cast<u32>(m_order.size());
    WaitToolAccess progress(static_cast<int>(2 * count), kLabelUndoSort);
    WaitTool* tool = GetWaitTool();
    std::vector<TipoRiga*> before(count);
    {
        Ring ring(rows);
        u32 at = 0;
        for (bool on = ring.First(); on && at < count; on = ring.Next(), ++at) {
            // m_order[at] is the former position of the row now at at. If A B C was sorted to C A
            // B, m_order is 2, 0, 1, and this pass puts C at 2, A at 0 and B at 1.
            before[m_order[at]] = static_cast<TipoRiga*>(ring.GetElement());
            Step(tool);
        }
    }
    const Campo* next = m_fields.data();
    const Campo* end = next + m_fields.size();
    rows.MarkChanged();
    // Starts after the first pass has collected all the pointers, because setting a node's element
    // overwrites the one it held.
    MioRing nodes(rows);
    u32 at = 0;
    for (bool on = nodes.First(); on && at < count; on = nodes.Next(), ++at) {
        if (at + 8 < count) __builtin_prefetch(before[at + 8]);
        nodes.GetNode()->SetElement(before[at]);
        Restore(*before[at], at, next, end);
        Step(tool);
    }
    rows.SetOrderSaved(m_savedBefore);
    return true;
}

bool OrdinePrecedente::DoAgain(RigaList& rows) const {
    if (!Fits(rows)) return false;
    const u32 count = static_cast<u32>(m_order.size());
    WaitToolAccess progress(static_cast<int>(2 * count), kLabelRedoSort);
    WaitTool* tool = GetWaitTool();
    std::vector<TipoRiga*> before(count);
    {
        Ring ring(rows);
        u32 at = 0;
        for (bool on = ring.First(); on && at < count; on = ring.Next(), ++at) {
            before[at] = static_cast<TipoRiga*>(ring.GetElement());
            // Writes the former position, as Mark did, so it has to happen before the rows move.
            // The notes from Mark remain valid and are not taken again.
            Write(*before[at], at);
            Step(tool);
        }
    }
    rows.MarkChanged();
    MioRing nodes(rows);
    u32 at = 0;
    for (bool on = nodes.First(); on && at < count; on = nodes.Next(), ++at) {
        // The inverse of the first pass in TakeBack: with m_order 2, 0, 1 the rows A B C become C
        // A B again.
        nodes.GetNode()->SetElement(before[m_order[at]]);
        Step(tool);
    }
    rows.SetOrderSaved(m_save);
    return true;
}
