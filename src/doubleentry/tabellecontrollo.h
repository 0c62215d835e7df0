// What the checks of a transaction read of the accounts and the VAT codes, read once for a
// pass over many rows during which neither table changes: a recheck. The threads of a
// recheck each read a copy of their own, since a copy shares no text with its original.
#pragma once
#include "accounting/accountinghelpers.h"
#include "base/cstringa.h"
#include "base/indicetesti.h"
#include "platform/core.h"

#include <vector>

class KDTabDati;

class TabelleControllo {
public:
    // What the checks read of an account row.
    struct Conto {
        i32 klass = 0;  // BCLASS as an integer
        CStringA currency, description;
    };

    // Through the tables' own row access, so on the thread that owns them; vatCodes may be
    // null.
    void Load(KDTabDati& accounts, KDTabDati* vatCodes);
    // Only reads this one, so it may be made on any thread.
    TabelleControllo Copy() const;

    // The first account row holding the number; -1 when none holds it or it is empty.
    int FindAccount(const CStringA& account) const;
    // The account of that row; an empty one beyond the rows.
    const Conto& AccountAt(int row) const;
    // Null when the document has no VAT codes table.
    const CodiciIvaLetti* VatCodes() const { return m_hasVatCodes ? &m_vatCodes : nullptr; }
    // Not found in a document without VAT codes.
    const CodiceIvaLetto& VatCode(const CStringA& code) const { return m_vatCodes.Find(code); }

private:
    std::vector<Conto> m_accounts;
    IndiceTesti m_numbers;
    CodiciIvaLetti m_vatCodes;
    bool m_hasVatCodes = false;
    Conto m_none;
};
