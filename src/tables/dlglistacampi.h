// The columns of one view of a table: their order, display attributes and data definitions,
// new fields, and which are deleted. The dialog edits a copy, which the caller takes back after
// OK; a deleted column stays in the list, marked, until the caller applies the definitions.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/colonnalist.h"

class DlgListaCampi : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4035;
    static constexpr int kHelpId = 2226;
    static constexpr int kListId = 10;
    static constexpr int kUpId = 11;
    static constexpr int kDownId = 12;
    static constexpr int kEditDataId = 13;
    static constexpr int kAddId = 14;
    static constexpr int kDeleteId = 15;
    static constexpr int kEditAttributesId = 16;
    static constexpr int kPageFormatId = 17;
    static constexpr int kNewFieldWidth = 400;  // 4 cm

    DlgListaCampi(pl::TWindow* parent, const ColonnaList& columns, int selectedIndex);
    // The table follows another table's definitions: only the display can change.
    void SetDerivedTable(bool derived) { m_displayOnly = derived; }
    const ColonnaList& GetColumns() const { return m_columns; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;

private:
    void Refresh(int select);
    int Selected() const;
    void CmUp();
    void CmDown();
    void CmDelete();
    void CmEditAttributes();
    void CmEditData();
    void CmAdd();
    void CmPageFormat();
    // The selected column unless it is marked deleted; false without one.
    bool EditableSelected(TipoColonna& out) const;

    ColonnaList m_columns;
    int m_index;
    bool m_displayOnly = false;
};
