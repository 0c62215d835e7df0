/*
 * Shows and reads back the cash book's basic data on top of the shared accounting dialog.
 * SetupWindow first removes the second-currency controls where the variant has none, then fills
 * the rest; ReadControls moves the entries into m_datiConta.
 */
#include "cashbook/dlgdatibase_contcassa.h"

#include "base/datetime.h"
#include "cashbook/contcassabase.h"
#include "tables/tiporiga.h"

DlgDatiBase_ContCassa::DlgDatiBase_ContCassa(pl::TWindow* parent, ContCassaBase* kind)
    : DlgDatiBaseConta(parent, kTemplateId, kind), m_cassa(kind) {
    SetHelpId(kHelpId);
}

void DlgDatiBase_ContCassa::SetupWindow() {
    DlgDatiBaseConta::SetupWindow();
    // A null kind is treated like a variant without a second currency.
    if (m_cassa == nullptr || !m_cassa->GetDatiBase().conDivise)
        HideAndShrink({41, 43, 49, 51, 52, 62, 60, 61, 55, 56}, kCurrency2Group);
    FillCurrencyLists();
    FillControls();
}

void DlgDatiBase_ContCassa::FillControls() { FillCommonControls(); }

void DlgDatiBase_ContCassa::OnCurrencyChanged() {
    if (m_cassa == nullptr) return;
    const DatiBaseConta& base = m_cassa->GetDatiBase();
    // Only a second currency at a fixed rate has a rate to show here.
    if (!base.conDivise || !base.cambioFisso) return;
    TipoRiga rate;
    if (FindChosenRate(rate)) ShowRate(rate, true);
}

// Stops at the first group of fields that fails, so the two check boxes are read only after the
// common fields and the period have passed.
bool DlgDatiBase_ContCassa::ReadControls() {
    if (!ReadCommonControls()) return false;
    if (!ReadPeriodFields(kStartDate, kEndDateLabel, kEndDate, m_datiConta.DataInizio,
                          m_datiConta.DataFine))
        return false;
    m_datiConta.DataRegistrazioneObbligatoria = IsButtonChecked(kObligatoryDate) ? 1 : 0;
    m_datiConta.CambioValidoDivisaBase = IsButtonChecked(kRateValidForBasic) ? 1 : 0;
    return true;
}
