#include "exchange/dlgcd_importamov.h"

#include "base/loadresstring.h"
#include "platform/uihost.h"
#include "tables/rigalist.h"

#include <string>

namespace {

constexpr int kIdProgramName = 3151;
constexpr int kMsgInvalidDate = 3024;

CStringA ShownDate(CStringA date) {
    if (date.HasText()) date.FormatDateLong();
    return date;
}

// What the user typed as yyyymmdd; empty stays empty (an open end).
CStringA EnteredDate(CStringA typed) {
    typed.Trim(' ');
    if (typed.HasText()) typed.DateFromInput(CStringA());
    return typed;
}

}  // namespace

bool DlgCD_ImportaMov_Parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                          const CStringA& key2) {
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

// A date left as it was shown keeps its value: only what the user typed is read as a date.
CStringA DlgCD_ImportaMov::ReadDate(int id, const CStringA& current) const {
    const CStringA typed = GetItemText(id);
    return typed == ShownDate(current) ? current : EnteredDate(typed);
}

bool DlgCD_ImportaMov::ReadBack() {
    const CStringA start = ReadDate(kStartDate, m_options.startDate);
    const CStringA end = ReadDate(kEndDate, m_options.endDate);
    for (CStringA date : {start, end}) {
        if (!date.HasText() || date.IsValidDate()) continue;
        CStringA text = date;
        text += " ";
        text += LoadResString(kMsgInvalidDate);
        pl::MessageBox(this, text.View(), LoadResString(kIdProgramName).View(), pl::MB_OK);
        return false;
    }
    CStringA account;
    if (m_singleAccount) {
        account = GetItemText(kDestinationAccount);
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
    if (ReadBack()) EndDialog(pl::IDOK);
}
