/*
 * Edits the report's texts one at a time, each listed beside its default in brackets. The list box
 * and m_lines are filled together, and m_lines gives the tag behind each line, through which the
 * edit field reads and writes m_texts. Changes stay in this dialog's copy, which the caller
 * fetches after OK.
 */
#include "reports/dlgreporttesti.h"

#include "platform/dialog.h"

#include <string>

Dlg_ReportTesti::Dlg_ReportTesti(pl::TWindow* parent, const ContCampo& defaults,
                                 const ContCampo& texts)
    : KelDialogWindow(parent, kTemplateId), m_defaults(defaults), m_texts(texts) {
    SetHelpId(kHelpId);
}

bool Dlg_ReportTesti::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<Dlg_ReportTesti>()
                                  .Command(kApply, &Dlg_ReportTesti::CmApply)
                                  .Command(kDefault, &Dlg_ReportTesti::CmDefault)
                                  .Notify(kList, pl::LBN_SELCHANGE, &Dlg_ReportTesti::ListSelChange)
                                  .Notify(kEdit, pl::EN_CHANGE, &Dlg_ReportTesti::EditChange);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void Dlg_ReportTesti::SetupWindow() {
    KelDialogWindow::SetupWindow();
    FillList(0);
}

// Answers 0 when there is no list or no entry for the selection; StoreText takes that as nothing
// to store.
int Dlg_ReportTesti::SelectedTag() const {
    const pl::TControl* list = GetControl(kList);
    ContCampo entry;
    if (list == nullptr || !m_lines.GetAt(list->GetSelIndex(), entry)) return 0;
    return entry.GetFieldInt(1);
}

void Dlg_ReportTesti::FillList(int selected) {
    pl::TControl* list = GetControl(kList);
    if (list == nullptr) return;
    list->ClearList();
    m_lines.RemoveAll();
    const int last = m_defaults.MaxTag();
    for (int tag = 1; tag <= last; ++tag) {
        CStringA def, current;
        m_defaults.GetField(tag, def);
        if (!def.HasText()) continue;
        m_texts.GetField(tag, current);
        CStringA line("[");
        line += def;
        line += CStringA("]  ");
        line += current;
        list->AddString(std::string(line.View()));
        ContCampo entry;
        entry.SetFieldInt(1, tag);
        m_lines.Add(entry);
    }
    list->SetSelIndex(selected);
    CStringA current;
    m_texts.GetField(SelectedTag(), current);
    SetItemText(kEdit, current);
    // Done after the edit is filled, so Apply ends up disabled even if the filling itself counts
    // as an edit.
    EnableDlgItem(kApply, false);
}

// Apply and OK take the text whole or refuse it at its field: cut, the list would show the
// cut text as the one stored.
bool Dlg_ReportTesti::StoreText() {
    const int tag = SelectedTag();
    if (tag <= 0) return true;
    CStringA text;
    if (!TakeItemText(kEdit, text)) return false;
    m_texts.SetField(tag, text);
    return true;
}

void Dlg_ReportTesti::ListSelChange() {
    CStringA current;
    m_texts.GetField(SelectedTag(), current);
    SetItemText(kEdit, current);
    EnableDlgItem(kApply, false);
}

void Dlg_ReportTesti::EditChange() { EnableDlgItem(kApply, true); }

void Dlg_ReportTesti::CmApply() {
    const pl::TControl* list = GetControl(kList);
    // Read before FillList, which empties the list and with it the selection.
    const int selected = list != nullptr ? list->GetSelIndex() : 0;
    if (!StoreText()) return;
    FillList(selected);
}

void Dlg_ReportTesti::CmDefault() {
    // Replaces all the texts, not just the selected one.
    m_texts = m_defaults;
    FillList(0);
}

void Dlg_ReportTesti::CmOk() {
    // A refused text keeps the dialog open.
    if (StoreText()) KelDialogWindow::CmOk();
}
