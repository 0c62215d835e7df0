/*
 * Asks for the period, account, document number and grouping with which a cash book's transactions
 * are taken in. Earlier choices and proposals must be in the parameter object before the window is
 * set up, as SetupWindow fills the lists from them. A grouping button writes its months to that
 * object at once; the other controls are read only at OK, which closes the dialog once the period
 * is accepted.
 */
#include "exchange/dlgcd_riprendicassa.h"

#include "base/datetime.h"
#include "base/loadresstring.h"
#include "tables/rigalist.h"

#include <algorithm>
#include <vector>

namespace {

// The grouping buttons in order, with the months each stands for.
constexpr int kGroupingMonths[] = {0, 1, 3, 6, 12};

// Works on a copy; an empty date stays empty and is not formatted.
CStringA ShownDate(CStringA date) {
    if (date.HasText()) date.FormatDateLong();
    return date;
}

// The stored date first, else the cash book's own; then the cash book's; a blank last, for no
// limit. Each shown once.
void AddDateChoices(pl::TControl* box, const CStringA& stored, const CStringA& book) {
    if (box == nullptr) return;
    // Duplicates are found by the shown text. A stored date of 20240101 and the same one from the
    // book give one line and the blank; with no stored date the book's comes first and is the one
    // selected.
    std::vector<CStringA> shown;
    for (const CStringA& date : {stored, book}) {
        const CStringA text = ShownDate(date);
        if (!text.HasText() || std::find(shown.begin(), shown.end(), text) != shown.end()) continue;
        shown.push_back(text);
        AddListString(box, text);
    }
    // Added even when both dates are empty, so there is a first line to select.
    AddListString(box, CStringA());
}

}  // namespace

// ---- the stored choices ----

bool DlgCD_RiprendiCassa_Parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                             const CStringA& key2) {
    struct Testo { const char* key; CStringA* value; };
    struct Flag { const char* key; u8* value; };
    // Each key is tied to its field once, for saving and loading alike.
    const Testo texts[] = {{"DataInizio", &startDate},
                           {"DataFine", &endDate},
                           {"ContoContab", &destinationAccount},
                           {"DocMov", &documentNumber}};
    const Flag flags[] = {{"TieniCategorie", &onePerCategory}, {"ImportaCentriCosto", &costCentres}};
    const char* const kMonths = "NrMesi";
    if (save) {
        bool changed = false;
        for (const Testo& t : texts) changed |= rows.SetParameter(*t.value, key1, key2, t.key);
        for (const Flag& f : flags) changed |= rows.SetParameterBool(*f.value != 0, key1, key2, f.key);
        // The months are a number and so stand outside both tables.
        changed |= rows.SetParameterInt(monthsPerGroup, key1, key2, kMonths);
        return changed;
    }
    for (const Testo& t : texts) {
        t.value->Clear();
        rows.GetParameter(*t.value, key1, key2, t.key);
    }
    for (const Flag& f : flags) {
        CStringA v;
        rows.GetParameter(v, key1, key2, f.key);
        *f.value = v.ToInt() != 0 ? 1 : 0;
    }
    CStringA months;
    rows.GetParameter(months, key1, key2, kMonths);
    // Taken as stored: a value not in kGroupingMonths leaves every grouping button unchecked.
    monthsPerGroup = months.ToInt();
    return true;
}

// ---- the dialog ----

DlgCD_RiprendiCassa::DlgCD_RiprendiCassa(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
    SetHelpId(kHelpId);
}

bool DlgCD_RiprendiCassa::Find(pl::TEventInfo& ev) {
    // Both ranges rely on consecutive ids, 22 to 26 for the grouping and 29 to 30 for the check
    // boxes.
    static const auto table =
        pl::TResponseTable<DlgCD_RiprendiCassa>()
            .CommandRange(kAllTransactions, kYearly, &DlgCD_RiprendiCassa::CmGroupingButton)
            .CommandRange(kOnePerCategory, kCostCentres, &DlgCD_RiprendiCassa::CmToggleCheck);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgCD_RiprendiCassa::SetupWindow() {
    KelDialogWindow::SetupWindow();
    const DlgCD_RiprendiCassa_Parametri& p = m_param;
    SetItemText(kDestinationAccount, p.destinationAccount);
    pl::TControl* number = GetControl(kDocumentNumber);
    pl::TControl* start = GetControl(kStartDate);
    pl::TControl* end = GetControl(kEndDate);
    // The stored choice first, then the proposal.
    AddListString(number, p.documentNumber);
    // An empty stored number still takes the first line, so the proposal is offered without being
    // selected.
    AddListString(number, p.nextDocumentNumber);
    AddDateChoices(start, p.startDate, p.firstDate);
    AddDateChoices(end, p.endDate, p.lastDate);
    for (pl::TControl* combo : {number, start, end})
        if (combo != nullptr) combo->SetSelIndex(0);
    UpdateGrouping();
    CheckButton(kOnePerCategory, p.onePerCategory != 0);
    CheckButton(kCostCentres, p.costCentres != 0);
}

void DlgCD_RiprendiCassa::UpdateGrouping() {
    // All five are cleared before the matching one is checked, so no earlier choice stays marked.
    for (int n = 0; n < 5; ++n) CheckButton(kAllTransactions + n, false);
    // Enabled first, then disabled again for 0 months. Only the enabling changes: the check mark
    // stays and is still read at OK.
    EnableDlgItem(kOnePerCategory, true);
    for (int n = 0; n < 5; ++n)
        if (m_param.monthsPerGroup == kGroupingMonths[n]) CheckButton(kAllTransactions + n, true);
    // One by one there is nothing to keep apart.
    if (m_param.monthsPerGroup == 0) EnableDlgItem(kOnePerCategory, false);
}

// The id gives the index: kQuarterly is 24, less 22 is 2, which stands for 3 months. The command
// range keeps the index between 0 and 4.
void DlgCD_RiprendiCassa::CmGroupingButton(int id) { CmGrouping(kGroupingMonths[id - kAllTransactions]); }

void DlgCD_RiprendiCassa::CmGrouping(int months) {
    m_param.monthsPerGroup = months;
    UpdateGrouping();
}

// The new state lives only in the control until CmOk reads it.
void DlgCD_RiprendiCassa::CmToggleCheck(int id) { CheckButton(id, !IsButtonChecked(id)); }

void DlgCD_RiprendiCassa::CmOk() {
    DlgCD_RiprendiCassa_Parametri& p = m_param;
    p.onePerCategory = IsButtonChecked(kOnePerCategory) ? 1 : 0;
    p.costCentres = IsButtonChecked(kCostCentres) ? 1 : 0;
    p.destinationAccount = GetItemText(kDestinationAccount);
    p.destinationAccount.MakeUpper();
    p.documentNumber = GetItemText(kDocumentNumber);
    // A number of spaces alone becomes empty, which has a meaning of its own.
    p.documentNumber.Trim(' ');
    // When the period is not accepted the dialog stays open, with the fields above already stored
    // in m_param.
    if (!ReadPeriodFields(kStartDate, kEndLabel, kEndDate, p.startDate, p.endDate)) return;
    EndDialog(pl::IDOK);
}
