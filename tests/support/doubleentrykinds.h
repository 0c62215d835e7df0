// The kind table with the double-entry kinds, for the tests of that layer, and the document
// kind made through it as the program makes it.
#pragma once
#include "accounting/kindregistry.h"
#include "doubleentry/contdoppiabase.h"

class DoubleEntryKinds : public KindRegistry {
public:
    DoubleEntryKinds() {
        RegisterDoubleEntryKinds(*this);
        RegisterExchangeRateKinds(*this);
    }
};

inline KelAction* CreateDocumentKind(KelCartella* document, CartellaAppDes& fileType) {
    static const DoubleEntryKinds kinds;
    return kinds.CreateDocumentKind(document, fileType);
}
