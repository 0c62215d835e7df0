/*
 * Keeps the columns of a view in order and reaches them by position or by field number.
 * ForEachColumn, ColumnAt and FindByField find an element under a lock and hand it to the other
 * methods, which read or change it in place. New columns enter as copies, through AppendCopy
 * without a check or through InsertColumnAt with one. The view's attributes travel beside the
 * columns in the copy constructor and in Assign.
 */
#include "tables/colonnalist.h"

#include <algorithm>
#include <new>
#include <vector>

// Calls f on the columns in order until it answers false. index counts every ring position, also
// one whose lock is not valid, so that the position FindColumn reports can be handed to RemoveAt.
template <class F>
void ColonnaList::ForEachColumn(F&& f) const {
    Ring ring(*this);
    int index = 0;
    for (ring.First(); ring.IsValid(); ring.Next(), ++index) {
        TipoColonnaLock col(ring);
        if (col.IsValid() && !f(*static_cast<TipoColonna*>(col), index)) return;
    }
}

TipoColonna* ColonnaList::ColumnAt(int index) const {
    // Turned away before the cast, which would make 4294967295 of -1.
    if (index < 0) return nullptr;
    Ring ring(*this);
    if (!ring.Goto(static_cast<u32>(index))) return nullptr;
    TipoColonnaLock col(ring);
    return col;
}

// The pointer refers to the element in the list, so a change through it changes the list; null
// means that no column has this field number.
TipoColonna* ColonnaList::FindByField(int field) const {
    TipoColonna* found = nullptr;
    ForEachColumn([&](TipoColonna& c, int) {
        if (c.GetFieldNumber() == field) found = &c;
        return found == nullptr;
    });
    return found;
}

void ColonnaList::AppendCopy(const TipoColonna& col) {
    TipoColonnaCreator creator(*this);
    // Placement new builds the copy in the storage the creator provides, and only then does Commit
    // put it at the end of the list.
    new (creator) TipoColonna(col);
    creator.Commit();
}

bool ColonnaList::RemoveAt(int index) {
    if (index < 0) return false;
    Ring ring(*this);
    return ring.Goto(static_cast<u32>(index)) && ring.RemoveCurrent();
}

// The container hands over untyped elements, so the destructor is called by hand, as the
// counterpart of the placement new in AppendCopy and InsertColumnAt.
void ColonnaList::DestroyElement(void* element) { static_cast<TipoColonna*>(element)->~TipoColonna(); }

ColonnaList::ColonnaList(const CStringA& name) : m_name(name), m_system(1) { m_pageSetup.header1 = name; }

ColonnaList::ColonnaList(const ColonnaList& other)
    : ListContainer(),
      m_name(other.m_name),
      m_viewId(other.m_viewId),
      m_pageSetup(other.m_pageSetup),
      m_system(other.m_system),
      m_visible(other.m_visible),
      m_extra(other.m_extra) {
    AppendColumns(other);
}

// The columns go here because a virtual call still reaches this class's DestroyElement; in the
// base destructor it no longer would.
ColonnaList::~ColonnaList() { RemoveAll(); }

void ColonnaList::Assign(const ColonnaList& other) {
    // Without this test RemoveAll would empty the source before it is copied.
    if (&other == this) return;
    RemoveAll();
    m_name = other.m_name;
    m_viewId = other.m_viewId;
    m_pageSetup = other.m_pageSetup;
    m_system = other.m_system;
    m_visible = other.m_visible;
    m_extra = other.m_extra;
    AppendColumns(other);
}

void ColonnaList::SetName(const CStringA& name, bool alsoPageHeader) {
    m_name = name;
    if (alsoPageHeader) m_pageSetup.header1 = name;
}

bool ColonnaList::InsertColumnAt(const TipoColonna& col, int index) {
    // Both tests come before the creator is made, so a refused column leaves the list as it was.
    if (col.GetFieldNumber() <= 0 || FindByField(col.GetFieldNumber()) != nullptr) return false;
    TipoColonnaCreator creator(*this);
    new (creator) TipoColonna(col);
    if (index < 0)
        creator.Commit();
    else
        creator.InsertAt(static_cast<u32>(index));
    return true;
}

bool ColonnaList::InsertColumnAfter(const TipoColonna& col, int afterField) {
    int index = 0;
    // With afterField found at index 2 the column goes in at 3; when it is missing, -1 appends the
    // column.
    return InsertColumnAt(col, FindColumn(afterField, index) ? index + 1 : -1);
}

void ColonnaList::AppendColumns(const ColonnaList& from) {
    // Walking from while appending to it would never end.
    if (&from == this) {
        // The copy is a separate list, so the inner call passes the test above and walks a source
        // that does not grow.
        const ColonnaList copy(from);
        AppendColumns(copy);
        return;
    }
    from.ForEachColumn([&](TipoColonna& c, int) {
        AppendCopy(c);
        return true;
    });
}

// Overwrites the element in place, so the column keeps its position; an unknown field number adds
// nothing.
bool ColonnaList::ReplaceColumn(const TipoColonna& col) {
    TipoColonna* mine = FindByField(col.GetFieldNumber());
    if (mine == nullptr) return false;
    *mine = col;
    return true;
}

// An existing column takes over only display settings, while a missing one is appended whole,
// whatever withVisible says.
void ColonnaList::UpdateColumnDisplay(const TipoColonna& col, bool withVisible) {
    if (TipoColonna* mine = FindByField(col.GetFieldNumber()))
        mine->CopyDisplay(col, withVisible);
    else
        AppendCopy(col);
}

// An existing column gets the new names and field definition and nothing else. An unknown one is
// added hidden, so that a new definition does not change what the view shows.
void ColonnaList::UpdateColumnDefinition(const TipoColonna& col) {
    if (TipoColonna* mine = FindByField(col.GetFieldNumber())) {
        mine->SetName(col.GetName(), false);
        mine->SetXmlName(col.GetXmlName());
        mine->SetFieldDef(col.GetFieldDef());
        return;
    }
    TipoColonna hidden(col);
    hidden.SetVisible(false);
    AppendCopy(hidden);
}

bool ColonnaList::DeleteColumn(int field) {
    int index = 0;
    return FindColumn(field, index) && RemoveAt(index);
}

bool ColonnaList::SetColumnVisible(int field, bool on) {
    TipoColonna* mine = FindByField(field);
    if (mine == nullptr) return false;
    mine->SetVisible(on);
    return true;
}

void ColonnaList::RemoveHiddenColumns() {
    Ring ring(*this);
    ring.First();
    while (ring.IsValid()) {
        // hidden carries the answer out of the block, which ends the column's lock before
        // RemoveCurrent is called. If a removal fails, the loop steps on all the same and cannot
        // stay on one column.
        bool hidden = false;
        {
            TipoColonnaLock col(ring);
            hidden = col.IsValid() && !col->IsVisible();
        }
        // A removal leaves the ring on the following column.
        if (!hidden || !ring.RemoveCurrent()) ring.Next();
    }
}

bool ColonnaList::SwapColumns(int index1, int index2) {
    TipoColonna* a = ColumnAt(index1);
    TipoColonna* b = ColumnAt(index2);
    if (a == nullptr || b == nullptr) return false;
    // The contents are exchanged while the elements stay where they are, so pointers taken earlier
    // now see the other column's data.
    std::swap(*a, *b);
    return true;
}

bool ColonnaList::AddTempColumn(int field, const TipoDefCampo& def) {
    if (field < kFirstTempField || field > kLastTempField) return false;
    // InsertColumnAt refuses a number already present, so at most four temporary columns, 8193 to
    // 8196, can be added this way.
    return InsertColumnAt(TipoColonna(CStringA("temp1"), field, def, 400), -1);
}

// index is written only on a match, so the result must be tested before index is used.
bool ColonnaList::FindColumn(int field, int& index) const {
    bool found = false;
    ForEachColumn([&](TipoColonna& c, int i) {
        if (c.GetFieldNumber() == field) {
            index = i;
            found = true;
        }
        return !found;
    });
    return found;
}

bool ColonnaList::GetColumn(int field, TipoColonna& out) const {
    const TipoColonna* mine = FindByField(field);
    if (mine != nullptr) out = *mine;
    return mine != nullptr;
}

bool ColonnaList::GetFieldDef(int field, TipoDefCampo& out) const {
    const TipoColonna* mine = FindByField(field);
    if (mine != nullptr) out = mine->GetFieldDef();
    return mine != nullptr;
}

bool ColonnaList::GetDecimalFormat(int field, DecimalFormat& out) const {
    const TipoColonna* mine = FindByField(field);
    if (mine == nullptr) {
        // Without the column only decimals is reset; nothing else in out is touched.
        out.decimals = 0;
        return false;
    }
    mine->GetFieldDef().GetDecimalFormat(out);
    return true;
}

bool ColonnaList::GetColumnAt(int index, TipoColonna& out) const {
    const TipoColonna* mine = ColumnAt(index);
    if (mine != nullptr) out = *mine;
    return mine != nullptr;
}

bool ColonnaList::GetFieldDefAt(int index, TipoDefCampo& out) const {
    const TipoColonna* mine = ColumnAt(index);
    if (mine != nullptr) out = mine->GetFieldDef();
    return mine != nullptr;
}

bool ColonnaList::GetFieldNumberAt(int index, int& out) const {
    const TipoColonna* mine = ColumnAt(index);
    if (mine != nullptr) out = mine->GetFieldNumber();
    return mine != nullptr;
}

bool ColonnaList::IsColumnProtectedAt(int index) const {
    const TipoColonna* mine = ColumnAt(index);
    return mine != nullptr && mine->IsProtected();
}

// Not the plain opposite of IsColumnProtectedAt: for an index without a column both answer false.
bool ColonnaList::IsColumnEditableAt(int index) const {
    const TipoColonna* mine = ColumnAt(index);
    return mine != nullptr && !mine->IsProtected();
}

bool ColonnaList::FindFieldByName(const CStringA& name, int& field) const {
    return FindFieldBy(&TipoColonna::GetName, name, field);
}

bool ColonnaList::FindFieldByXmlName(const CStringA& xmlName, int& field) const {
    return FindFieldBy(&TipoColonna::GetXmlName, xmlName, field);
}

// get selects the getter to compare with, so that names and XML names share one search. After a
// failed search field is 0.
bool ColonnaList::FindFieldBy(const CStringA& (TipoColonna::*get)() const, const CStringA& text, int& field) const {
    field = 0;
    bool found = false;
    ForEachColumn([&](TipoColonna& c, int) {
        found = (c.*get)() == text;
        if (found) field = c.GetFieldNumber();
        return !found;
    });
    return found;
}

int ColonnaList::GetFreeFieldNumber() const {
    // One walk marks the numbers in use; asking the list once per candidate would be quadratic.
    std::vector<bool> used(kLastUserField - kFirstUserField + 1, false);
    ForEachColumn([&](TipoColonna& c, int) {
        const int f = c.GetFieldNumber();
        // The range test keeps system and temporary numbers from indexing outside the vector;
        // field 512 falls on entry 0 and 8191 on entry 7679.
        if (f >= kFirstUserField && f <= kLastUserField) used[static_cast<size_t>(f - kFirstUserField)] = true;
        return true;
    });
    // With 512 and 513 in use, the first free entry is 2 and the answer 514.
    const auto free = std::find(used.begin(), used.end(), false);
    return free == used.end() ? -1 : kFirstUserField + static_cast<int>(free - used.begin());
}

int ColonnaList::GetTotalWidth() const {
    i64 total = 0;
    ForEachColumn([&](TipoColonna& c, int) {
        total += c.GetDefinedWidth();
        return true;
    });
    // Widths come from files: the sum is taken wide and kept in the int range.
    return TruncatedWidth(static_cast<long double>(total));
}

void ColonnaList::ComputeWidthPercents() {
    i64 total = 0;
    ForEachColumn([&](TipoColonna& c, int) {
        total += c.GetDefinedWidth();
        return true;
    });
    // A second walk is needed because each share depends on the full total. Three widths of 100
    // give 10000 / 300, so 33 each. Widening to i64 before the multiplication keeps large widths
    // from overflowing an int.
    ForEachColumn([&](TipoColonna& c, int) {
        // Integer division, so the shares may add up to less than 100.
        c.SetWidthPercent(total > 0 ? static_cast<double>(i64{c.GetDefinedWidth()} * 100 / total) : 0.0);
        return true;
    });
}

void ColonnaList::ScaleWidths(long double factor) {
    ForEachColumn([&](TipoColonna& c, int) {
        // Each product is brought back to a width separately, so the new widths need not add up
        // exactly to the old total times factor.
        c.SetWidth(TruncatedWidth(c.GetDefinedWidth() * factor));
        return true;
    });
}

namespace {

CStringA SortKeyOf(const TipoColonna& c, int by) {
    switch (by) {
    case ColonnaList::ByHeader: return c.GetHeader();
    case ColonnaList::ByHeader2: return c.GetHeader2();
    case ColonnaList::ByXmlName:
    case ColonnaList::ByXmlName2: return c.GetXmlName();
    default: {
        // The field number becomes text so that one comparison of strings serves all the keys.
        CStringA number;
        number.SetInt(c.GetFieldNumber(), true);
        return number;
    }
    }
}

// Keeps unknown values away from the default branch of SortKeyOf, where 5, for example, would sort
// by field number.
bool IsSortKey(int by) {
    return by == ColonnaList::ByHeader || by == ColonnaList::ByHeader2 || by == ColonnaList::ByXmlName ||
           by == ColonnaList::ByXmlName2 || by == ColonnaList::ByFieldNumber;
}

}  // namespace

ColonnaList ColonnaList::SortColumns(const ColonnaList& from, int by) {
    // This way out is a full copy with name and page setup; a sorted result starts from an empty
    // list and takes over only the columns.
    if (!IsSortKey(by) || from.Count() == 0) return ColonnaList(from);
    struct Entry {
        int field;
        CStringA key;
    };
    // Each key is computed once here, not at every comparison, and the sort moves small entries
    // instead of whole columns.
    std::vector<Entry> entries;
    from.ForEachColumn([&](TipoColonna& c, int) {
        entries.push_back({c.GetFieldNumber(), SortKeyOf(c, by)});
        return true;
    });
    // Natural order, greatest first; a stable sort keeps equal keys in from's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key.CompareNatural(b.key) > 0; });
    ColonnaList sorted;
    for (const Entry& e : entries) sorted.AppendCopy(*from.FindByField(e.field));
    return sorted;
}
