#include "base/dlgdateperiodo.h"

#include "platform/uihost.h"

namespace {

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
    CStringA start, end;
    if (!ReadDateField(kStartId, start) || !ReadDateField(kEndId, end)) return;
    m_start = start;
    m_end = end;
    EndDialog(pl::IDOK);
}
