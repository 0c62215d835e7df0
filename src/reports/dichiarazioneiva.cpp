#include "reports/dichiarazioneiva.h"

#include "accounting/kindfactory.h"

DichiarazioneIva::DichiarazioneIva(KelCartella* document) : KelAction(document) {
    m_datiBase.codiceTipo = 3;
}

std::unique_ptr<KelAction> NewDichiarazioneIvaKind(KelCartella* document) {
    return std::make_unique<DichiarazioneIva>(document);
}
