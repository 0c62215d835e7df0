#include "reports/contprosp1.h"

#include "accounting/kindbasicdata.h"
#include "accounting/kindfactory.h"

std::unique_ptr<KelAction> NewContProsp1Kind(KelCartella* document) {
    return std::make_unique<ContProsp1>(document);
}

bool ContProsp1::AttachTables() {
    m_tabella = FindKindTable(GetCartella(), 100);
    return true;
}
