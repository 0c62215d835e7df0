// Those who keep pointers to tables and views beyond a single call (the undo histories of
// the documents) learn here when one goes, so that they never reach a destroyed object.
#pragma once

class KelDataUnit;
class KelDataView;

class KelDataWatcher {
public:
    virtual ~KelDataWatcher() = default;
    // Called from the destructor: the object may be compared, never used.
    virtual void DataUnitGone(const KelDataUnit* unit) = 0;
    virtual void DataViewGone(const KelDataView* view) = 0;
};

void AddDataWatcher(KelDataWatcher* watcher);
void RemoveDataWatcher(KelDataWatcher* watcher);
void AnnounceDataUnitGone(const KelDataUnit* unit);
void AnnounceDataViewGone(const KelDataView* view);
