#include "accounting/dlgcalcolaiva.h"

#include "accounting/amountarithmetic.h"
#include "base/contcampo.h"
#include "platform/uihost.h"

namespace {

// The radio button's own text in the template; the period is shown after it.
const char* const kAllText = "&All";

CStringA LongDate(CStringA date) {
    date.FormatDateLong();
    return date;
}

// A typed date in the stored form; empty stays empty. False for a date that is not one.
bool DateTyped(CStringA text, CStringA& out) {
    if (text.HasText()) text.DateFromInput(CStringA());
    if (!text.IsValidDate()) return false;
    out = text;
    return true;
}

}  // namespace

int DlgCalcolaIva::ReportKindOf(int button) {
    switch (button) {
    case kButtonComplete: return 0;
    case kButtonTotals: return 1;
    case kButtonCodes: return 2;
    case kButtonGroups: return 3;
    default: return -1;
    }
}

void DlgCalcolaIva::SetupWindow(pl::ControlValues& controls) {
    if (!startDate.HasText()) startDate = firstDate;
    if (!endDate.HasText()) endDate = lastDate;
    controls.SetText(kRadioAll, CStringA(kAllText) + " " + FormatPeriod(firstDate, lastDate));
    controls.SetText(kStartDate, LongDate(startDate));
    controls.SetText(kEndDate, LongDate(endDate));
    controls.SetText(kCodeText, codeText);
    SetPeriodMode(controls, onlyPeriod);
    CStringA key;
    key.SetInt(sortField, false);
    controls.SetText(kSortColumn, sortChoices.FindByField(1, key) >= 0 ? key : CStringA());
}

// The edits are enabled exactly while the period radio is set; the host reads that from it.
void DlgCalcolaIva::SetPeriodMode(pl::ControlValues& controls, bool period) {
    controls.SetCheck(kRadioPeriod, period ? 1 : 0);
    controls.SetCheck(kRadioAll, period ? 0 : 1);
}

bool DlgCalcolaIva::ReadChoices(const pl::ControlValues& controls) {
    sortField = controls.GetText(kSortColumn).ToInt();
    onlyPeriod = controls.GetCheck(kRadioAll) == 0;
    codeText = controls.GetText(kCodeText);
    codeText.MakeUpper();
    CStringA start, end;
    if (!DateTyped(controls.GetText(kStartDate), start) ||
        !DateTyped(controls.GetText(kEndDate), end)) {
        pl::MessageBeep(pl::MB_OK);
        return false;
    }
    startDate = start;
    endDate = end;
    return true;
}

int DlgCalcolaIva::Execute() {
    pl::ControlValues controls;
    SetupWindow(controls);
    for (;;) {
        const int result = pl::RunDialog(m_parent, kTemplateId, controls);
        const int kind = ReportKindOf(result);
        if (kind < 0) return pl::IDCANCEL;
        if (!ReadChoices(controls)) continue;
        reportKind = kind;
        return pl::IDOK;
    }
}
