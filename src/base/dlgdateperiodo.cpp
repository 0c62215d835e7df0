#include "base/dlgdateperiodo.h"

#include "platform/uihost.h"

namespace {

CStringA LongForm(CStringA date) {
    date.FormatDateLong();
    return date;
}

// What was typed, completed into "yyyymmdd"; false when it is no date. Empty is no limit.
bool ReadDate(CStringA& text) {
    if (!text.HasText()) return true;
    text.DateFromInput(CStringA());
    return text.IsValidDate();
}

}  // namespace

DlgDatePeriodo::DlgDatePeriodo(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) { SetHelpId(kHelpId); }

void DlgDatePeriodo::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetItemText(kStartId, LongForm(m_start));
    SetItemText(kEndId, LongForm(m_end));
}

void DlgDatePeriodo::CmOk() {
    CStringA start = GetItemText(kStartId), end = GetItemText(kEndId);
    const bool startValid = ReadDate(start);
    if (!ReadDate(end) || !startValid) {
        pl::MessageBeep(pl::MB_OK);
        return;
    }
    m_start = start;
    m_end = end;
    EndDialog(pl::IDOK);
}
