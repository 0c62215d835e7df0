/*
 * Shows the import options, checks what the user changed and writes it back only when everything
 * is accepted. SetupWindow fills the controls from the options, and CmOk closes the dialog once
 * ReadBack succeeds. LoadSave keeps the choice about existing rows as a parameter under two keys.
 */
#include "exchange/dlgcd_importamov.h"

#include "base/loadresstring.h"
#include "platform/uihost.h"
#include "tables/rigalist.h"

#include <string>

namespace {

// Takes a copy, so the stored date is not reformatted; an empty date stays empty.
CStringA ShownDate(CStringA date) {
    if (date.HasText()) date.FormatDateLong();
    return date;
}

}  // namespace

bool DlgCD_ImportaMov_Parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                          const CStringA& key2) {
    // On is stored as "1" and off as empty text, and loading tests only for text. When no
    // parameter is found, skipExisting keeps the value it had.
    if (save) return rows.SetParameter(skipExisting != 0 ? CStringA("1") : CStringA(), key1, key2, "escludiDoppi");
    CStringA value;
    if (rows.GetParameter(value, key1, key2, "escludiDoppi")) skipExisting = value.HasText() ? 1 : 0;
    return true;
}

DlgCD_ImportaMov::DlgCD_ImportaMov(pl::TWindow* parent, const DlgCD_ImportaMov_Parametri& options,
                                   bool singleAccount)
    : KelDialogWindow(parent, kTemplateId), m_singleAccount(singleAccount), m_options(options) {
    SetHelpId(kHelpId);
}

void DlgCD_ImportaMov::SetupWindow() {
    KelDialogWindow::SetupWindow();
    CheckButton(kSkipExisting, m_options.skipExisting != 0);
    SetItemText(kFileName, m_options.fileName);
    CStringA count;
    count.SetInt(static_cast<int>(m_options.rowCount), false);
    SetItemText(kRowCount, count);
    if (m_singleAccount) {
        SetItemText(kDestinationAccount, m_options.destinationAccount);
    } else {
        for (int id : {kDestinationAccount, kSingleAccountGroup})
            if (pl::TControl* control = GetControl(id)) control->EnableWindow(false);
    }
    SetItemText(kStartDate, ShownDate(m_options.startDate));
    SetItemText(kEndDate, ShownDate(m_options.endDate));
}

// A date left as it was shown keeps its value: only what the user typed is read as a date,
// and empty is an open end.
bool DlgCD_ImportaMov::ReadDate(int id, const CStringA& current, CStringA& date) {
    // Compares with the same formatting SetupWindow used; the two must stay alike for an untouched
    // date to be recognised.
    if (GetItemText(id) == ShownDate(current)) {
        date = current;
        return true;
    }
    return ReadDateField(id, date);
}

bool DlgCD_ImportaMov::ReadBack() {
    // Everything is read into locals first, so a refused entry leaves the options as they were.
    CStringA start, end;
    if (!ReadDate(kStartDate, m_options.startDate, start) ||
        !ReadDate(kEndDate, m_options.endDate, end) ||
        !AcceptPeriod(kEndLabel, kEndDate, start, end))
        return false;
    CStringA account;
    if (m_singleAccount) {
        account = GetItemText(kDestinationAccount);
        // Trimming comes before the empty test, so a field of blanks counts as no account; " 10a "
        // becomes "10A".
        account.Trim(' ');
        account.MakeUpper();
        // Receipts and payments without an account would come in as rows that post nowhere.
        if (!account.HasText()) {
            pl::MessageBeep(0);
            return false;
        }
    }
    m_options.skipExisting = IsButtonChecked(kSkipExisting) ? 1 : 0;
    m_options.startDate = start;
    m_options.endDate = end;
    if (m_singleAccount) m_options.destinationAccount = account;
    return true;
}

void DlgCD_ImportaMov::CmOk() {
    // When ReadBack refuses, the dialog stays open for correction.
    if (ReadBack()) EndDialog(pl::IDOK);
}
