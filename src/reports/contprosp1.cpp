#include "reports/contprosp1.h"

#include "accounting/kindbasicdata.h"
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "reports/dichiarazioneiva.h"

namespace {

std::unique_ptr<KelAction> NewContProsp1Kind(KelCartella* document, int) {
    return std::make_unique<ContProsp1>(document);
}

std::unique_ptr<KelAction> NewDichiarazioneIvaKind(KelCartella* document, int) {
    return std::make_unique<DichiarazioneIva>(document);
}

}  // namespace

void RegisterReportKinds(KindRegistry& registry) {
    registry.Add({100, {500}, &NewContProsp1Kind, kIdReportDefinitions, 1105});
    registry.Add({135, {100}, &NewDichiarazioneIvaKind, kIdTransactions, 1101});
}

bool ContProsp1::AttachTables() {
    m_tabella = FindKindTable(GetCartella(), kIdReportDefinitions);
    return true;
}
