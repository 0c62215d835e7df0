/*
 * Shows the document's double-entry basic data in a dialog and reads it back into m_datiConta.
 * SetupWindow fits the visible controls to the document's currency settings before it fills them.
 * ReadControls takes the values back and brings the two exchange accounts into their stored form
 * through CheckFxAccount. The kind pointer may be null, and the methods that use it test it first.
 */
#include "doubleentry/dlgdatibase_contdoppia.h"

#include "base/datetime.h"
#include "base/loadresstring.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/tiporiga.h"

namespace {
constexpr int kIdAccountNotFound = 5156;
constexpr int kIdProgramName = 3151;
}  // namespace

DlgDatiBase_ContDoppiaBase::DlgDatiBase_ContDoppiaBase(pl::TWindow* parent, ContDoppiaBase* kind)
    : DlgDatiBaseConta(parent, kTemplateId, kind), m_doppia(kind) {
    SetHelpId(kHelpId);
}

void DlgDatiBase_ContDoppiaBase::SetupWindow() {
    DlgDatiBaseConta::SetupWindow();
    const bool currencies = m_doppia != nullptr && m_doppia->GetDatiBase().conDivise;
    // The short circuit also covers the pointer: currencies is true only when m_doppia is not
    // null.
    const bool fixed = currencies && m_doppia->GetDatiBase().cambioFisso;
    // Without currencies the whole foreign block goes. With currencies but no fixed rate, only six
    // controls of that same block are hidden.
    if (!currencies)
        HideAndShrink({41, 44, 45, 46, 49, 51, 43, 52, 60, 55, 61, 56, 53, 54, 62}, kForeignGroup);
    else if (!fixed)
        for (int id : {43, 60, 61, 55, 56, 52}) ShowItem(id, false);
    // The lists come first, because FillControls picks a currency by looking its code up in them.
    FillCurrencyLists();
    FillControls();
}

void DlgDatiBase_ContDoppiaBase::SelectCurrency(int comboId, const CStringA& code) {
    if (!code.HasText()) return;
    pl::TControl* box = GetControl(comboId);
    const int at = box != nullptr ? box->FindStringExact(code.View()) : -1;
    if (at >= 0) {
        box->SetSelIndex(at);
        box->SetText(box->GetString(at));
    } else {
        // A code the list lacks is still shown, as plain text.
        SetItemText(comboId, code);
    }
}

void DlgDatiBase_ContDoppiaBase::FillControls() {
    FillCommonControls();
    // Both boxes are emptied first, since SelectCurrency returns at once on an empty code and
    // would leave the earlier text standing.
    SetItemText(kBasicCurrency, CStringA());
    SetItemText(kCurrency2, CStringA());
    SelectCurrency(kBasicCurrency, m_datiConta.DivisaBase);
    SelectCurrency(kCurrency2, m_datiConta.Divisa2);
    SetItemText(kProfitAccount, m_datiConta.ContoUtiliDiCambio);
    SetItemText(kLossAccount, m_datiConta.ContoPerditeDiCambio);
}

// When no rate is found, the one on display stays as it is.
void DlgDatiBase_ContDoppiaBase::OnCurrencyChanged() {
    if (m_doppia == nullptr) return;
    const DatiBaseConta& base = m_doppia->GetDatiBase();
    if (!base.conDivise || !base.cambioFisso) return;
    TipoRiga rate;
    // The rate keeps a trailing point: "2." tells a rate from a multiplier.
    if (FindChosenRate(rate)) ShowRate(rate, false);
}

// Changes the caller's string: ".,12.a" becomes "12.A", as stripping stops at the first other
// character. A text of points and commas alone ends up empty and brings no message.
void DlgDatiBase_ContDoppiaBase::CheckFxAccount(CStringA& account) {
    account.MakeUpper();
    u32 skip = 0;
    while (skip < account.Length() && (account.CharAt(skip) == '.' || account.CharAt(skip) == ','))
        ++skip;
    if (skip > 0) account.DeleteLeft(skip);
    if (!account.HasText()) return;
    KDTabDati* accounts = m_doppia != nullptr ? m_doppia->GetAccountsTable() : nullptr;
    int row = -1;
    if (accounts != nullptr && accounts->FindRowByKey(conto::Account, account, row)) return;
    const CStringA text = account + ": " + LoadResString(kIdAccountNotFound);
    // Either answer lets the OK go on: the account may be added later.
    pl::MessageBox(this, text.View(), LoadResString(kIdProgramName).View(), pl::MB_YESNO);
}

bool DlgDatiBase_ContDoppiaBase::ReadControls() {
    if (!ReadCommonControls()) return false;
    m_datiConta.ContoUtiliDiCambio = GetItemText(kProfitAccount);
    m_datiConta.ContoPerditeDiCambio = GetItemText(kLossAccount);
    CheckFxAccount(m_datiConta.ContoUtiliDiCambio);
    CheckFxAccount(m_datiConta.ContoPerditeDiCambio);
    if (!ReadPeriodFields(kStartDate, kEndDateLabel, kEndDate, m_datiConta.DataInizio,
                          m_datiConta.DataFine))
        return false;
    m_datiConta.DataRegistrazioneObbligatoria = IsButtonChecked(kObligatoryDate) ? 1 : 0;
    m_datiConta.CambioValidoDivisaBase = IsButtonChecked(kRateValidForBasic) ? 1 : 0;
    return true;
}
