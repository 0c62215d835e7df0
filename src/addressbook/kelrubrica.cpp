#include "addressbook/kelrubrica.h"

#include "accounting/kindbasicdata.h"
#include "accounting/kindfactory.h"

std::unique_ptr<KelAction> NewKelRubricaKind(KelCartella* document, int variant) {
    auto kind = std::make_unique<KelRubrica>(document);
    kind->SetVariant(variant);
    return kind;
}

bool KelRubrica::AttachTables() {
    m_tabella = FindKindTable(GetCartella(), 100);
    return true;
}
