#include "cashbook/contcassabase.h"

#include "accounting/kindfactory.h"
#include "base/impostazionibase.h"

ContCassaBase::ContCassaBase(KelCartella* document) : KelAction(document) {
    m_datiBase.codiceTipo = 2;
    m_datiBase.DeveRicalcolareTotali = 0;
    m_datiBase.formatoDivise.decimals = GetSettings()->DecimalAmountCurrency;
}

void ContCassaBase::SetFlags(u8 iva, u8 divise, u8 fisso) {
    m_datiBase.conIva = iva;
    m_datiBase.conDivise = divise;
    m_datiBase.cambioFisso = fisso;
}

std::unique_ptr<KelAction> NewContCassaKind(KelCartella* document, int number) {
    switch (number) {
        case 100: return std::make_unique<ContCassaSenzaIva>(document);
        case 110: return std::make_unique<ContCassaConIva>(document);
        case 140: return std::make_unique<ContCassaSenzaIvaMultiFisso>(document);
        case 150: return std::make_unique<ContCassaConIvaMultiFisso>(document);
        default: return nullptr;
    }
}
