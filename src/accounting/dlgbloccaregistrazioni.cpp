#include "accounting/dlgbloccaregistrazioni.h"

#include <string>

namespace {

std::string LongDate(CStringA date) {
    date.FormatDateLong();
    return std::string(date.CStr(), date.Length());
}

}  // namespace

void DlgBloccaRegistrazioni::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetDlgItemText(kActualDate, LongDate(m_actualDate));
    SetDlgItemText(kNewDate, LongDate(m_actualDate.HasText() ? m_actualDate : m_earliestDate));
}

void DlgBloccaRegistrazioni::CmOk() {
    CStringA date;
    if (!ReadDateField(kNewDate, date)) return;
    if (!date.Greater(m_actualDate)) return;
    m_newDate = date;
    pl::TDialog::CmOk();
}
