/*
 * Holds rows in a linked list and gives access to them by index, in passes over a whole column and
 * in sorted order. Single cells are reached through RowAt; the passes share ForEachRow, whose
 * callback ends the walk by answering false. Copies from another list meet in AddRows, which adds
 * them one at a time. The overrides that add, remove or hand over rows renew the change mark,
 * while writes into a row leave it alone. Sort ranks row pointers outside the list, then puts them
 * back into the same nodes and reports the order to an OrdinePrecedente when given one.
 */
#include "tables/rigalist.h"

#include "base/md5hex.h"
#include "base/waittool.h"
#include "tables/ordineprecedente.h"

#include <numeric>
#include <string>
#include <utility>
#include <vector>

RigaList::RigaList() = default;

// The change mark is left out of the copy: it counts this list's own changes and starts from zero
// here.
RigaList::RigaList(const RigaList& from)
    : ListaDi<TipoRiga>(),
      m_tag(from.m_tag),
      m_listId(from.m_listId),
      m_extra(from.m_extra),
      m_orderSaved(from.m_orderSaved) {
    AppendRows(from);
}

RigaList::~RigaList() { RemoveAll(); }

TipoRiga* RigaList::RowAt(int row) {
    // The bounds are checked while row is still signed; cast to u32, -1 would become 4294967295.
    if (row < 0 || row >= RowCount()) return nullptr;
    Ring ring(*this);
    return ring.Goto(static_cast<u32>(row)) ? static_cast<TipoRiga*>(ring.GetElement()) : nullptr;
}

const TipoRiga* RigaList::RowAt(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    Ring ring(*this);
    return ring.Goto(static_cast<u32>(row)) ? static_cast<const TipoRiga*>(ring.GetElement()) : nullptr;
}

void RigaList::Assign(const RigaList& from) {
    // Without this, RemoveAll would empty the very rows that are to be copied.
    if (&from == this) return;
    RemoveAll();
    TakeNumbersOf(from);
    AppendRows(from);
}

void RigaList::TakeNumbersOf(const RigaList& from) {
    m_tag = from.m_tag;
    m_listId = from.m_listId;
    m_extra = from.m_extra;
    m_orderSaved = from.m_orderSaved;
}

void RigaList::AssignWhere(const RigaList& from, const std::function<bool(const TipoRiga&)>& keep,
                           WaitTool* progress) {
    if (&from == this) return;
    RemoveAll();
    TakeNumbersOf(from);
    // Holds pointers to from's own rows, not copies, so from must not change until AddRows is
    // done.
    std::vector<const TipoRiga*> rows;
    int looked = 0;
    from.ForEachRow([&](const TipoRiga& row) {
        if (keep(row)) rows.push_back(&row);
        ++looked;
        if (progress != nullptr) progress->Step(1);
        return true;
    });
    // Steps at once for the rows left out, so that the total is two for each row of from. With 10
    // rows of which 3 are kept: 10 steps while looking, 7 here and 3 while copying make 20.
    if (progress != nullptr)
        progress->SetPosition(progress->GetPosition() + looked - static_cast<int>(rows.size()));
    AddRows(rows, progress);
}

void RigaList::AppendRows(const RigaList& from) {
    // Counted first, so that appending a list to itself copies each row once.
    const int count = from.RowCount();
    std::vector<const TipoRiga*> rows;
    rows.reserve(static_cast<size_t>(count));
    from.ForEachRow([&](const TipoRiga& row) {
        rows.push_back(&row);
        return static_cast<int>(rows.size()) < count;
    });
    // The pointers are all gathered before the first copy is added, so the walk is over by the
    // time the list grows.
    AddRows(rows);
}

void RigaList::AddRows(const std::vector<const TipoRiga*>& rows, WaitTool* progress) {
    // A copy shares the row's texts and counts one more user in each; fetching the rows and
    // their values a few places ahead hides most of the wait for memory, as the sort does.
    const size_t n = rows.size();
    for (size_t i = 0; i < n; ++i) {
        // The two distances work together: a row is fetched 16 places ahead, so that when it is 8
        // places ahead its buffer pointer can be read without a wait of its own.
        if (i + 16 < n) __builtin_prefetch(rows[i + 16]);
        if (i + 8 < n) __builtin_prefetch(rows[i + 8]->GetFieldStore().Buffer());
        AddRow(*rows[i]);
        if (progress != nullptr) progress->Step(1);
    }
}

void RigaList::Add(void* element, const void* keySource) {
    ListaDi<TipoRiga>::Add(element, keySource);
    MarkChanged();
}

bool RigaList::InsertAt(void* element, const void* keySource, u32 index) {
    const bool done = ListaDi<TipoRiga>::InsertAt(element, keySource, index);
    MarkChanged();
    return done;
}

bool RigaList::Remove(Node* node) {
    if (!ListaDi<TipoRiga>::Remove(node)) return false;
    MarkChanged();
    return true;
}

bool RigaList::RemoveAll() {
    const u32 before = Count();
    const bool done = ListaDi<TipoRiga>::RemoveAll();
    // Goes by the count and not by the answer: a removal that took only some of the rows still
    // gets a new mark, and emptying an empty list gets none.
    if (Count() != before) MarkChanged();
    return done;
}

bool RigaList::TakeAll(RigaList& from) {
    // Read before the rows move, because from's count afterwards no longer tells whether it had
    // any.
    const u32 taken = from.Count();
    if (!ListaDi<TipoRiga>::TakeAll(from)) return false;
    if (taken != 0) {
        MarkChanged();
        from.MarkChanged();
    }
    return true;
}

bool RigaList::Exchange(RigaList& other) {
    if (&other == this) return true;
    // Both lists are asked before either is touched, so a refusal leaves the two as they were.
    if (!CanHandOver() || !other.CanHandOver()) return false;
    SwapNodes(other);
    // The marks are not traded like the numbers below. Each list draws a fresh one from its own
    // counter, so an undo step recorded against the former rows of either no longer matches.
    MarkChanged();
    other.MarkChanged();
    std::swap(m_tag, other.m_tag);
    std::swap(m_listId, other.m_listId);
    std::swap(m_extra, other.m_extra);
    std::swap(m_orderSaved, other.m_orderSaved);
    return true;
}

void RigaList::AddRow(const TipoRiga& row) {
    TipoRigaCreator creator(*this);
    // The row is copy-constructed in place through the creator. Commit comes after it, so a copy
    // that throws never gets that far.
    new (creator) TipoRiga(row);
    creator.Commit();
}

bool RigaList::RemoveRow(int row) {
    if (row < 0 || row >= RowCount()) return false;
    Ring ring(*this);
    if (!ring.Goto(static_cast<u32>(row))) return false;
    return ring.RemoveCurrent();
}

bool RigaList::GetCellText(int row, int field, CStringA& out) const {
    const TipoRiga* r = RowAt(row);
    if (r == nullptr) {
        // Cleared so that a caller reusing one string for many cells does not go on showing the
        // previous cell's text.
        out.Clear();
        return false;
    }
    r->GetFieldText(field, out);
    return true;
}

int RigaList::SetCellText(int row, int field, const CStringA& text) {
    TipoRiga* r = RowAt(row);
    return r == nullptr ? 2 : r->SetFieldText(field, text);
}

int RigaList::SetCellEnteredText(int row, int field, const CStringA& text) {
    TipoRiga* r = RowAt(row);
    return r == nullptr ? 2 : r->SetEnteredText(field, text);
}

int RigaList::CalcCell(int row, int field, const CStringA& operand, DecimalFormat format, int op) {
    TipoRiga* r = RowAt(row);
    return r == nullptr ? 2 : r->CalcField(field, operand, format, op);
}

// Unlike GetCellText, a missing row leaves out with its former content, so the answer must be
// checked before out is used.
bool RigaList::GetRow(int row, TipoRiga& out) const {
    const TipoRiga* r = RowAt(row);
    if (r == nullptr) return false;
    out = *r;
    return true;
}

bool RigaList::SetRow(int row, const TipoRiga& from) {
    TipoRiga* r = RowAt(row);
    // Only the content of an existing row is replaced; the row keeps its place and the change mark
    // stays.
    if (r == nullptr) return false;
    *r = from;
    return true;
}

bool RigaList::SetRowMark(int row, int mark) {
    TipoRiga* r = RowAt(row);
    return r != nullptr && r->SetMark(mark);
}

// False has two meanings here: the row is protected, or there is no such row.
bool RigaList::IsRowUnprotected(int row) const {
    const TipoRiga* r = RowAt(row);
    return r != nullptr && r->GetProtection() == 0;
}

bool RigaList::CarriesField(int field) const {
    bool found = false;
    CStringA value;
    ForEachRow([&](const TipoRiga& row) {
        row.GetFieldText(field, value);
        // The first row with text settles the answer and ends the walk; an empty list answers
        // false.
        found = value.HasText();
        return !found;
    });
    return found;
}

bool RigaList::FindRow(int field, const CStringA& text, int& index) const {
    // Set before the walk, so that a failed search leaves -1 and not an old index. When several
    // rows match, the first wins: in a, b, b a search for b gives 1.
    index = -1;
    int at = 0;
    CStringA value;
    ForEachRow([&](const TipoRiga& row) {
        row.GetFieldText(field, value);
        if (value == text) {
            index = at;
            return false;
        }
        ++at;
        return true;
    });
    return index >= 0;
}

int RigaList::CountMatches(int field, const CStringA& text, int max) const {
    if (field <= 0) return 0;
    int count = 0;
    CStringA value;
    ForEachRow([&](const TipoRiga& row) {
        row.GetFieldText(field, value);
        if (value == text) ++count;
        // A max of 0 or less means no limit. Otherwise the walk ends once max is reached, so with
        // max 2 and five matching rows the answer is 2, enough for a caller that only asks whether
        // a value is unique.
        return max <= 0 || count < max;
    });
    return count;
}

int RigaList::CountRows(int kind, int field) const {
    // Turns away other kinds early, so that the default branch below stands for kind 4 alone, the
    // only one that uses field.
    if (kind < 0 || kind > 4) return 0;
    int count = 0;
    ForEachRow([&](const TipoRiga& row) {
        switch (kind) {
        case 0: count += row.GetStatus() == 2; break;
        case 1: count += row.GetStatus() == 1; break;
        case 2: count += row.GetProtection() == 1; break;
        case 3: count += row.GetProtection() == 2; break;
        default: count += row.HasAnyField(field, 0, 0); break;
        }
        return true;
    });
    return count;
}

bool RigaList::HasAnyField(int a, int b, int c) const {
    bool found = false;
    ForEachRow([&](const TipoRiga& row) {
        // The record is asked for the three tags at once, and the first row that has one of them
        // ends the walk.
        found = row.GetFieldStore().HasAnyTag(a, b, c);
        return !found;
    });
    return found;
}

bool RigaList::RemoveField(int field) {
    ForEachRow([&](TipoRiga& row) {
        row.RemoveField(field);
        return true;
    });
    return true;
}

void RigaList::RenumberField(int from, int to) {
    ForEachRow([&](TipoRiga& row) {
        row.RenumberField(from, to);
        return true;
    });
}

bool RigaList::ReplaceFieldValue(int field, const CStringA& oldValue, const CStringA& newValue) {
    bool changed = false;
    CStringA value;
    ForEachRow([&](TipoRiga& row) {
        row.GetFieldText(field, value);
        // The second test matters when oldValue equals newValue: no row is then rewritten, and the
        // answer stays false.
        if (value == oldValue && value != newValue) {
            row.SetFieldText(field, newValue);
            changed = true;
        }
        return true;
    });
    return changed;
}

bool RigaList::ReformatNumberField(int field, DecimalFormat format, bool keepZero) {
    CStringA value;
    ForEachRow([&](TipoRiga& row) {
        row.GetFieldText(field, value);
        // Cells without text are passed over, so that an empty cell stays empty.
        if (value.HasText()) {
            CStringA number;
            number.SetNumber(value.ToLongDouble(), format, keepZero);
            row.SetFieldText(field, number);
        }
        return true;
    });
    return true;
}

// Each link takes in the one before, so a change in an early row, or in the order of the rows,
// carries through to the result. Two rows with the values A, B and C, D give MD5(AB) first, then
// MD5(CD followed by that digest). When no row takes part the result is empty.
CStringA RigaList::ChainDigest(const ContCampo& fieldNumbers, bool lockedOnly) const {
    std::vector<int> fields;
    CStringA text;
    // The record is used as a list: its fields from 1 up to the highest tag hold the wanted field
    // numbers as text, and their order is the order in which the values are joined.
    for (int tag = 1; tag <= static_cast<int>(fieldNumbers.MaxTag()); ++tag) {
        fieldNumbers.GetField(tag, text);
        fields.push_back(text.ToInt());
    }
    CStringA chain, link, value;
    ForEachRow([&](const TipoRiga& row) {
        // A row that is passed over leaves the chain as it is, so with lockedOnly edits to other
        // rows do not alter the digest.
        if (lockedOnly && row.GetProtection() != 2) return true;
        link.Clear();
        for (int field : fields) {
            row.GetFieldText(field, value);
            link += value;
        }
        link += chain;
        chain = Md5Hex(link, false);
        return true;
    });
    return chain;
}

namespace {

constexpr int kLabelSorting = 3146;  // "Sorting rows"

// The steps of a sort: each row taken from the list, its former position written when asked,
// its keys read, each row of the range ranked and placed once for each key that has values
// (every key in use that reads a field), then each row put in its node.
int SortSteps(const StruRigheSort& order, int count, bool marked) {
    int first = order.range != 0 ? order.first : 0,
        last = order.range != 0 ? order.last : count - 1;
    if (first < 0) first = 0;
    // A last row that is negative or past the end stands for the end of the list.
    if (last < 0 || last >= count) last = count - 1;
    int ranked = 0;
    for (int key = 0; key < SortKeysUsed(order); ++key)
        if (order.keyField[key] >= 0) ++ranked;
    // A range of a single row needs no ranking and counts 0. For 10 rows with marking and two keys
    // that read fields, the whole list takes 4 * 10 + 2 * 2 * 10 = 80 steps; limited to rows 2 to
    // 5 it takes 40 + 2 * 2 * 4 = 56.
    const int range = first < count && first < last ? last - first + 1 : 0;
    return (marked ? 4 : 3) * count + 2 * ranked * range;
}

}  // namespace

void RigaList::Sort(const StruRigheSort& order, OrdinePrecedente* former) {
    const int used = SortKeysUsed(order);
    const int count = RowCount();
    // One section for the whole sort, so that the bar fills once from start to end.
    WaitToolAccess progress(SortSteps(order, count, former != nullptr), LabelIfNone(kLabelSorting));
    WaitTool* tool = GetWaitTool();
    // Nothing is removed while the sort runs, so the rows need no pinning; the list's index of
    // its nodes gives them quicker than a walk of the list.
    // Memory the sort fills as it goes is only reserved: its pages come with the steps.
    PrepareIndexedAccess();
    std::vector<TipoRiga*> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back(IndexedRow(i));
        if (tool != nullptr) tool->Step(1);
    }
    // The rows are written once sorted, when the sort's own memory is given back, unless a
    // key reads the field written.
    bool writeFirst = false;
    for (int key = 0; key < used; ++key) writeFirst |= order.keyField[key] == kFieldFormerPosition;
    if (former != nullptr) {
        former->Begin(*this);
        // A key on the former-position field has to read what Mark leaves there for this sort, not
        // what an earlier sort left.
        if (writeFirst) former->Mark(rows);
    }
    // Declared outside the block below, because it must outlive the sort container, which is gone
    // before the rows are written.
    std::vector<u32> moved;
    if (former != nullptr) moved.reserve(static_cast<size_t>(count));
    {
        TipoRigaSortContainer entries(order);
        entries.Reserve(count);
        // Rows lie scattered in memory: fetching those a few places ahead hides most of the wait.
        std::string text;
        const size_t n = rows.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 32 < n) __builtin_prefetch(rows[i + 32]);
            if (i + 16 < n) __builtin_prefetch(rows[i + 16]->GetFieldStore().CStr());
            entries.Add(rows[i]);
            for (int key = 0; key < used; ++key) {
                // A key without a field gets no text, and SortSteps leaves it out of its count in
                // the same way.
                if (order.keyField[key] < 0) continue;
                ReadFieldText(rows[i]->GetFieldStore(), order.keyField[key], text);
                entries.SetKey(key, text);
            }
            if (tool != nullptr) tool->Step(1);
        }
        if (order.range != 0)
            entries.SortRange(order.first, order.last, tool);
        else
            entries.SortRange(0, count - 1, tool);
        // The nodes are refilled only when every row has its entry; with fewer entries some rows
        // would be left without a node.
        if (entries.Count() == count) {
            // The nodes stay where they are; each takes the row of the entry at its position.
            MarkChanged();
            MioRing ring(*this);
            int at = 0;
            for (bool on = ring.First(); on && at < count; on = ring.Next(), ++at) {
                ring.GetNode()->SetElement(entries.ElementAt(at));
                // Notes where the row now at this place stood before: rows c, a, b sorted to a, b,
                // c give 1, 2, 0.
                if (former != nullptr) moved.push_back(entries.EntryAt(at));
                if (tool != nullptr) tool->Step(1);
            }
        } else if (former != nullptr) {
            moved.resize(static_cast<size_t>(count));
            // Nothing was moved, so the order reported is each row at its own place: 0, 1, 2 and
            // so on.
            std::iota(moved.begin(), moved.end(), 0u);
        }
    }
    // Without former, the rows' former-position field is left as it was although their order may
    // have changed.
    if (former == nullptr) return;
    // The sort changed what the nodes hold, not this vector, so rows is still in the order before
    // the sort, as Mark requires.
    if (!writeFirst) former->Mark(rows);
    former->SetOrder(std::move(moved));
}
