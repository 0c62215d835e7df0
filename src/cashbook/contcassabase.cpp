#include "cashbook/contcassabase.h"

#include "accounting/kindregistry.h"
#include "accounting/tableids.h"

ContCassaBase::ContCassaBase(KelCartella* document)
    : ContabilitaBase(document, 2,
                      {{kIdAccounts, &m_conti},
                       {kIdTransactions, &m_registrazioni},
                       {kIdVatCodes, &m_codiciIva},
                       {kIdVatReport, &m_riassuntoIva},
                       {kIdAccountCard, &m_schedaConto}}) {
    m_datiBase.DeveRicalcolareTotali = 0;
}

namespace {

std::unique_ptr<KelAction> NewContCassaKind(KelCartella* document, int number) {
    switch (number) {
        case 100: return std::make_unique<ContCassaSenzaIva>(document);
        case 110: return std::make_unique<ContCassaConIva>(document);
        case 140: return std::make_unique<ContCassaSenzaIvaMultiFisso>(document);
        case 150: return std::make_unique<ContCassaConIvaMultiFisso>(document);
        default: return nullptr;
    }
}

}  // namespace

void RegisterCashBookKinds(KindRegistry& registry) {
    registry.Add({130, {100, 110, 140, 150}, &NewContCassaKind, kIdTransactions, 1108});
}
