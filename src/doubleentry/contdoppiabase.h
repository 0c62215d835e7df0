// The double-entry kind and its six variants, which differ only in the flags of their base
// data (VAT, foreign currencies, a fixed rate). The kind's tables, checks and commands come
// with this subsystem's own work; until then it answers as the neutral kind.
#pragma once
#include "accounting/datibaseconta.h"
#include "tables/kelaction.h"

class KDTabDati;

class ContDoppiaBase : public KelAction {
public:
    explicit ContDoppiaBase(KelCartella* document);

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
    KDTabDati* m_cambi = nullptr;        // 105
    KDTabDati* m_codiciIva = nullptr;    // 110
    KDTabDati* m_riassuntoIva = nullptr; // 111
    KDTabDati* m_schedaConto = nullptr;  // 120
    KDTabDati* m_totali = nullptr;       // 150
};

class ContDoppiaSemplice : public ContDoppiaBase {
public:
    explicit ContDoppiaSemplice(KelCartella* d) : ContDoppiaBase(d) { SetFlags(0, 0, 0); }
};
class ContDoppiaIva : public ContDoppiaBase {
public:
    explicit ContDoppiaIva(KelCartella* d) : ContDoppiaBase(d) { SetFlags(1, 0, 0); }
};
class ContDoppiaMultiDivise : public ContDoppiaBase {
public:
    explicit ContDoppiaMultiDivise(KelCartella* d) : ContDoppiaBase(d) { SetFlags(0, 1, 0); }
};
class ContDoppiaIvaMultiDivise : public ContDoppiaBase {
public:
    explicit ContDoppiaIvaMultiDivise(KelCartella* d) : ContDoppiaBase(d) { SetFlags(1, 1, 0); }
};
class ContDoppiaMultiDiviseFisso : public ContDoppiaBase {
public:
    explicit ContDoppiaMultiDiviseFisso(KelCartella* d) : ContDoppiaBase(d) { SetFlags(0, 1, 1); }
};
class ContDoppiaIvaMultiDiviseFisso : public ContDoppiaBase {
public:
    explicit ContDoppiaIvaMultiDiviseFisso(KelCartella* d) : ContDoppiaBase(d) { SetFlags(1, 1, 1); }
};
