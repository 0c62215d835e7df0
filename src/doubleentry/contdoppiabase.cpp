#include "doubleentry/contdoppiabase.h"

#include "accounting/kindfactory.h"
#include "base/impostazionibase.h"

ContDoppiaBase::ContDoppiaBase(KelCartella* document) : KelAction(document) {
    m_datiBase.codiceTipo = 1;
    m_datiBase.formatoDivise.decimals = GetSettings()->DecimalAmountCurrency;
}

void ContDoppiaBase::SetFlags(u8 iva, u8 divise, u8 fisso) {
    m_datiBase.conIva = iva;
    m_datiBase.conDivise = divise;
    m_datiBase.cambioFisso = fisso;
}

std::unique_ptr<KelAction> NewContDoppiaKind(KelCartella* document, int number) {
    switch (number) {
        case 100: return std::make_unique<ContDoppiaSemplice>(document);
        case 110: return std::make_unique<ContDoppiaIva>(document);
        case 120: return std::make_unique<ContDoppiaMultiDivise>(document);
        case 130: return std::make_unique<ContDoppiaIvaMultiDivise>(document);
        case 140: return std::make_unique<ContDoppiaMultiDiviseFisso>(document);
        case 150: return std::make_unique<ContDoppiaIvaMultiDiviseFisso>(document);
        default: return nullptr;
    }
}
