// The kind table with the kinds the accounting layer defines itself, for the tests of that
// layer, which run without the kind folders above it. A plain double-entry type (100/100)
// stands in for those, as a neutral kind that accepts the tables it finds.
#pragma once
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "documents/kelaction.h"

#include <memory>

class AccountingKinds : public KindRegistry {
public:
    AccountingKinds() {
        RegisterExchangeRateKinds(*this);
        Add({100, {100}, &NewStandIn, kIdTransactions, 1102});
    }

private:
    class StandIn : public KelAction {
    public:
        using KelAction::KelAction;
        bool AttachTables() override { return true; }
    };
    static std::unique_ptr<KelAction> NewStandIn(KelCartella* document, int) {
        return std::make_unique<StandIn>(document);
    }
};
