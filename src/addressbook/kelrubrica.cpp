#include "addressbook/kelrubrica.h"

#include "accounting/kindbasicdata.h"
#include "accounting/kindregistry.h"

namespace {

// Types 100, 110 and 120 are the variants 0, 1 and 2.
std::unique_ptr<KelAction> NewKelRubricaKind(KelCartella* document, int number) {
    auto kind = std::make_unique<KelRubrica>(document);
    kind->SetVariant((number - 100) / 10);
    return kind;
}

}  // namespace

void RegisterAddressBookKinds(KindRegistry& registry) {
    registry.Add({400, {100, 110, 120}, &NewKelRubricaKind, kIdAddresses, 1106});
}

bool KelRubrica::AttachTables() {
    m_tabella = FindKindTable(GetCartella(), kIdAddresses);
    return true;
}
