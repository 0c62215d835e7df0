/*
 * Shows one message with a check box for the beep. Set-up copies the text and the flag into the
 * controls, and both acknowledging buttons copy the check box back into the flag before they end
 * the dialog with different result codes.
 */
#include "base/dlgavvisamessaggi.h"

DlgAvvisaMessaggi::DlgAvvisaMessaggi(pl::TWindow* parent, const CStringA& text)
    : KelDialogWindow(parent, kTemplateId), m_text(text) {
    SetHelpId(kHelpId);
}

bool DlgAvvisaMessaggi::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<DlgAvvisaMessaggi>().Command(kDontWarnId, &DlgAvvisaMessaggi::CmDontWarn);
    // The base class sees the event only when the table's dispatch answers false.
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgAvvisaMessaggi::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetItemText(kTextId, m_text);
    CheckButton(kBeepCheckId, m_acousticSignal);
}

void DlgAvvisaMessaggi::CmOk() {
    m_acousticSignal = IsButtonChecked(kBeepCheckId);
    EndDialog(pl::IDOK);
}

// Cancel and Escape keep the signal as it came in: only an acknowledgement takes the box.
void DlgAvvisaMessaggi::CmDontWarn() {
    m_acousticSignal = IsButtonChecked(kBeepCheckId);
    EndDialog(kDontWarnResult);
}
