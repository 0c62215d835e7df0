/*
 * Shows two stored dates in long form and, on OK, has them read back into the same members, ending
 * the dialog only when that reading succeeds.
 */
#include "base/dlgdateperiodo.h"

#include "platform/uihost.h"

namespace {

// Works on its own copy, so the members keep their stored form.
CStringA LongForm(CStringA date) {
    date.FormatDateLong();
    return date;
}

}  // namespace

DlgDatePeriodo::DlgDatePeriodo(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) { SetHelpId(kHelpId); }

void DlgDatePeriodo::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetItemText(kStartId, LongForm(m_start));
    SetItemText(kEndId, LongForm(m_end));
}

void DlgDatePeriodo::CmOk() {
    // Empty is no limit.
    if (!ReadPeriodFields(kStartId, kEndLabel, kEndId, m_start, m_end)) return;
    EndDialog(pl::IDOK);
}
