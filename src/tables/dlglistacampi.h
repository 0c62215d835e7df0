// The columns of one view of a table: their order, and which are deleted. The dialog edits a
// copy, which the caller takes back after OK; a deleted column stays in the list, marked, until
// the caller applies the definitions. Editing a column's attributes or data definition, adding
// a field and the page format are not offered yet: their buttons do nothing.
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

    ColonnaList m_columns;
    int m_index;
    bool m_displayOnly = false;
};
