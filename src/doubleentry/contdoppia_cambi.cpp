// Currency conversion of the double-entry kind: the rate functions of the accounting core
// with this document's base data, amount formats and rate table.
#include "accounting/accountingcolumns.h"
#include "accounting/exchangerates.h"
#include "doubleentry/contdoppiabase.h"
#include "tables/tiporiga.h"

namespace {

// Decides between the fixed-rate and the ordinary conversion. An empty third currency is never a
// tie, whatever EuroCode returns.
bool TiedToEuro(const TipoRiga& row) {
    const CStringA reference = row.FieldText(kFieldThirdCurrency);
    return reference.Length() != 0 && reference == EuroCode();
}

CStringA Reformat(const CStringA& amount, DecimalFormat format) {
    CStringA out;
    out.SetNumber(amount.ToLongDouble(), format, false);
    return out;
}

}  // namespace

bool ContDoppiaBase::RoundBasicAmount(const CStringA& in, CStringA& out) const {
    const DecimalFormat format = GetAmountFormat();
    // The text is rewritten only when the two formats differ in decimals; otherwise it passes
    // through exactly as it was typed or stored.
    out = format.decimals != m_datiBase.formatoDivise.decimals ? Reformat(in, format) : in;
    return true;
}

bool ContDoppiaBase::ConvertToBasicAmount(TipoRiga* rateRow, const CStringA& amount,
                                          CStringA& out) const {
    // Emptied before amount is read, so the two must not be the same string.
    out.Clear();
    if (rateRow == nullptr) return false;
    if (TiedToEuro(*rateRow)) return ConvertFixedRateToBasic(GetAmountFormat(), *rateRow, amount, out);
    return ConvertToBasicCurrency(GetAmountFormat(), *rateRow, amount, out);
}

bool ContDoppiaBase::ConvertToBasicAmountAtOpeningRate(TipoRiga* rateRow, const CStringA& amount,
                                                       CStringA& out) const {
    out.Clear();
    if (rateRow == nullptr) return false;
    // The opening rates overwrite the current ones in the caller's row, and the ordinary
    // conversion then picks them up. The row stays changed, so a caller that still needs the
    // current rate passes a copy, as ReadAccount does.
    rateRow->SetFieldText(kFieldRate, rateRow->FieldText(kFieldRateOpening));
    if (TiedToEuro(*rateRow)) {
        rateRow->SetFieldText(kFieldLegReferenceRate, rateRow->FieldText(kFieldLegReferenceOpening));
        rateRow->SetFieldText(kFieldLegCurrencyRate, rateRow->FieldText(kFieldLegCurrencyOpening));
    }
    return ConvertToBasicAmount(rateRow, amount, out);
}

bool ContDoppiaBase::ConvertFromBasicAmount(TipoRiga* rateRow, CStringA& out,
                                            const CStringA& amount) const {
    out.Clear();
    // A missing row counts as success with an empty result here, while the conversions to the
    // basic currency return false for it.
    if (rateRow == nullptr) return true;
    return ConvertFromBasicCurrency(m_datiBase.formatoDivise, *rateRow, out, amount);
}

bool ContDoppiaBase::LookupExchangeRate(CStringA currency, TipoRiga* rateRow) {
    if (rateRow == nullptr) return false;
    // The leading :: is needed to reach the free function, which the member of the same name
    // hides.
    return ::LookupExchangeRate(m_datiBase, m_cambi, currency, *rateRow);
}

bool ContDoppiaBase::ComputeRate(CStringA mult, CStringA* out, CStringA a1, CStringA a2) const {
    if (out == nullptr) return false;
    return ComputeCrossRate(GetAmountFormat(), mult, *out, a1, a2);
}

// Prepares what ConvertToCurrency2 works from and sets the flag without which that method refuses.
// The flag is set even when the lookup finds no rate; rate and multiplier are then empty. Without
// currencies it stays 0.
void ContDoppiaBase::RefreshCurrency2Rate() {
    m_cambioDivisa2Caricato = 0;
    if (!m_datiBase.conDivise) return;
    // A fixed rate is used as the base data holds it, so it must be neither cleared nor looked up.
    if (m_datiBase.cambioFisso) {
        m_cambioDivisa2Caricato = 1;
        return;
    }
    m_datiBase.Divisa2_Cambio.Clear();
    m_datiBase.Divisa2_Molt.Clear();
    if (m_datiBase.DivisaBase != m_datiBase.Divisa2) {
        TipoRiga rate;
        if (LookupExchangeRate(m_datiBase.Divisa2, &rate)) {
            m_datiBase.Divisa2_Molt = rate.FieldText(kFieldRateMult);
            m_datiBase.Divisa2_Cambio = rate.FieldText(kFieldRate);
            m_datiBase.formatoDivisa2.decimals =
                CurrencyDecimals(rate.FieldText(kFieldRateDecimals));
        }
    }
    m_cambioDivisa2Caricato = 1;
}

bool ContDoppiaBase::ConvertToCurrency2(const CStringA& currency, const CStringA& amount,
                                        const CStringA& basicAmount, CStringA& out) {
    out.Clear();
    if (!m_cambioDivisa2Caricato) return false;
    if (m_datiBase.Divisa2.Length() == 0 || currency.Length() == 0 || amount.Length() == 0) return true;
    if (currency == m_datiBase.Divisa2) {
        out = amount;
    } else if (m_datiBase.DivisaBase == m_datiBase.Divisa2) {
        out = basicAmount;
    } else {
        // A row made up from the values RefreshCurrency2Rate stored spares a table lookup for each
        // amount.
        TipoRiga rate;
        rate.SetFieldText(kFieldRateMult, m_datiBase.Divisa2_Molt);
        rate.SetFieldText(kFieldRate, m_datiBase.Divisa2_Cambio);
        ConvertFromBasicCurrency(m_datiBase.formatoDivisa2, rate, out, basicAmount);
    }
    // With fewer decimals in the second currency the amount is first brought to those, then laid
    // out like the other currency amounts. With 0 and 2 decimals, 12.34 loses its fraction before
    // it is written with two decimals.
    if (m_datiBase.formatoDivisa2.decimals < m_datiBase.formatoDivise.decimals)
        out = Reformat(out, m_datiBase.formatoDivisa2);
    out = Reformat(out, m_datiBase.formatoDivise);
    return true;
}
