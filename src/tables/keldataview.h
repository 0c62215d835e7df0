// The views of tables and the program's view manager. A view shows one table in one data
// window; the grid view implements it. The manager keeps every view so that a change of a
// table reaches all windows that show it.
#pragma once
#include <vector>

class KelDataUnit;
class KelDataWindow;

// Hint codes a table sends its views with a change.
enum HintCode : int {
    HintCellChanged = 1,     // row, field number
    HintRowsInserted = 4,    // first row inserted; the grid lays out all rows again
    HintRowsChanged = 5,     // first row, number of rows (0 and 1 both mean one)
    HintRowsRemoved = 7,     // first row, number of rows minus one
    HintViewChanged = 8,     // the current view id
    HintLayoutRestored = 9,  // 0, 0
    HintTableChanged = 10,   // 0, 0
};

class KelDataView {
public:
    // Leaves the view manager, so that a view deleted by its window is not told again.
    virtual ~KelDataView();
    virtual KelDataUnit* GetDataUnit() const = 0;
    virtual KelDataWindow* GetDataWindow() const = 0;
    virtual void DataChanged(int code, int first, int second) = 0;
    virtual bool CalculateRowHeights(int option) = 0;
    // The first and last row when the selection covers whole rows; false for any other
    // selection (a view without one has none).
    virtual bool GetRowSelection(int& first, int& last) const {
        first = last = -1;
        return false;
    }
};

class KelDataViewMgr {
public:
    KelDataViewMgr() = default;
    ~KelDataViewMgr();
    KelDataViewMgr(const KelDataViewMgr&) = delete;
    KelDataViewMgr& operator=(const KelDataViewMgr&) = delete;

    void AddView(KelDataView* view);
    void RemoveView(KelDataView* view);  // without deleting it
    bool ContainsView(const KelDataView* view) const;
    int CountViews() const { return static_cast<int>(m_views.size()); }

    // Nothing for a null unit or one whose notifications are switched off.
    void NotifyViews(KelDataUnit* unit, int code, int first, int second);
    void DeleteViewsOfDataUnit(KelDataUnit* unit);
    KelDataView* FindView(KelDataUnit* unit, KelDataWindow* window) const;

private:
    std::vector<KelDataView*> m_views;
};

// The application's view manager; it exists whenever tables are made or destroyed, but a
// table built without one (a test, a tool) simply has no views.
KelDataViewMgr* GetDataViewMgr();
KelDataViewMgr* SetDataViewMgr(KelDataViewMgr* manager);  // returns the previous one
inline KelDataViewMgr* InstallGlobal(KelDataViewMgr* manager) { return SetDataViewMgr(manager); }
