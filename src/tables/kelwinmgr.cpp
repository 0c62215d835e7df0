#include "tables/kelwinmgr.h"

#include "tables/keldataunit.h"
#include "tables/keldataview.h"

#include <algorithm>

namespace {
KelWinMgr* g_winMgr = nullptr;
}

KelWinMgr* GetWinMgr() { return g_winMgr; }

KelWinMgr* SetWinMgr(KelWinMgr* manager) {
    KelWinMgr* previous = g_winMgr;
    g_winMgr = manager;
    return previous;
}

KelWinMgr::~KelWinMgr() {
    if (g_winMgr == this) g_winMgr = nullptr;
}

void KelWinMgr::AddWindow(KelDataWindow* window) {
    if (window != nullptr && !Contains(window)) m_windows.push_back(window);
}

// The list keeps the oldest first; the user steps through the windows newest first.
KelDataWindow* KelWinMgr::NextWindow(const pl::TWindow* top) const {
    if (m_windows.empty()) return nullptr;
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (top != nullptr && m_windows[i]->GetWindow() == top && i > 0) return m_windows[i - 1];
    return m_windows.back();
}

KelDataWindow* KelWinMgr::PreviousWindow(const pl::TWindow* top) const {
    if (m_windows.empty()) return nullptr;
    for (std::size_t i = 0; i + 1 < m_windows.size(); ++i)
        if (top != nullptr && m_windows[i]->GetWindow() == top) return m_windows[i + 1];
    return m_windows.front();
}

void KelWinMgr::RemoveWindow(KelDataWindow* window) { std::erase(m_windows, window); }

bool KelWinMgr::Contains(const KelDataWindow* window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

KelDataWindow* KelWinMgr::FindWindowForDataUnit(KelDataUnit* unit) const {
    if (unit == nullptr || unit->GetDocumentLinks() == nullptr) return nullptr;
    KelDataViewMgr* views = GetDataViewMgr();
    KelDataWindow* first = nullptr;
    for (KelDataWindow* w : m_windows) {
        if (w->GetDocument() != unit->GetDocumentLinks()) continue;
        if (views != nullptr && views->FindView(unit, w) != nullptr) return w;
        if (first == nullptr) first = w;
    }
    return first;
}

void KelWinMgr::CloseDocumentWindows(const OsservaTab* document) {
    for (;;) {
        auto it = std::find_if(m_windows.begin(), m_windows.end(),
                               [document](KelDataWindow* w) { return w->GetDocument() == document; });
        if (it == m_windows.end()) return;
        KelDataWindow* window = *it;
        m_windows.erase(it);
        window->ForgetDocument();
        window->Destroy();
    }
}

void KelWinMgr::RefreshDocumentWindows(const OsservaTab* document, int code, int, int) {
    for (size_t i = 0; i < m_windows.size(); ++i) {
        KelDataWindow* w = m_windows[i];
        if (w->GetDocument() != document) continue;
        if (code != RefreshCaptionOnly) w->RefreshCurrentView();
        w->UpdateCaption();
    }
}
