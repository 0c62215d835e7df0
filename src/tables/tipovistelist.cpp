/*
 * Stores a table's views as ColonnaList objects in the base container, next to m_active, the
 * columns being worked on. Passes over the views go through ForEachView; only DeleteView steps a
 * ring of its own, because it removes while walking. Lookups hand out pointers to the stored
 * views, so changes made through them or inside a ForEachView callback land in the list itself.
 * Edits such as ReplaceColumn run on m_active first and then on each view, which keeps the two in
 * step. The current view is held only as an id, which GetView resolves when asked.
 */
#include "tables/tipovistelist.h"

#include <new>
#include <vector>

// Although const, it hands f a modifiable view, so the const lookups and the editing methods share
// one walk. The walk ends as soon as f returns false; a view whose lock is not valid is skipped.
template <class F>
void TipoVisteList::ForEachView(F&& f) const {
    Ring ring(*this);
    for (ring.First(); ring.IsValid(); ring.Next()) {
        ColonnaListLock view(ring);
        if (view.IsValid() && !f(*static_cast<ColonnaList*>(view))) return;
    }
}

// Gives the stored view itself, the first in ring order with that id, or null. Id 0 is not
// translated to the current view here; only GetView does that.
ColonnaList* TipoVisteList::FindView(int id) const {
    ColonnaList* found = nullptr;
    ForEachView([&](ColonnaList& v) {
        if (v.GetViewId() == id) found = &v;
        return found == nullptr;
    });
    return found;
}

ColonnaList* TipoVisteList::FirstView() const {
    ColonnaList* first = nullptr;
    ForEachView([&](ColonnaList& v) {
        first = &v;
        return false;
    });
    return first;
}

void TipoVisteList::AppendCopy(const ColonnaList& view) {
    ColonnaListCreator creator(*this);
    // The copy is constructed in place in the creator's storage, and Commit follows only once the
    // constructor has finished.
    new (creator) ColonnaList(view);
    creator.Commit();
}

// Runs the destructor alone and frees no memory, as the counterpart of the placement new in
// AppendCopy.
void TipoVisteList::DestroyElement(void* element) { static_cast<ColonnaList*>(element)->~ColonnaList(); }

// The base starts out empty instead of being copied; the views are then added one by one through
// ColonnaList's copy constructor.
TipoVisteList::TipoVisteList(const TipoVisteList& other)
    : ListContainer(), m_currentViewId(other.m_currentViewId), m_headerLines(other.m_headerLines),
      m_active(other.m_active) {
    other.ForEachView([&](ColonnaList& v) {
        AppendCopy(v);
        return true;
    });
}

// The list must be emptied here: once the base destructor runs, a virtual call no longer reaches
// this class's DestroyElement.
TipoVisteList::~TipoVisteList() { RemoveAll(); }

void TipoVisteList::Assign(const TipoVisteList& other) {
    // Without this check RemoveAll would empty the source as well.
    if (&other == this) return;
    RemoveAll();
    m_currentViewId = other.m_currentViewId;
    m_headerLines = other.m_headerLines;
    m_active = other.m_active;
    other.ForEachView([&](ColonnaList& v) {
        AppendCopy(v);
        return true;
    });
}

void TipoVisteList::ForEachPageSetup(const std::function<void(DefStruTabStampa&)>& f) {
    f(m_active.GetPageSetup());
    ForEachView([&](ColonnaList& v) {
        f(v.GetPageSetup());
        return true;
    });
}

// The result may have another id than the one asked for. With current id 1001 and no such view, a
// request for 0 looks up 1001, finds nothing and gives the first view. A caller that needs an
// exact match must compare the id of out, as CopyDisplayFrom does.
void TipoVisteList::GetView(ColonnaList& out, int id) const {
    const ColonnaList* view = FindView(id == 0 ? m_currentViewId : id);
    if (view == nullptr) view = FirstView();
    out = view != nullptr ? *view : m_active;
}

// Overwrites the stored view with the same id in place, or appends a copy when there is none. The
// current view id is left alone.
bool TipoVisteList::StoreView(const ColonnaList& view) {
    m_active = view;
    if (ColonnaList* stored = FindView(view.GetViewId()))
        *stored = view;
    else
        AppendCopy(view);
    return true;
}

// Removes every view with that id, not just the first. The current view id is not adjusted, so if
// it named the deleted view, GetView(…, 0) falls back to the first one.
bool TipoVisteList::DeleteView(int id) {
    bool removed = false;
    Ring ring(*this);
    ring.First();
    while (ring.IsValid()) {
        bool match = false;
        {
            // The lock lives in its own block so that it is released before RemoveCurrent takes
            // the element away.
            ColonnaListLock view(ring);
            match = view.IsValid() && view->GetViewId() == id;
        }
        // A removal leaves the ring on the following view.
        if (match && ring.RemoveCurrent())
            removed = true;
        else
            ring.Next();
    }
    const ColonnaList* first = FirstView();
    m_active = first != nullptr ? *first : ColonnaList();
    return removed;
}

// Accepts only the id of a stored view, unlike SetCurrentViewId, and changes nothing when it
// returns false.
bool TipoVisteList::SetCurrentView(int id) {
    if (FindView(id) == nullptr) return false;
    m_currentViewId = id;
    return true;
}

// Needs an exact match, with no fallback as in GetView; out is empty when the view is not found.
bool TipoVisteList::GetViewName(int id, CStringA& out) const {
    out.Clear();
    const ColonnaList* view = FindView(id);
    if (view != nullptr) out = view->GetName();
    return view != nullptr;
}

int TipoVisteList::GetViewIdAt(int index) const { return GetNthViewId(index, false); }

// Counts from 0 and gives 0 when n is negative or past the last counted view. With visibleOnly,
// hidden views do not use up a position.
int TipoVisteList::GetNthViewId(int n, bool visibleOnly) const {
    int id = 0;
    int seen = 0;
    ForEachView([&](ColonnaList& v) {
        if (visibleOnly && !v.IsVisible()) return true;
        // For n = 1 the first counted view only raises seen to 1; the second matches, raises it to
        // 2 and so ends the walk.
        if (seen++ == n) id = v.GetViewId();
        return seen <= n;
    });
    return id;
}

int TipoVisteList::CountVisibleViews() const {
    int count = 0;
    ForEachView([&](ColonnaList& v) {
        if (v.IsVisible()) ++count;
        return true;
    });
    return count;
}

// Takes the lowest unused id, so gaps are filled again: with 1000, 1001 and 1003 stored it gives
// 1002.
int TipoVisteList::GetFreeViewId() const {
    int candidate = kFirstUserViewId;
    while (FindView(candidate) != nullptr) ++candidate;
    return candidate;
}

bool TipoVisteList::InsertColumnAfter(const TipoColonna& col, int afterField) {
    m_active.InsertColumnAfter(col, afterField);
    ForEachView([&](ColonnaList& v) {
        v.InsertColumnAfter(col, afterField);
        return true;
    });
    return true;
}

bool TipoVisteList::ReplaceColumn(const TipoColonna& col) {
    m_active.ReplaceColumn(col);
    ForEachView([&](ColonnaList& v) {
        v.ReplaceColumn(col);
        return true;
    });
    return true;
}

namespace {

void SetAttributeInList(ColonnaList& list, int field, int code, const CStringA& text) {
    Ring ring(list);
    for (ring.First(); ring.IsValid(); ring.Next()) {
        TipoColonnaLock col(ring);
        if (col.IsValid() && col->GetFieldNumber() == field) col->SetAttribute(field, code, text);
    }
}

}  // namespace

void TipoVisteList::SetColumnAttribute(int field, int code, const CStringA& text) {
    SetAttributeInList(m_active, field, code, text);
    ForEachView([&](ColonnaList& v) {
        SetAttributeInList(v, field, code, text);
        return true;
    });
}

namespace {

void SetDecimalsInList(ColonnaList& list, int field, int decimals) {
    TipoColonna col;
    // Works on a copy of the column, which reaches the list only through ReplaceColumn at the end.
    // A list without the field, or one that already has these decimals, is not written to.
    if (!list.GetColumn(field, col)) return;
    TipoDefCampo def = col.GetFieldDef();
    DecimalFormat format;
    def.GetDecimalFormat(format);
    if (format.decimals == decimals) return;
    // The call sets decimals and rounding together, so the present rounding rule is read first and
    // passed back in.
    def.SetDecimalFormat(decimals, format.RoundsHalfUp());
    col.SetFieldDef(def);
    list.ReplaceColumn(col);
}

}  // namespace

void TipoVisteList::SetColumnDecimals(int field, int decimals) {
    SetDecimalsInList(m_active, field, decimals);
    ForEachView([&](ColonnaList& v) {
        SetDecimalsInList(v, field, decimals);
        return true;
    });
}

void TipoVisteList::SetColumnHeader2(int field, const CStringA& text) {
    ForEachView([&](ColonnaList& v) {
        TipoColonna col;
        if (v.GetColumn(field, col)) {
            col.SetHeader2(text);
            v.ReplaceColumn(col);
        }
        return true;
    });
}

namespace {

// Field 0 raises every column of the type, another only that field's.
bool RaiseNarrowSystemColumnsIn(ColonnaList& list, u32 type, int field, int least) {
    bool raised = false;
    Ring ring(list);
    for (ring.First(); ring.IsValid(); ring.Next()) {
        TipoColonnaLock col(ring);
        if (!col.IsValid() || !col->IsSystem() || col->GetFieldDef().GetType() != type) continue;
        if (field != 0 && col->GetFieldNumber() != field) continue;
        const int width = col->GetDefinedWidth();
        // With least 200, a width of 150 becomes 200, while 0 and 250 stay as they are.
        if (width <= 0 || width >= least) continue;
        col->SetDefinedWidth(least);
        raised = true;
    }
    return raised;
}

}  // namespace

bool TipoVisteList::RaiseNarrowSystemColumns(u32 type, int least, int field) {
    bool raised = RaiseNarrowSystemColumnsIn(m_active, type, field, least);
    ForEachView([&](ColonnaList& v) {
        // The call stands to the left of ||, so it runs for each view; the other way round, the
        // first raised column would keep the remaining views from being widened.
        raised = RaiseNarrowSystemColumnsIn(v, type, field, least) || raised;
        return true;
    });
    return raised;
}

// Changes one stored view and leaves m_active alone; false when there is no view with that id.
bool TipoVisteList::SetColumnVisible(int viewId, int field, bool on) {
    ColonnaList* view = FindView(viewId);
    return view != nullptr && view->SetColumnVisible(field, on);
}

namespace {

void ApplyDefinition(ColonnaList& list, const TipoColonna& def) {
    if (def.IsMarkedDeleted())
        list.DeleteColumn(def.GetFieldNumber());
    else
        list.UpdateColumnDefinition(def);
}

}  // namespace

void TipoVisteList::ApplyFieldDefinitions(const ColonnaList& defs) {
    // defs may be the active columns themselves; walk a copy.
    const ColonnaList work(defs);
    Ring ring(work);
    for (ring.First(); ring.IsValid(); ring.Next()) {
        TipoColonnaLock def(ring);
        if (!def.IsValid()) continue;
        ApplyDefinition(m_active, *def.operator->());
        ForEachView([&](ColonnaList& v) {
            ApplyDefinition(v, *def.operator->());
            return true;
        });
    }
}

void TipoVisteList::MergeViewDisplay(const ColonnaList& view, bool withVisible) {
    // The argument may be one of the views changed below, so the walk uses a copy.
    const ColonnaList work(view);
    Ring ring(work);
    for (ring.First(); ring.IsValid(); ring.Next()) {
        TipoColonnaLock col(ring);
        if (!col.IsValid()) continue;
        ForEachView([&](ColonnaList& v) {
            if (v.GetViewId() == work.GetViewId()) v.UpdateColumnDisplay(*col.operator->(), withVisible);
            return true;
        });
    }
}

void TipoVisteList::CopyDisplayFrom(const TipoVisteList& from) {
    ForEachView([&](ColonnaList& v) {
        ColonnaList theirs;
        from.GetView(theirs, v.GetViewId());
        // GetView falls back to another view when the id is missing in from; the comparison keeps
        // that view's layout from being copied here.
        if (theirs.GetViewId() != v.GetViewId()) return true;
        v.SetPageSetup(theirs.GetPageSetup());
        Ring ring(v);
        for (ring.First(); ring.IsValid(); ring.Next()) {
            TipoColonnaLock col(ring);
            TipoColonna match;
            // A column that the other view lacks keeps its own display.
            if (col.IsValid() && theirs.GetColumn(col->GetFieldNumber(), match)) col->CopyDisplay(match, true);
        }
        return true;
    });
}
