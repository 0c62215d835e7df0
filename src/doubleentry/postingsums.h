// The postings of many transactions summed exactly per account and written into the accounts
// once at the end, instead of three nested calculated writes per posting: what a pass over a
// whole table does in place of each row's hook. Each account cell gets one calculated write,
// so its own hooks still move the totals, and adding whole units of the last decimal gives
// the same cells as adding the texts one by one.
#pragma once
#include "accounting/amountarithmetic.h"
#include "accounting/sommainunita.h"
#include "base/cstringa.h"
#include "base/decimalformat.h"

#include <vector>

class ContDoppiaBase;
class KDTabDati;
class TipoMovDoppia;

class PostingSums {
public:
    // What the sums read of the document, and how they are written.
    struct Formati {
        int accounts;
        DecimalFormat format, currencyFormat;
        bool currencies, withVat;
        // Each account's cells written in the order of their last posting, so that its record
        // holds them where posting the transactions one by one through the hooks leaves them.
        bool inHookOrder = false;
        // The size in whole units of the largest cell the postings move, as the pass finds
        // them: the accounts' sums and balances, the totals' balances and the difference of
        // debits and credits; kExactSumUnits when one is no whole number of units.
        long long start = 0;
    };

    // The postings of one transaction in whole units of the last decimal of their formats.
    struct Registrazioni {
        struct Voce {
            int row;
            bool credit;
            bool main;  // a main account, which moves the debit-minus-credit total
            bool hasAmount, hasCurrencyAmount;
            long long units, currencyUnits;
        };
        Voce entries[6];
        int count = 0;
    };

    // Those of the kind's document.
    static Formati FormatsOf(const ContDoppiaBase& kind, bool inHookOrder = false);

    // False when an amount of the transaction is not exact in its format or a posting names
    // no account row: the transaction is then posted through the hooks.
    static bool ToUnits(const TipoMovDoppia& m, const Formati& f, Registrazioni& out);

    explicit PostingSums(const Formati& f);

    const Formati& Formats() const { return m_f; }

    // The transaction's postings in, as the hook after a write puts them; false, and nothing
    // added, when an amount is not exact or the postings do not fit.
    bool Add(const TipoMovDoppia& m) { return Sum(m, 1); }
    // Taken out, as the hook before a write takes them.
    bool Remove(const TipoMovDoppia& m) { return Sum(m, -1); }
    // Whether the postings keep every sum, and every cell the hooks would have moved one
    // posting at a time, below the bound of m_reach, where whole units give the hooks' figures.
    bool Fits(const Registrazioni& postings) const { return m_reach.Fits(Reach(postings)); }
    // Postings that fit.
    void Commit(const Registrazioni& postings, int sign = 1);

    // Each account cell that a posting touched once, through the calculated write. Only the
    // change guard can refuse one, and it reports that itself: the other amounts still go in.
    // At the first posting that is not exact the caller writes the sums so far and posts the
    // rest through the hooks, which gives the same cells as posting one by one.
    void Flush(KDTabDati& accounts, CStringA& difference);

private:
    bool Sum(const TipoMovDoppia& m, int sign);
    // How far the postings can move a cell: the sizes of their amounts together.
    static long long Reach(const Registrazioni& postings);

    // What the transactions post into one account, and the number of the last posting into
    // each of its sums (-1: none).
    struct AccountSums {
        long long debit = 0, credit = 0, currency = 0;
        long long debitAt = -1, creditAt = -1, currencyAt = -1;
    };
    void FlushAccount(KDTabDati& accounts, int row, const AccountSums& s);

    std::vector<AccountSums> m_sums;
    long long m_difference = 0;
    long long m_postings = 0;
    // Between two postings no cell the hooks write, and no sum here, is further from zero
    // than the largest cell at the start and all the postings so far together. The hooks take
    // a balance out of its total before they put the new one in, and the total's results move
    // by the total's old and new value: for a moment a cell may stand as far from zero as two
    // cells together, hence half the exact bound.
    SommaInUnita m_reach;
    Formati m_f;
};
