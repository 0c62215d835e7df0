#include "tables/dlglistaviste.h"

#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "platform/vkeys.h"
#include "tables/colonnalist.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/kdtabdati.h"

namespace {

constexpr int kMsgSystemView = 3600;

}  // namespace

DlgListaViste::DlgListaViste(pl::TWindow* parent, const KDTabDati* table)
    : KelDialogWindow(parent, kTemplateId),
      m_views(table->GetViews()),
      m_tableName(table->GetName()),
      m_tableXmlName(table->GetXmlName()) {
    SetHelpId(kHelpId);
}

bool DlgListaViste::Find(pl::TEventInfo& ev) {
    using Self = DlgListaViste;
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(kSelectId, &Self::CmSelectView)
                                  .Command(kAddId, &Self::CmAdd)
                                  .Command(kDeleteId, &Self::CmDelete)
                                  .Command(kPageFormatId, &Self::CmPageFormat)
                                  .Command(kVisibleId, &Self::CmVisible)
                                  .Notify(kListId, pl::LBN_SELCHANGE, &Self::CmListChanged)
                                  .Notify(kListId, pl::LBN_DBLCLK, &Self::CmDoubleClick)
                                  .Notify(kNameId, pl::EN_KILLFOCUS, &Self::NameLeft);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

bool DlgListaViste::PreProcessKey(u32 vk, bool shift, bool ctrl, bool alt) {
    const pl::TControl* name = GetControl(kNameId);
    if (vk == pl::VK_RETURN && !ctrl && !alt && name != nullptr && GetFocus() == name) {
        (void)StoreSelected();
        return true;
    }
    return KelDialogWindow::PreProcessKey(vk, shift, ctrl, alt);
}

void DlgListaViste::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetItemText(kTableNameId, m_tableName);
    SetItemText(kTableXmlNameId, m_tableXmlName);
    EnableDlgItem(kSystemId, false);
    int current = 0;
    for (int i = 0; i < m_views.GetViewCount(); ++i)
        if (m_views.GetViewIdAt(i) == m_views.GetCurrentViewId()) current = i;
    FillList(current);
    ShowSelected();
}

// One line per view, the current one marked with "*".
void DlgListaViste::FillList(int select) {
    pl::TControl* list = GetControl(kListId);
    if (list == nullptr) return;
    list->ClearList();
    for (int i = 0; i < m_views.GetViewCount(); ++i) {
        const int id = m_views.GetViewIdAt(i);
        CStringA name;
        m_views.GetViewName(id, name);
        CStringA line(id == m_views.GetCurrentViewId() ? "*" : " ");
        line += name;
        AddListString(list, line);
    }
    if (select >= 0) list->SetSelIndex(select);
}

int DlgListaViste::SelectedViewId() const {
    const pl::TControl* list = GetControl(kListId);
    if (list == nullptr || list->GetSelIndex() < 0) return 0;
    return m_views.GetViewIdAt(list->GetSelIndex());
}

void DlgListaViste::ShowSelected() {
    m_shownId = SelectedViewId();
    if (m_shownId < 1) return;
    ColonnaList view;
    m_views.GetView(view, m_shownId);
    SetItemText(kNameId, view.GetName());
    CheckButton(kVisibleId, view.IsVisible());
    CheckButton(kSystemId, view.IsSystemView());
}

// The name and the visible flag go back into the view the controls were showing. A name the
// view cannot keep as typed is refused at its field on every way out of it, never cut.
bool DlgListaViste::StoreSelected() {
    if (m_shownId < 1) return true;
    ColonnaList view;
    m_views.GetView(view, m_shownId);
    CStringA name;
    if (!TakeItemText(kNameId, name)) return false;
    const bool visible = IsButtonChecked(kVisibleId);
    if (name == view.GetName() && visible == view.IsVisible()) return true;
    view.SetName(name, false);
    view.SetVisible(visible);
    m_views.StoreView(view);
    MakeCurrent(m_views.GetCurrentViewId());  // the active columns follow the current view
    const pl::TControl* list = GetControl(kListId);
    FillList(list != nullptr ? list->GetSelIndex() : -1);
    return true;
}

// The focus leaving the name stores it quietly; a name that cannot be stored stays in the
// field for the next way out to refuse, which says so once.
void DlgListaViste::NameLeft() {
    if (ItemTextFits(kNameId)) (void)StoreSelected();
}

// Another view chosen in the list: the name being left is stored first, or refused with the
// list back on its view.
void DlgListaViste::CmListChanged() {
    if (StoreSelected()) {
        ShowSelected();
        return;
    }
    pl::TControl* list = GetControl(kListId);
    for (int i = 0; list != nullptr && i < m_views.GetViewCount(); ++i)
        if (m_views.GetViewIdAt(i) == m_shownId) list->SetSelIndex(i);
}

// Only a shown view becomes current this way; a hidden one takes a double click.
void DlgListaViste::CmSelectView() {
    if (!StoreSelected()) return;
    const int id = SelectedViewId();
    if (id < 1) return;
    ColonnaList view;
    m_views.GetView(view, id);
    if (view.IsVisible()) SelectCurrent(id);
}

void DlgListaViste::CmDoubleClick() {
    if (!StoreSelected()) return;
    const int id = SelectedViewId();
    if (id < 1) return;
    SelectCurrent(id);
    EndDialog(pl::IDOK);
}

void DlgListaViste::SelectCurrent(int id) {
    MakeCurrent(id);
    const pl::TControl* list = GetControl(kListId);
    FillList(list != nullptr ? list->GetSelIndex() : -1);
}

void DlgListaViste::MakeCurrent(int id) {
    ColonnaList view;
    m_views.GetView(view, id);
    m_views.StoreView(view);
    m_views.SetCurrentView(id);
}

bool DlgListaViste::CanClose() { return StoreSelected(); }

void DlgListaViste::CmAdd() {
    if (!StoreSelected()) return;
    const int id = SelectedViewId();
    if (id < 1) return;
    DlgInputBox box(this, CStringA(), CStringA());
    if (box.Execute() != pl::IDOK) return;
    ColonnaList view;
    m_views.GetView(view, id);
    view.SetName(box.GetResult(), false);
    view.SetViewId(m_views.GetFreeViewId());
    view.SetSystemView(false);
    m_views.StoreView(view);
    MakeCurrent(m_views.GetCurrentViewId());  // the active columns follow the current view
    FillList(m_views.GetViewCount() - 1);
    ShowSelected();
}

void DlgListaViste::CmDelete() {
    if (!StoreSelected()) return;
    const int id = SelectedViewId();
    // The copy's last view is never deleted: a table always has one to show.
    if (id >= 1 && m_views.GetViewCount() > 1) {
        ColonnaList view;
        m_views.GetView(view, id);
        if (view.IsSystemView()) {
            if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessage(kMsgSystemView);
        } else {
            const bool wasCurrent = id == m_views.GetCurrentViewId();
            m_views.DeleteView(id);
            if (wasCurrent) MakeFirstVisibleCurrent();
            else MakeCurrent(m_views.GetCurrentViewId());
        }
    }
    m_shownId = 0;  // the shown view may be gone: nothing is stored back into it
    FillList(0);
    ShowSelected();
}

void DlgListaViste::CmVisible() {
    if (m_shownId < 1) return;
    ColonnaList view;
    m_views.GetView(view, m_shownId);
    view.SetVisible(IsButtonChecked(kVisibleId));
    m_views.StoreView(view);
    int current = m_views.GetCurrentViewId();
    // Hiding the current view moves current to the first shown one; with none shown it stays.
    if (!view.IsVisible() && m_shownId == current && m_views.GetNthViewId(0, true) >= 1)
        current = m_views.GetNthViewId(0, true);
    MakeCurrent(current);
    const pl::TControl* list = GetControl(kListId);
    FillList(list != nullptr ? list->GetSelIndex() : -1);
}

void DlgListaViste::MakeFirstVisibleCurrent() {
    int first = m_views.GetNthViewId(0, true);
    if (first < 1) first = m_views.GetNthViewId(0, false);
    if (first >= 1) MakeCurrent(first);
}

void DlgListaViste::CmPageFormat() {
    if (!StoreSelected()) return;
    const int id = SelectedViewId();
    if (id < 1) return;
    ColonnaList view;
    m_views.GetView(view, id);
    DlgDefTabStampa dialog(this, view.GetPageSetup());
    if (dialog.Execute() != pl::IDOK) return;
    DefStruTabStampa setup;
    dialog.GetPageSetup(setup);
    view.SetPageSetup(setup);
    m_views.StoreView(view);
    MakeCurrent(m_views.GetCurrentViewId());  // the active columns follow the current view
}
