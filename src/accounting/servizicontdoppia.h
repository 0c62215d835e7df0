// What the VAT summary needs of the double-entry kind: its accounts, its base data and its
// rate of the second currency. The double-entry kind sits above this layer and implements it.
#pragma once
#include "base/cstringa.h"

class DatiBaseConta;
class KDTabDati;

class ServiziContDoppia {
public:
    virtual ~ServiziContDoppia() = default;
    virtual KDTabDati* GetAccountsTable() const = 0;
    virtual const DatiBaseConta& GetBaseData() const = 0;
    // Reloads the rate of the second currency before amounts are converted into it.
    virtual void RefreshCurrency2Rate() = 0;
    // amount is in currency; basicAmount is the same amount in the basic currency. False, and
    // out empty, when no rate of the second currency is loaded.
    virtual bool ConvertToCurrency2(const CStringA& currency, const CStringA& amount,
                                    const CStringA& basicAmount, CStringA& out) = 0;
};
