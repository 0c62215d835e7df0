#include "accounting/storicocambi.h"

#include "accounting/kindbasicdata.h"
#include "accounting/kindfactory.h"

std::unique_ptr<KelAction> NewStoricoCambiKind(KelCartella* document) {
    return std::make_unique<StoricoCambi>(document);
}

bool StoricoCambi::AttachTables() {
    m_cambi = FindKindTable(GetCartella(), 105);
    return true;
}
