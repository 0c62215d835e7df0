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

KelDataView::~KelDataView() {
    AnnounceDataViewGone(this);
    if (g_viewMgr != nullptr) g_viewMgr->RemoveView(this);
}

KelDataViewMgr::~KelDataViewMgr() {
    if (g_viewMgr == this) g_viewMgr = nullptr;
}

void KelDataViewMgr::AddView(KelDataView* view) {
    if (view != nullptr && !ContainsView(view)) m_views.push_back(view);
}

void KelDataViewMgr::RemoveView(KelDataView* view) { std::erase(m_views, view); }

bool KelDataViewMgr::ContainsView(const KelDataView* view) const {
    return std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

void KelDataViewMgr::NotifyViews(KelDataUnit* unit, int code, int first, int second) {
    if (unit == nullptr || !unit->GetNotifyViews()) return;
    // By index: a view may leave the manager while it handles the change.
    for (size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i]->GetDataUnit() == unit) m_views[i]->DataChanged(code, first, second);
}

void KelDataViewMgr::DeleteViewsOfDataUnit(KelDataUnit* unit) {
    for (;;) {
        auto it = std::find_if(m_views.begin(), m_views.end(),
                               [unit](KelDataView* v) { return v->GetDataUnit() == unit; });
        if (it == m_views.end()) return;
        KelDataView* view = *it;
        m_views.erase(it);
        delete view;
    }
}

KelDataView* KelDataViewMgr::FindView(KelDataUnit* unit, KelDataWindow* window) const {
    for (KelDataView* v : m_views)
        if (v->GetDataUnit() == unit && v->GetDataWindow() == window) return v;
    return nullptr;
}
