#include "doubleentry/contdoppiabase.h"

#include "accounting/kindbasicdata.h"
#include "accounting/accountingrows.h"
#include "accounting/upgradeolderfile.h"
#include "accounting/kindfactory.h"
#include "base/impostazionibase.h"

ContDoppiaBase::ContDoppiaBase(KelCartella* document) : KelAction(document) {
    m_datiBase.codiceTipo = 1;
    m_datiBase.formatoDivise.decimals = GetSettings()->DecimalAmountCurrency;
    m_datiBase.formatoDivisa2 = GetAmountFormat();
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

// The tables the kind works on are found when they exist; which ones a document must hold
// is the kind's own work, so none is required yet.
bool ContDoppiaBase::AttachTables() {
    KelCartella* doc = GetCartella();
    m_conti = FindKindTable(doc, 100);
    m_registrazioni = FindKindTable(doc, 103);
    m_cambi = FindKindTable(doc, 105);
    m_codiciIva = FindKindTable(doc, 110);
    m_riassuntoIva = FindKindTable(doc, 111);
    m_schedaConto = FindKindTable(doc, 120);
    m_totali = FindKindTable(doc, 150);
    UpgradeOnAttach(doc);
    return true;
}

void ContDoppiaBase::ReadBasicData() { LoadKindBasicData(GetCartella(), m_datiBase); }

void ContDoppiaBase::WriteBasicData() { SaveKindBasicData(GetCartella(), m_datiBase); }

bool ContDoppiaBase::MergeRow(KDTabDati* table, TipoRiga* row) {
    return table == nullptr || row == nullptr || MergeVatCodeRow(*table, *row);
}
