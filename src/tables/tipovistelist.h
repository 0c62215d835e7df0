// The views of one table, and the working copy of the current view: the active columns,
// which are also the table's column definitions.
#pragma once
#include "base/container.h"
#include "base/lock.h"
#include "base/navigator.h"
#include "base/cstringa.h"
#include "platform/core.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"

#include <functional>

// Typed access object and creator of the views of a list: new (creator) ColonnaList(...).
using ColonnaListLock = LockDi<ColonnaList>;
using ColonnaListCreator = CreatorDi<ColonnaList>;

// Views that the user adds are numbered from here up.
constexpr int kFirstUserViewId = 1000;

class TipoVisteList : public ListContainer {
public:
    TipoVisteList() = default;
    TipoVisteList(const TipoVisteList& other);
    TipoVisteList& operator=(const TipoVisteList& other) { Assign(other); return *this; }
    ~TipoVisteList();
    void Assign(const TipoVisteList& other);

    int GetViewCount() const { return static_cast<int>(Count()); }
    // Id 0 in a request stands for the current view.
    int GetCurrentViewId() const { return m_currentViewId; }
    // Sets the id as it is, as a document file stores it.
    void SetCurrentViewId(int id) { m_currentViewId = id; }
    const ColonnaList& GetActiveColumns() const { return m_active; }
    ColonnaList& GetActiveColumns() { return m_active; }

    // A copy of the view with that id; else of the first view; else of the active columns.
    void GetView(ColonnaList& out, int id) const;
    // Makes the view the active columns and keeps one copy of it per id.
    bool StoreView(const ColonnaList& view);
    bool DeleteView(int id);
    bool SetCurrentView(int id);
    bool GetViewName(int id, CStringA& out) const;
    int GetViewIdAt(int index) const;
    int GetNthViewId(int n, bool visibleOnly) const;
    int CountVisibleViews() const;
    int GetFreeViewId() const;
    // Text lines of the column titles: 1 or 2, stored unchecked.
    void SetHeaderLines(int lines) { m_headerLines = lines; }
    int GetHeaderLines() const { return m_headerLines; }

    // Column changes over the active columns and all views.
    bool InsertColumnAfter(const TipoColonna& col, int afterField);
    bool ReplaceColumn(const TipoColonna& col);
    void SetColumnAttribute(int field, int code, const CStringA& text);
    void SetColumnHeader2(int field, const CStringA& text);
    // The definition of the field's column takes decimals, its rounding rule kept, in the
    // active columns and every view.
    void SetColumnDecimals(int field, int decimals);
    bool SetColumnVisible(int viewId, int field, bool on);
    // Widens to least (tenths of a millimetre) every system column of that field type whose
    // defined width is above 0 and below it, in the active columns and every view; true when
    // one was. A field other than 0 widens only its column. A column the user added keeps the
    // width the user gave it.
    bool RaiseNarrowSystemColumns(u32 type, int least, int field = 0);
    // After the field definitions changed: deleted columns go, the others take name, XML name
    // and definition; a column a view lacks is added to it hidden.
    void ApplyFieldDefinitions(const ColonnaList& defs);
    void MergeViewDisplay(const ColonnaList& view, bool withVisible);
    // Page setup and column display of the views of from that have the same ids.
    void CopyDisplayFrom(const TipoVisteList& from);
    // f on the page setup of the active columns and of every view.
    void ForEachPageSetup(const std::function<void(DefStruTabStampa&)>& f);

protected:
    void DestroyElement(void* element) override;

private:
    template <class F> void ForEachView(F&& f) const;  // f(ColonnaList&) -> bool: go on
    ColonnaList* FindView(int id) const;
    ColonnaList* FirstView() const;
    void AppendCopy(const ColonnaList& view);

    i32 m_currentViewId = 0;
    i32 m_headerLines = 1;
    ColonnaList m_active;
};
