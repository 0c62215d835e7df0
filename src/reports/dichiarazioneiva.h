// The VAT declaration kind. Its tables and commands come with this subsystem's own work;
// until then it answers as the neutral kind.
#pragma once
#include "accounting/datibaseconta.h"
#include "documents/kelaction.h"

class KDTabDati;

class DichiarazioneIva : public KelAction {
public:
    explicit DichiarazioneIva(KelCartella* document);

    DatiBaseConta& GetDatiBase() { return m_datiBase; }
    const DatiBaseConta& GetDatiBase() const { return m_datiBase; }

    bool AttachTables() override;
    // Accounts and VAT codes already there are not merged twice.
    bool MergeRow(KDTabDati* table, TipoRiga* row) override;
    void ReadBasicData() override;
    void WriteBasicData() override;

private:
    DatiBaseConta m_datiBase;
    // Set when the kind attaches its tables.
    KDTabDati* m_registrazioni = nullptr;
    KDTabDati* m_codiciIva = nullptr;
    KDTabDati* m_riassuntoIva = nullptr;
};
