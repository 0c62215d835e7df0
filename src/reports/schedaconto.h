// The account card of the double-entry kind: every transaction that books on one account or
// cost centre, with debit, credit and a running balance, an opening row in front and a totals
// row at the end, built into the card table (120) from the document's current card choices.
#pragma once
#include "base/cstringa.h"
#include "base/decimalformat.h"

class ContDoppiaBase;
class DatiBaseConta;
class KDTabDati;
class TipoRiga;

// Fills the card for the account, or for a cost centre when the text starts with its prefix
// (".", "," or ";"). The text is used as given: callers upper-case it.
void BuildAccountCard(ContDoppiaBase& kind, const CStringA& account);
// Asks for the account and the choices when none is given, builds the card and shows it in
// the document's main window; nothing without a window or when the question is cancelled.
void ShowAccountCard(ContDoppiaBase& kind, CStringA account);

// The steps of the build, one object per card.
class SchedaContoDoppia {
public:
    explicit SchedaContoDoppia(ContDoppiaBase& kind);

    // The account's row in the accounts table, -1 when it is not there.
    int AddCardOpeningRow(const CStringA& account);
    void AddCardTransactionRows(const CStringA& account);
    void AddCostCentreRows(const CStringA& code, int column);
    void ComputeCardBalances(int accountRow);
    void PostCardDebit(TipoRiga& row, const CStringA& amount, const CStringA& currencyAmount,
                       const CStringA& currency);
    void PostCardCredit(TipoRiga& row, const CStringA& amount, const CStringA& currencyAmount,
                        const CStringA& currency);

private:
    void Post(TipoRiga& row, bool credit, const CStringA& amount, const CStringA& currencyAmount,
              const CStringA& currency);
    CStringA Text(int stringId) const;
    CStringA AccountDescription(const CStringA& account);

    ContDoppiaBase& m_kind;
    DatiBaseConta& m_base;
    KDTabDati* m_card;
    KDTabDati* m_accounts;
    KDTabDati* m_transactions;
    DecimalFormat m_format;
    DecimalFormat m_currencyFormat;
    bool m_currencies;
    CStringA m_period;  // the period text, when the card keeps to its period
};
