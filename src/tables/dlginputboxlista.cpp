/*
 * Offers lines to choose from and keeps the chosen one as key and index. The choices and the
 * starting key have to be set before the dialog runs, because set-up fills the list from them.
 */
#include "tables/dlginputboxlista.h"

#include "base/contcampo.h"
#include "tables/filllistbox.h"

DlgInputBoxLista::DlgInputBoxLista(pl::TWindow* parent, const CStringA& prompt)
    : KelDialogWindow(parent, kTemplateId), m_prompt(prompt) {
    SetHelpId(kHelpId);
}

bool DlgInputBoxLista::Find(pl::TEventInfo& ev) {
    static const auto table =
        pl::TResponseTable<DlgInputBoxLista>().Notify(kListId, pl::LBN_DBLCLK, &DlgInputBoxLista::CmOk);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgInputBoxLista::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (m_prompt.HasText()) SetItemText(kPromptId, m_prompt);
    FillListBox(GetControl(kListId), m_choices, m_key, false);
}

void DlgInputBoxLista::CmOk() {
    const pl::TControl* list = GetControl(kListId);
    m_index = list != nullptr ? list->GetSelIndex() : -1;
    ContCampo record;
    // The list row is used as the position in m_choices, so both must keep the same order.
    if (m_index >= 0 && m_choices.GetAt(m_index, record)) record.GetField(1, m_key);
    EndDialog(pl::IDOK);
}
