#include "reports/dichiarazioneiva.h"

#include "accounting/kindbasicdata.h"
#include "accounting/accountingrows.h"
#include "accounting/upgradeolderfile.h"
#include "accounting/kindfactory.h"

DichiarazioneIva::DichiarazioneIva(KelCartella* document) : KelAction(document) {
    m_datiBase.codiceTipo = 3;
}

std::unique_ptr<KelAction> NewDichiarazioneIvaKind(KelCartella* document) {
    return std::make_unique<DichiarazioneIva>(document);
}

bool DichiarazioneIva::AttachTables() {
    KelCartella* doc = GetCartella();
    m_registrazioni = FindKindTable(doc, 103);
    m_codiciIva = FindKindTable(doc, 110);
    m_riassuntoIva = FindKindTable(doc, 111);
    UpgradeOnAttach(doc);
    return true;
}

void DichiarazioneIva::ReadBasicData() { LoadKindBasicData(GetCartella(), m_datiBase); }

void DichiarazioneIva::WriteBasicData() { SaveKindBasicData(GetCartella(), m_datiBase); }

bool DichiarazioneIva::MergeRow(KDTabDati* table, TipoRiga* row) {
    return table == nullptr || row == nullptr || MergeVatCodeRow(*table, *row);
}
