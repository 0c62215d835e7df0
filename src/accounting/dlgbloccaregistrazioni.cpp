#include "accounting/dlgbloccaregistrazioni.h"

#include "platform/uihost.h"

namespace {

CStringA LongDate(CStringA date) {
    date.FormatDateLong();
    return date;
}

}  // namespace

void DlgBloccaRegistrazioni::SetupWindow(pl::ControlValues& controls) const {
    controls.SetText(kActualDate, LongDate(m_actualDate));
    controls.SetText(kNewDate, LongDate(m_actualDate.HasText() ? m_actualDate : m_earliestDate));
}

bool DlgBloccaRegistrazioni::CmOk(const pl::ControlValues& controls) {
    CStringA date = controls.GetText(kNewDate);
    if (date.HasText()) date.DateFromInput(CStringA());
    if (!date.IsValidDate() || !date.Greater(m_actualDate)) return false;
    m_newDate = date;
    return true;
}

int DlgBloccaRegistrazioni::Execute() {
    pl::ControlValues controls;
    SetupWindow(controls);
    for (;;) {
        if (pl::RunDialog(m_parent, kTemplateId, controls) != pl::IDOK) return pl::IDCANCEL;
        if (CmOk(controls)) return pl::IDOK;
    }
}
