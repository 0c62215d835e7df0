// The cash-book kind and its four variants, which differ only in the flags of their base
// data. The kind's tables, checks and commands come with this subsystem's own work; until
// then it answers as the neutral kind.
#pragma once
#include "accounting/datibaseconta.h"
#include "tables/kelaction.h"

class KDTabDati;

class ContCassaBase : public KelAction {
public:
    explicit ContCassaBase(KelCartella* document);

    DatiBaseConta& GetDatiBase() { return m_datiBase; }
    const DatiBaseConta& GetDatiBase() const { return m_datiBase; }

    bool AttachTables() override;
    // Accounts and VAT codes already there are not merged twice.
    bool MergeRow(KDTabDati* table, TipoRiga* row) override;
    void ReadBasicData() override;
    void WriteBasicData() override;

protected:
    void SetFlags(u8 iva, u8 divise, u8 fisso);

    DatiBaseConta m_datiBase;
    // Set when the kind attaches its tables.
    KDTabDati* m_conti = nullptr;        // 100
    KDTabDati* m_registrazioni = nullptr; // 103
    KDTabDati* m_codiciIva = nullptr;    // 110
    KDTabDati* m_riassuntoIva = nullptr; // 111
    KDTabDati* m_schedaConto = nullptr;  // 120
};

class ContCassaSenzaIva : public ContCassaBase {
public:
    explicit ContCassaSenzaIva(KelCartella* d) : ContCassaBase(d) { SetFlags(0, 0, 0); }
};
class ContCassaConIva : public ContCassaBase {
public:
    explicit ContCassaConIva(KelCartella* d) : ContCassaBase(d) { SetFlags(1, 0, 0); }
};
class ContCassaSenzaIvaMultiFisso : public ContCassaBase {
public:
    explicit ContCassaSenzaIvaMultiFisso(KelCartella* d) : ContCassaBase(d) { SetFlags(0, 1, 1); }
};
class ContCassaConIvaMultiFisso : public ContCassaBase {
public:
    explicit ContCassaConIvaMultiFisso(KelCartella* d) : ContCassaBase(d) { SetFlags(1, 1, 1); }
};
