/*
 * Keeps the list of open data windows, newest first, and answers which window belongs to a
 * document, a frame or a table. Numbering and refreshing go through ForEachWindow, which tolerates
 * windows opening and closing on the way. The list does not own its windows: the destructor leaves
 * them alone, and CloseDocumentWindows asks each one to destroy itself.
 */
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

bool KelWinMgr::AddWindow(KelDataWindow* window) {
    if (window == nullptr || Contains(window)) return false;
    m_windows.insert(m_windows.begin(), window);
    return true;
}

void KelWinMgr::RemoveWindow(KelDataWindow* window) { std::erase(m_windows, window); }

bool KelWinMgr::Contains(const KelDataWindow* window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

// Over a snapshot: a refresh or a caption may open or close windows.
template <class Fn>
void KelWinMgr::ForEachWindow(Fn fn) {
    const std::vector<KelDataWindow*> snapshot = m_windows;
    // Contains only compares pointers, so a window closed by an earlier call is passed over
    // without being touched. A window opened during the walk is left out.
    for (KelDataWindow* w : snapshot)
        if (Contains(w)) fn(*w);
}

// A null document counts the windows that have none, whereas FindDocumentWindow answers null for
// it.
int KelWinMgr::CountDocumentWindows(const OsservaTab* document) const {
    return static_cast<int>(
        std::count_if(m_windows.begin(), m_windows.end(),
                      [document](KelDataWindow* w) { return w->GetDocument() == document; }));
}

KelDataWindow* KelWinMgr::FindDocumentWindow(const OsservaTab* document) const {
    if (document == nullptr) return nullptr;
    for (KelDataWindow* w : m_windows)
        if (w->GetDocument() == document) return w;
    return nullptr;
}

KelDataWindow* KelWinMgr::FindByFrame(const pl::TWindow* frame) const {
    const int i = PositionOfFrame(frame);
    return i < 0 ? nullptr : m_windows[static_cast<std::size_t>(i)];
}

int KelWinMgr::PositionOfFrame(const pl::TWindow* top) const {
    if (top == nullptr) return -1;
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i]->GetWindow() == top) return static_cast<int>(i);
    return -1;
}

KelDataWindow* KelWinMgr::NextWindow(const pl::TWindow* top) const {
    if (m_windows.empty()) return nullptr;
    const int i = PositionOfFrame(top);
    // An unknown frame (-1) and the last window both lead to the front: with three windows,
    // position 2 gives 2 + 1 >= 3 and wraps to the newest.
    if (i < 0 || i + 1 >= static_cast<int>(m_windows.size())) return m_windows.front();
    return m_windows[static_cast<std::size_t>(i) + 1];
}

KelDataWindow* KelWinMgr::PreviousWindow(const pl::TWindow* top) const {
    if (m_windows.empty()) return nullptr;
    const int i = PositionOfFrame(top);
    // Position 0 wraps to the oldest window, and an unknown frame (-1) goes there too.
    if (i <= 0) return m_windows.back();
    return m_windows[static_cast<std::size_t>(i) - 1];
}

// Has to run again after a window of the document was added or removed, as neither AddWindow nor
// RemoveWindow does it. Of windows 1, 2 and 3, closing 2 leaves 1 and turns 3 into 2; closing
// another one turns the last into 0.
void KelWinMgr::NumberDocumentWindows(const OsservaTab* document) {
    const int n = CountDocumentWindows(document);
    int k = 0;
    ForEachWindow([&](KelDataWindow& w) {
        if (w.GetDocument() != document) return;
        // k counts this document's windows alone, so those of other documents in between leave no
        // gaps.
        ++k;
        const int number = n == 1 ? 0 : k;
        // An unchanged number needs no new caption.
        if (w.GetWindowNumber() == number) return;
        w.SetWindowNumber(number);
        w.UpdateCaption();
    });
}

KelDataWindow* KelWinMgr::FindWindowForDataUnit(KelDataUnit* unit) const {
    if (unit == nullptr || unit->GetDocumentLinks() == nullptr) return nullptr;
    KelDataViewMgr* views = GetDataViewMgr();
    KelDataWindow* first = nullptr;
    for (KelDataWindow* w : m_windows) {
        if (w->GetDocument() != unit->GetDocumentLinks()) continue;
        // A window already showing the unit wins at once, even over a newer window of the document
        // kept in first. Without a view manager the newest one is the answer.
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
        // Taken off before Destroy, so that each pass shortens the list and the loop ends whatever
        // Destroy does. The next pass searches anew, because closing may change the list.
        m_windows.erase(it);
        window->ForgetDocument();
        window->Destroy();
    }
}

void KelWinMgr::RefreshDocumentWindows(const OsservaTab* document, int code, int, int) {
    ForEachWindow([&](KelDataWindow& w) {
        if (w.GetDocument() != document) return;
        // The view is refreshed before the caption is rebuilt.
        if (code != RefreshCaptionOnly) w.RefreshCurrentView();
        w.UpdateCaption();
    });
}

void KelWinMgr::RefreshAll(int code, int, int) {
    ForEachWindow([code](KelDataWindow& w) {
        if (code != RefreshCaptionOnly) w.RefreshCurrentView();
        w.UpdateCaption();
    });
}
