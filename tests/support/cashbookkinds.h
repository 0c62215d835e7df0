// The kind table with the cash-book kinds, for the tests of that layer, and a new cash book of
// each type made through it as the program makes it.
#pragma once
#include "accounting/kindregistry.h"
#include "cashbook/contcassabase.h"
#include "documents/cartellaappdes.h"
#include "documents/kelcartella.h"

class CashBookKinds : public KindRegistry {
public:
    CashBookKinds() { RegisterCashBookKinds(*this); }
};

// A new cash book of type 130/number with its Basic table and the kind's tables; amounts
// with the given decimals.
struct NewCashBook {
    explicit NewCashBook(int number, DecimalFormat amounts = DecimalFormat(2, true)) {
        static const CashBookKinds kinds;
        CartellaAppDes type(130, number, 100);
        doc.GetBasicData().DecimaliImporto = amounts;
        doc.CreateBasicTable();
        kind = dynamic_cast<ContCassaBase*>(kinds.CreateDocumentKind(&doc, type));
        if (kind != nullptr) created = kind->CreateTables();
    }
    KelCartella doc;
    ContCassaBase* kind = nullptr;
    bool created = false;
};
