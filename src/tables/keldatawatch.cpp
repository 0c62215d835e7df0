/*
 * Keeps the list of watchers and passes on to them that a table or view is being destroyed. Both
 * announcements go through TellAll, which calls the watchers in the order they were added. The
 * list holds bare pointers, so a watcher has to be removed before it is destroyed.
 */
#include "tables/keldatawatch.h"

#include <algorithm>
#include <vector>

namespace {

// Built on first use, so a watcher may register even while other static objects are still being
// constructed.
std::vector<KelDataWatcher*>& Watchers() {
    static std::vector<KelDataWatcher*> watchers;
    return watchers;
}

// Over a snapshot: a watcher may come or go while it is told.
template <class Fn>
void TellAll(Fn fn) {
    // A watcher removed by an earlier one is skipped without being touched; one added during the
    // walk hears of the next announcement.
    const std::vector<KelDataWatcher*> now = Watchers();
    for (KelDataWatcher* w : now)
        if (std::find(Watchers().begin(), Watchers().end(), w) != Watchers().end()) fn(*w);
}

}  // namespace

void AddDataWatcher(KelDataWatcher* watcher) {
    if (watcher != nullptr && std::find(Watchers().begin(), Watchers().end(), watcher) == Watchers().end())
        Watchers().push_back(watcher);
}

void RemoveDataWatcher(KelDataWatcher* watcher) { std::erase(Watchers(), watcher); }

void AnnounceDataUnitGone(const KelDataUnit* unit) {
    if (unit != nullptr) TellAll([unit](KelDataWatcher& w) { w.DataUnitGone(unit); });
}

void AnnounceDataViewGone(const KelDataView* view) {
    if (view != nullptr) TellAll([view](KelDataWatcher& w) { w.DataViewGone(view); });
}
