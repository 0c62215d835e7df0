#include "exchange/cd_importamovcassa.h"

CD_ImportaMovCassa::CD_ImportaMovCassa(ContDoppiaBase* kind, ContCassaBase* cashBook)
    : m_kind(kind), m_cassa(cashBook) {}

// The cash-book transactions are not taken over yet: nothing changes.
bool CD_ImportaMovCassa::Run() { return false; }
