// The cash-book kind and its four variants, which differ only in the flags of their base
// data. The kind's tables, checks and commands come with this subsystem's own work; until
// then it answers as the neutral kind.
#pragma once
#include "accounting/contabilitabase.h"

class KDTabDati;
class KindRegistry;

class ContCassaBase : public ContabilitaBase {
public:
    explicit ContCassaBase(KelCartella* document);

protected:
    // Set when the kind attaches its tables.
    KDTabDati* m_conti = nullptr;
    KDTabDati* m_registrazioni = nullptr;
    KDTabDati* m_codiciIva = nullptr;
    KDTabDati* m_riassuntoIva = nullptr;
    KDTabDati* m_schedaConto = nullptr;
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

// The four cash-book types, group 130.
void RegisterCashBookKinds(KindRegistry& registry);
