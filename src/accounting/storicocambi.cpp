#include "accounting/storicocambi.h"

#include "accounting/kindfactory.h"

std::unique_ptr<KelAction> NewStoricoCambiKind(KelCartella* document) {
    return std::make_unique<StoricoCambi>(document);
}
