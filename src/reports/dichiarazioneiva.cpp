#include "reports/dichiarazioneiva.h"

#include "accounting/kindbasicdata.h"
#include "accounting/accountingrows.h"
#include "accounting/tableids.h"
#include "accounting/upgradeolderfile.h"

DichiarazioneIva::DichiarazioneIva(KelCartella* document) : KelAction(document) {
    m_datiBase.codiceTipo = kKindVatDeclaration;
}

bool DichiarazioneIva::AttachTables() {
    KelCartella* doc = GetCartella();
    m_registrazioni = FindKindTable(doc, kIdTransactions);
    m_codiciIva = FindKindTable(doc, kIdVatCodes);
    m_riassuntoIva = FindKindTable(doc, kIdVatReport);
    UpgradeOnAttach(doc);
    return true;
}

void DichiarazioneIva::ReadBasicData() { LoadKindBasicData(GetCartella(), m_datiBase); }

void DichiarazioneIva::WriteBasicData() { SaveKindBasicData(GetCartella(), m_datiBase); }

bool DichiarazioneIva::MergeRow(KDTabDati* table, TipoRiga* row) {
    return table == nullptr || row == nullptr || MergeVatCodeRow(*table, *row);
}
