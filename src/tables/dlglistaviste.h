// The views of one table: which view is current, each view's name and whether it is shown.
// The dialog edits a copy, which the caller takes back after OK: views are added as copies of
// another and deleted there.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/tipovistelist.h"

class KDTabDati;

class DlgListaViste : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4034;
    static constexpr int kHelpId = 2227;
    static constexpr int kListId = 20;
    static constexpr int kNameId = 27;
    static constexpr int kVisibleId = 26;
    static constexpr int kSystemId = 28;
    static constexpr int kSelectId = 25;
    static constexpr int kAddId = 21;
    static constexpr int kDeleteId = 22;
    static constexpr int kPageFormatId = 24;
    static constexpr int kTableNameId = 29;
    static constexpr int kTableXmlNameId = 30;

    DlgListaViste(pl::TWindow* parent, const KDTabDati* table);
    const TipoVisteList& GetViews() const { return m_views; }

    bool Find(pl::TEventInfo& ev) override;
    // Enter in the name edit stores the name there and then; the dialog stays open.
    bool PreProcessKey(u32 vk, bool shift, bool ctrl, bool alt) override;

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    int SelectedViewId() const;
    void FillList(int select);
    void ShowSelected();
    // False, the name refused at its field, when the name cannot be stored as typed.
    bool StoreSelected();
    void NameLeft();
    void CmListChanged();
    void MakeCurrent(int id);
    void SelectCurrent(int id);  // current, and the list marks it
    void CmSelectView();
    void CmDoubleClick();
    void CmAdd();
    void CmDelete();
    void CmVisible();
    void CmPageFormat();
    // The first visible view, else the first one, becomes current: the current id never names
    // a view that is gone or hidden while another is shown.
    void MakeFirstVisibleCurrent();

    TipoVisteList m_views;
    CStringA m_tableName;
    CStringA m_tableXmlName;
    int m_shownId = 0;  // the view whose name and flags the controls hold
};
