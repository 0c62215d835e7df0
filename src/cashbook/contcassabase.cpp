#include "cashbook/contcassabase.h"

#include "accounting/kindbasicdata.h"
#include "accounting/accountingrows.h"
#include "accounting/upgradeolderfile.h"
#include "accounting/kindfactory.h"
#include "base/impostazionibase.h"

ContCassaBase::ContCassaBase(KelCartella* document) : KelAction(document) {
    m_datiBase.codiceTipo = 2;
    m_datiBase.DeveRicalcolareTotali = 0;
    m_datiBase.formatoDivise.decimals = GetSettings()->DecimalAmountCurrency;
    m_datiBase.formatoDivisa2 = GetAmountFormat();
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

// The tables the kind works on are found when they exist; which ones a document must hold
// is the kind's own work, so none is required yet.
bool ContCassaBase::AttachTables() {
    KelCartella* doc = GetCartella();
    m_conti = FindKindTable(doc, 100);
    m_registrazioni = FindKindTable(doc, 103);
    m_codiciIva = FindKindTable(doc, 110);
    m_riassuntoIva = FindKindTable(doc, 111);
    m_schedaConto = FindKindTable(doc, 120);
    UpgradeOnAttach(doc);
    return true;
}

void ContCassaBase::ReadBasicData() { LoadKindBasicData(GetCartella(), m_datiBase); }

void ContCassaBase::WriteBasicData() { SaveKindBasicData(GetCartella(), m_datiBase); }

bool ContCassaBase::MergeRow(KDTabDati* table, TipoRiga* row) {
    return table == nullptr || row == nullptr || MergeVatCodeRow(*table, *row);
}
