// The views of tables and the program's view manager. A view shows one table in one data
// window; the grid view implements it. The manager owns every view and keeps them so that a
// change of a table reaches all windows that show it.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"
#include "platform/window.h"

#include <vector>

class KelDataUnit;
class KelDataWindow;

// Hint codes a table sends its views with a change, and the text-entry bar its view.
enum HintCode : int {
    HintCellChanged = 1,         // row, field number
    HintRowsInserted = 4,        // first row inserted; the grid lays out all rows again
    HintRowsChanged = 5,         // first row, number of rows (0 and 1 both mean one)
    HintRowsRemoved = 7,         // first row, number of rows minus one
    HintViewChanged = 8,         // the current view id
    HintLayoutRestored = 9,      // 0, 0
    HintTableChanged = 10,       // 0, 0
    HintEditedTextChanged = 12,  // caret position, -1: the bar's text as typed so far
    HintEditCancelled = 14,      // 0, 0: the bar stopped editing without a commit
};

// Every slot answers nothing in the base, so that a view overrides only what it shows; the
// data window calls them for its current view. Its response table (Find) is empty here.
class KelDataView : public pl::TEventHandler {
public:
    KelDataView() = default;
    KelDataView(KelDataUnit* unit, KelDataWindow* window) : m_unit(unit), m_window(window) {}
    // Leaves the view manager, so that a view deleted by its window is not told again.
    ~KelDataView() override;
    KelDataView(const KelDataView&) = delete;
    KelDataView& operator=(const KelDataView&) = delete;

    virtual KelDataUnit* GetDataUnit() const { return m_unit; }
    virtual KelDataWindow* GetDataWindow() const { return m_window; }

    // -1 keeps the view, the row or the column.
    virtual void Activate(int viewId, int row, int column);
    virtual void PageSetup() {}
    virtual bool CommitEdit() { return true; }
    // Tells that the cursor's cell refuses what the user typed into it.
    virtual void TellProtectedCell() {}
    virtual bool ExecuteCommand(CStringA) { return false; }
    virtual CStringA GetToolTipText(int) { return {}; }
    virtual int GetCurrentCellText(CStringA& out) {
        out = CStringA();
        return 0;
    }
    virtual bool CalculateRowHeights(int) { return false; }
    virtual void Refresh() {}
    virtual void DataChanged(int, int, int) {}
    virtual void Paint(pl::TDC&, bool, pl::TRect&) {}
    virtual int PrintDialog() { return 0; }
    virtual int Print(int, int, bool, int) { return 0; }
    virtual int SetMenuBar() { return 0; }
    virtual void SetActive(bool) {}
    virtual void EvChar(u32, u32, u32) {}
    virtual void EvHScroll(u32, int, pl::TWindow*) {}
    virtual void EvKeyDown(u32, u32, u32) {}
    virtual void HideSelection() {}
    virtual void EvLButtonDblClk(u32, pl::TPoint&) {}
    virtual void EvLButtonDown(u32, pl::TPoint&) {}
    virtual void EvLButtonUp(u32, pl::TPoint&) {}
    virtual void EvMouseMove(u32, pl::TPoint&) {}
    virtual void EvMouseWheel(u32, int, pl::TPoint&) {}
    virtual void EvRButtonDblClk(u32, pl::TPoint&) {}
    virtual void EvRButtonDown(u32, pl::TPoint&) {}
    virtual void ShowSelection() {}
    virtual void EvSize(u32, pl::TSize&) {}
    virtual void EvVScroll(u32, int, pl::TWindow*) {}

    // The first and last row when the selection covers whole rows; false for any other
    // selection (a view without one has none).
    virtual bool GetRowSelection(int& first, int& last) const {
        first = last = -1;
        return false;
    }

private:
    KelDataUnit* m_unit = nullptr;
    KelDataWindow* m_window = nullptr;
};

// Lists the views newest first and owns them: whatever takes a view off deletes it. Walks
// go over a copy of the list and pass over a view that went meanwhile, so that a view may
// be added or removed by what a walk calls.
class KelDataViewMgr {
public:
    KelDataViewMgr() = default;
    ~KelDataViewMgr();  // deletes the views still listed
    KelDataViewMgr(const KelDataViewMgr&) = delete;
    KelDataViewMgr& operator=(const KelDataViewMgr&) = delete;

    bool AddView(KelDataView* view);     // false for null or one listed already
    void RemoveView(KelDataView* view);  // without deleting it (the view's own destructor)
    bool ContainsView(const KelDataView* view) const;
    int CountViews() const { return static_cast<int>(m_views.size()); }

    // Nothing for a null unit or one whose notifications are switched off.
    void NotifyViews(KelDataUnit* unit, int code, int first, int second);
    void DeleteViewsOfDataUnit(KelDataUnit* unit);
    void DeleteViewsOfWindow(KelDataWindow* window);
    void DeleteAll();
    KelDataView* FindView(KelDataUnit* unit, KelDataWindow* window) const;

private:
    template <class Pred>
    void DeleteWhere(Pred pred);

    std::vector<KelDataView*> m_views;  // newest first
};

// The application's view manager; it exists whenever tables are made or destroyed, but a
// table built without one (a test, a tool) simply has no views.
KelDataViewMgr* GetDataViewMgr();
KelDataViewMgr* SetDataViewMgr(KelDataViewMgr* manager);  // returns the previous one
inline KelDataViewMgr* InstallGlobal(KelDataViewMgr* manager) { return SetDataViewMgr(manager); }

// Tells the unit's views that all of it changed; nothing without a view manager.
void NotifyWholeUnit(KelDataUnit* unit);
