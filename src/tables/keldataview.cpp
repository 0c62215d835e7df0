/*
 * Holds the pointer to the current view manager and implements its owning list of views. A view
 * enters through AddView and leaves either in its own destructor or just before the manager
 * deletes it. A table's change comes in through NotifyViews and reaches the matching views as
 * DataChanged. Views and their destructors may change the list while they run, so no iterator is
 * kept across such a call.
 */
#include "tables/keldataview.h"

#include "tables/keldatawatch.h"
#include "tables/keldataunit.h"

#include <algorithm>

namespace {
KelDataViewMgr* g_viewMgr = nullptr;
}

KelDataViewMgr* GetDataViewMgr() { return g_viewMgr; }

KelDataViewMgr* SetDataViewMgr(KelDataViewMgr* manager) {
    KelDataViewMgr* previous = g_viewMgr;
    g_viewMgr = manager;
    return previous;
}

void NotifyWholeUnit(KelDataUnit* unit) {
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(unit, HintTableChanged, 0, 0);
}

// When the manager does the deleting, the view is already off the list and RemoveView finds
// nothing to erase.
KelDataView::~KelDataView() {
    AnnounceDataViewGone(this);
    if (g_viewMgr != nullptr) g_viewMgr->RemoveView(this);
}

void KelDataView::Activate(int, int, int) {}

// The pointer is cleared after the views are gone, so that their destructors still find the
// manager. If another manager has been installed meanwhile, it stays.
KelDataViewMgr::~KelDataViewMgr() {
    DeleteAll();
    if (g_viewMgr == this) g_viewMgr = nullptr;
}

bool KelDataViewMgr::AddView(KelDataView* view) {
    if (view == nullptr || ContainsView(view)) return false;
    m_views.insert(m_views.begin(), view);
    return true;
}

void KelDataViewMgr::RemoveView(KelDataView* view) { std::erase(m_views, view); }

bool KelDataViewMgr::ContainsView(const KelDataView* view) const {
    return std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

void KelDataViewMgr::NotifyViews(KelDataUnit* unit, int code, int first, int second) {
    if (unit == nullptr || !unit->GetNotifyViews()) return;
    const std::vector<KelDataView*> snapshot = m_views;
    // ContainsView must be asked first: an earlier DataChanged may have deleted v, and the search
    // compares the pointer without following it. A view added during the walk is not told of this
    // change.
    for (KelDataView* v : snapshot)
        if (ContainsView(v) && v->GetDataUnit() == unit) v->DataChanged(code, first, second);
}

// One view at a time leaves the list before it is deleted: its destructor, and whatever it
// calls, then finds a list without it.
template <class Pred>
void KelDataViewMgr::DeleteWhere(Pred pred) {
    for (;;) {
        // Searches from the front again after each deletion, since the destructor may have changed
        // m_views and invalidated any iterator.
        auto it = std::find_if(m_views.begin(), m_views.end(), pred);
        if (it == m_views.end()) return;
        KelDataView* view = *it;
        m_views.erase(it);
        delete view;
    }
}

void KelDataViewMgr::DeleteViewsOfDataUnit(KelDataUnit* unit) {
    DeleteWhere([unit](KelDataView* v) { return v->GetDataUnit() == unit; });
}

void KelDataViewMgr::DeleteViewsOfWindow(KelDataWindow* window) {
    if (window == nullptr) return;
    DeleteWhere([window](KelDataView* v) { return v->GetDataWindow() == window; });
}

void KelDataViewMgr::DeleteAll() {
    DeleteWhere([](KelDataView*) { return true; });
}

KelDataView* KelDataViewMgr::FindView(KelDataUnit* unit, KelDataWindow* window) const {
    for (KelDataView* v : m_views)
        if (v->GetDataUnit() == unit && v->GetDataWindow() == window) return v;
    return nullptr;
}
