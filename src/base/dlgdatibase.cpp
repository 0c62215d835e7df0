/*
 * Edits two header texts through a pair of virtual steps: set-up calls FillControls once the base
 * class has prepared the window, and OK calls ReadControls and closes the dialog only on true.
 */
#include "base/dlgdatibase.h"

namespace {
// The button the template keeps without a task; it must not end the dialog.
constexpr int kUnusedCommand = 11;
}

DlgDatiBase::DlgDatiBase(pl::TWindow* parent, int templateId) : KelDialogWindow(parent, templateId) {
    SetHelpId(kHelpId);
}

bool DlgDatiBase::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<DlgDatiBase>().Command(kUnusedCommand, &DlgDatiBase::CmNothing);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgDatiBase::SetupWindow() {
    KelDialogWindow::SetupWindow();
    FillControls();
}

void DlgDatiBase::FillControls() {
    SetItemText(kHeader1Id, m_header1);
    SetItemText(kHeader2Id, m_header2);
}

bool DlgDatiBase::ReadControls() {
    // The members are overwritten at once, so an override that calls this and then answers false
    // has already changed the headers.
    m_header1 = GetItemText(kHeader1Id);
    m_header2 = GetItemText(kHeader2Id);
    return true;
}

void DlgDatiBase::CmOk() {
    if (ReadControls()) EndDialog(pl::IDOK);
}
