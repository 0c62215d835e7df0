#include "accounting/contabilitabase.h"

#include "accounting/accountingrows.h"
#include "accounting/kindbasicdata.h"
#include "accounting/upgradeolderfile.h"
#include "base/impostazionibase.h"

ContabilitaBase::ContabilitaBase(KelCartella* document, u32 typeCode,
                                 std::initializer_list<TableSlot> tables)
    : KelAction(document), m_tables(tables) {
    m_datiBase.codiceTipo = typeCode;
    m_datiBase.formatoDivise.decimals = GetSettings()->DecimalAmountCurrency;
    m_datiBase.formatoDivisa2 = GetAmountFormat();
}

void ContabilitaBase::SetFlags(u8 iva, u8 divise, u8 fisso) {
    m_datiBase.conIva = iva;
    m_datiBase.conDivise = divise;
    m_datiBase.cambioFisso = fisso;
}

void ContabilitaBase::FindTables() {
    for (const TableSlot& t : m_tables) *t.second = FindKindTable(GetCartella(), t.first);
}

bool ContabilitaBase::AttachTables() {
    FindTables();
    if (!HasRequiredTables()) return false;
    UpgradeOnAttach(GetCartella());
    return true;
}

void ContabilitaBase::ReadBasicData() { LoadKindBasicData(GetCartella(), m_datiBase); }

void ContabilitaBase::WriteBasicData() { SaveKindBasicData(GetCartella(), m_datiBase); }

bool ContabilitaBase::MergeRow(KDTabDati* table, TipoRiga* row) {
    return table == nullptr || row == nullptr || MergeVatCodeRow(*table, *row);
}
