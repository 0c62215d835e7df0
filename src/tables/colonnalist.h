// An ordered list of columns: one view of a table, the working copy of its current view,
// or a plain set of columns for a dialog, a printout or an export.
#pragma once
#include "base/container.h"
#include "base/lock.h"
#include "base/navigator.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "platform/core.h"
#include "tables/defstrutabstampa.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

// Typed access object and creator of the columns of a list: new (creator) TipoColonna(...).
using TipoColonnaLock = LockDi<TipoColonna>;
using TipoColonnaCreator = CreatorDi<TipoColonna>;

// Field numbers: system columns below 512, user columns in 512..8191, temporary ones in
// 8193..8196; 8192 belongs to nothing.
constexpr int kFirstUserField = 512;
constexpr int kLastUserField = 8191;
constexpr int kFirstTempField = 8193;
constexpr int kLastTempField = 8196;

class ColonnaList : public ListContainer {
public:
    // Keys of SortColumns.
    enum ChiaveOrdine : int { ByHeader = 1, ByHeader2 = 2, ByXmlName = 3, ByXmlName2 = 4, ByFieldNumber = 9 };

    ColonnaList() = default;
    // A named view defined by the program; its page header starts as its name.
    explicit ColonnaList(const CStringA& name);
    ColonnaList(const ColonnaList& other);
    ColonnaList& operator=(const ColonnaList& other) { Assign(other); return *this; }
    ~ColonnaList();
    void Assign(const ColonnaList& other);

    int GetColumnCount() const { return static_cast<int>(Count()); }

    // View attributes.
    void SetName(const CStringA& name, bool alsoPageHeader);
    const CStringA& GetName() const { return m_name; }
    int GetViewId() const { return m_viewId; }
    void SetViewId(int id) { m_viewId = id; }
    bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool on) { m_visible = on ? 1 : 0; }
    bool IsSystemView() const { return m_system != 0; }
    void SetSystemView(bool on) { m_system = on ? 1 : 0; }
    int GetExtraValue() const { return m_extra; }
    void SetExtraValue(int v) { m_extra = v; }
    const DefStruTabStampa& GetPageSetup() const { return m_pageSetup; }
    DefStruTabStampa& GetPageSetup() { return m_pageSetup; }
    void SetPageSetup(const DefStruTabStampa& setup) { m_pageSetup = setup; }

    // Adding and changing columns. Only InsertColumnAt refuses a second column of one field number.
    bool InsertColumnAt(const TipoColonna& col, int index);  // index -1 appends
    bool InsertColumnAfter(const TipoColonna& col, int afterField);
    void AppendColumns(const ColonnaList& from);
    bool ReplaceColumn(const TipoColonna& col);
    void UpdateColumnDisplay(const TipoColonna& col, bool withVisible);
    void UpdateColumnDefinition(const TipoColonna& col);
    bool DeleteColumn(int field);
    bool SetColumnVisible(int field, bool on);
    void RemoveHiddenColumns();
    bool SwapColumns(int index1, int index2);
    bool AddTempColumn(int field, const TipoDefCampo& def);

    // Lookups by field number act on the first match.
    bool FindColumn(int field, int& index) const;
    bool GetColumn(int field, TipoColonna& out) const;
    bool GetFieldDef(int field, TipoDefCampo& out) const;
    bool GetDecimalFormat(int field, DecimalFormat& out) const;
    bool GetColumnAt(int index, TipoColonna& out) const;
    bool GetFieldDefAt(int index, TipoDefCampo& out) const;
    bool GetFieldNumberAt(int index, int& out) const;
    bool IsColumnProtectedAt(int index) const;
    bool IsColumnEditableAt(int index) const;
    bool FindFieldByName(const CStringA& name, int& field) const;
    bool FindFieldByXmlName(const CStringA& xmlName, int& field) const;
    // The lowest user field number no column uses; -1 when all are taken.
    int GetFreeFieldNumber() const;

    // Widths.
    int GetTotalWidth() const;
    void ComputeWidthPercents();
    void ScaleWidths(long double factor);

    // A new list of from's columns, greatest key first; equal keys keep their order.
    static ColonnaList SortColumns(const ColonnaList& from, int by);

protected:
    void DestroyElement(void* element) override;

private:
    template <class F> void ForEachColumn(F&& f) const;  // f(TipoColonna&, int index) -> bool: go on
    TipoColonna* ColumnAt(int index) const;  // nullptr when none
    TipoColonna* FindByField(int field) const;
    bool FindFieldBy(const CStringA& (TipoColonna::*get)() const, const CStringA& text, int& field) const;
    void AppendCopy(const TipoColonna& col);
    bool RemoveAt(int index);

    CStringA m_name;
    i32 m_viewId = 0;
    DefStruTabStampa m_pageSetup;
    u8 m_system = 0;
    u8 m_visible = 1;
    i32 m_extra = 0;  // copied with the list; nothing reads it
};
