// The account card of the double-entry kind: every transaction that books on one account or
// cost centre, with debit, credit and a running balance, an opening row in front and a totals
// row at the end, built into the card table (120) from the document's current card choices.
#pragma once
#include "accounting/sommainunita.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"
#include "platform/core.h"

#include <string>
#include <unordered_map>

class ContDoppiaBase;
class DatiBaseConta;
class KDTabDati;
class TabelleControllo;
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
    struct LatiRiga;
    struct Lettura;
    // The state of the grouping of rows, carried from row to row.
    struct Gruppo {
        // The open amount as adding the texts leaves it: in whole units while they give the
        // same (a row adds its sides one by one), else as that text.
        SommaInUnita open{kExactSumUnits};
        CStringA openText;
        bool asText = false;
        CStringA date, marker, vatMark;
        int openedBy = -1;
        bool Balanced() const { return asText ? !openText.HasText() : open.Units() == 0; }
        void Close() {
            open.Clear();
            if (!asText) return;
            openText.Clear();
            asText = false;
        }
    };
    // The amounts of the row's valid sides into the open amount, as texts.
    void MoveOpenAmountAsText(const LatiRiga& sides, Gruppo& group) const;
    // The difference of a complete transaction's sides, exactly, into the open amount, which
    // the row has just closed.
    void MoveOpenAmountExactly(const LatiRiga& sides, Gruppo& group) const;
    void ReadSides(const Lettura& pass, const TipoRiga& stored, int index,
                   const TabelleControllo* tables, LatiRiga& out, CStringA& amount);
    void TakeSides(const TipoRiga& stored, int index, LatiRiga& sides, Gruppo& group);
    template <class Describe>
    bool FillCardRow(TipoRiga& row, const LatiRiga& sides, const CStringA& offset,
                     const CStringA& vatMark, Describe describe);
    void ReadOnHelpers(const Lettura& pass, Gruppo& group);
    void Post(TipoRiga& row, bool credit, const CStringA& amount, const CStringA& currencyAmount,
              const CStringA& currency);
    // One card row's balances and its share of the totals, by the calculated writes.
    void PostAsTexts(TipoRiga& row, bool inPeriod, TipoRiga& totals, CStringA& running,
                     CStringA& runningCur, CStringA& runningCur2);
    CStringA Text(int stringId) const;
    CStringA AccountDescription(const CStringA& account);

    ContDoppiaBase& m_kind;
    DatiBaseConta& m_base;
    KDTabDati* m_card;
    KDTabDati* m_accounts;
    KDTabDati* m_transactions;
    DecimalFormat m_format;
    DecimalFormat m_currencyFormat;
    DecimalFormat m_currency2Format;  // the second currency's figures, as they were rounded
    bool m_currencies;
    CStringA m_period;  // the period text, when the card keeps to its period
    std::unordered_map<std::string, CStringA> m_descriptions;  // of the offset accounts
};
