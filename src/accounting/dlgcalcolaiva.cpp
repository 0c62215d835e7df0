#include "accounting/dlgcalcolaiva.h"

#include "accounting/amountarithmetic.h"
#include "base/contcampo.h"
#include "platform/uihost.h"

#include <string>

namespace {

constexpr int kEndLabel = 103;

std::string Text(const CStringA& text) { return std::string(text.CStr(), text.Length()); }

}  // namespace

bool DlgCalcolaIva::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<DlgCalcolaIva>()
                                  .Command(kButtonComplete, &DlgCalcolaIva::CmComplete)
                                  .Command(kButtonTotals, &DlgCalcolaIva::CmTotals)
                                  .Command(kButtonCodes, &DlgCalcolaIva::CmCodes)
                                  .Command(kButtonGroups, &DlgCalcolaIva::CmGroups)
                                  .Command(kRadioAll, &DlgCalcolaIva::CmAll)
                                  .Command(kRadioPeriod, &DlgCalcolaIva::CmPeriod);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgCalcolaIva::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (!startDate.HasText()) startDate = firstDate;
    if (!endDate.HasText()) endDate = lastDate;
    SetDlgItemText(kRadioAll, GetDlgItemText(kRadioAll) + " " + Text(FormatPeriod(firstDate, lastDate)));
    SetDlgItemText(kStartDate, Text(LongDate(startDate)));
    SetDlgItemText(kEndDate, Text(LongDate(endDate)));
    SetDlgItemText(kCodeText, Text(codeText));
    SetPeriodMode(onlyPeriod);
    pl::TControl* combo = GetControl(kSortColumn);
    if (combo == nullptr) return;
    CStringA key;
    key.SetInt(sortField, false);
    int selected = -1;
    for (int i = 0; i < static_cast<int>(sortChoices.Count()); ++i) {
        ContCampo choice;
        sortChoices.GetAt(i, choice);
        CStringA shown, field;
        choice.GetField(2, shown);
        choice.GetField(1, field);
        combo->AddString(shown.HasText() ? Text(shown) : std::string(" "));
        if (selected < 0 && field == key) selected = i;
    }
    combo->SetSelIndex(selected);
}

void DlgCalcolaIva::SetPeriodMode(bool period) {
    CheckDlgButton(kRadioPeriod, period ? pl::BST_CHECKED : pl::BST_UNCHECKED);
    CheckDlgButton(kRadioAll, period ? pl::BST_UNCHECKED : pl::BST_CHECKED);
    EnableDlgItem(kStartDate, period);
    EnableDlgItem(kEndDate, period);
}

bool DlgCalcolaIva::ReadChoices() {
    sortField = 0;
    if (const pl::TControl* combo = GetControl(kSortColumn)) {
        ContCampo choice;
        if (sortChoices.GetAt(combo->GetSelIndex(), choice)) sortField = choice.GetFieldInt(1);
    }
    onlyPeriod = IsDlgButtonChecked(kRadioAll) != pl::BST_CHECKED;
    codeText = CStringA(GetDlgItemText(kCodeText).c_str());
    codeText.MakeUpper();
    CStringA start, end;
    if (!ReadDateField(kStartDate, start) || !ReadDateField(kEndDate, end)) return false;
    // The dates of "All" are not the report's: only a chosen period has to hold a day.
    if (onlyPeriod && !AcceptPeriod(kEndLabel, kEndDate, start, end)) return false;
    startDate = start;
    endDate = end;
    return true;
}

void DlgCalcolaIva::Choose(int kind) {
    if (!ReadChoices()) return;
    reportKind = kind;
    EndDialog(pl::IDOK);
}
