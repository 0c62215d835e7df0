/*
 * Lets the user pick one record from a list, where field 1 of a record is its key and field 2 the
 * text shown. SetupWindow fills the list box and selects the first record whose key equals m_key,
 * so the choices and the key must be set before that. CmOk stores the selected index and key
 * before it ends the dialog.
 */
#include "shell/dlginputboxlista.h"

#include "base/contcampo.h"
#include "shell/appglobals.h"
#include "shell/vt2app.h"

DlgInputBoxLista::DlgInputBoxLista(pl::TWindow* parent, const CStringA& prompt)
    : pl::TDialog(parent, kTemplateId), m_prompt(prompt) {}

bool DlgInputBoxLista::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<DlgInputBoxLista>()
                                  .Notify(kListId, pl::LBN_DBLCLK, &DlgInputBoxLista::CmOk)
                                  .Command(pl::IDHELP, &DlgInputBoxLista::CmHelp);
    return table.Dispatch(*this, ev) || pl::TDialog::Find(ev);
}

void DlgInputBoxLista::SetupWindow() {
    pl::TDialog::SetupWindow();
    if (m_prompt.HasText()) SetDlgItemText(kPromptId, m_prompt.View());
    pl::TControl* list = GetControl(kListId);
    if (list == nullptr) return;
    list->ClearList();
    int selected = -1;
    ContCampo record;
    for (int i = 0; m_choices.GetAt(i, record); ++i) {
        CStringA key, shown;
        record.GetField(1, key);
        record.GetField(2, shown);
        // A record without text still gets a line, one blank: skipping it would shift the later
        // lines against m_choices, which CmOk reads by line index.
        list->AddString(shown.HasText() ? std::string(shown.View()) : std::string(" "));
        if (selected < 0 && key.Equals(m_key)) selected = i;
    }
    if (selected >= 0) list->SetSelIndex(selected);
}

void DlgInputBoxLista::CmOk() {
    const pl::TControl* list = GetControl(kListId);
    m_index = list != nullptr ? list->GetSelIndex() : -1;
    ContCampo record;
    // Without a selection m_key keeps the value it had.
    if (m_index >= 0 && m_choices.GetAt(m_index, record)) record.GetField(1, m_key);
    EndDialog(pl::IDOK);
}

void DlgInputBoxLista::CmHelp() {
    if (Vt2App* app = GetApp())
        app->ShowHelp(m_helpId != 0 ? Vt2App::kHelpContext : Vt2App::kHelpContents, static_cast<unsigned>(m_helpId));
}
