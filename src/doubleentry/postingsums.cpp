/*
 * Adds up transactions' postings per account in whole units, then writes the sums into the
 * accounts table in one go. FormatsOf reads formats, switches and the largest starting cell from
 * the document. ToUnits turns a transaction into entries, Fits tests them against the bound,
 * Commit adds them and Flush writes them out. Sum runs the middle three in that order for Add and
 * Remove; a caller that takes the steps itself must do the same, because Commit tests nothing.
 */
#include "doubleentry/postingsums.h"

#include "accounting/amountarithmetic.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"

#include <algorithm>
#include <utility>

namespace {

// A posting moves its account's sums and balances, and through the balance the totals rows
// and their results; the difference of debits and credits moves with every main posting.
long long LargestCell(const ContDoppiaBase& kind, const PostingSums::Formati& f) {
    long long largest = UnitsMagnitude(kind.GetDatiBase().DifferenzaDareAvere, f.format.decimals);
    CStringA text;
    auto measure = [&](const KDTabDati& table, int row, int field, DecimalFormat format) {
        table.GetCellText(row, field, text);
        // Cells of both formats are compared as bare unit counts, because the bound is on the
        // count: with two decimals 12.50 counts as 1250. A cell that is no whole number of units
        // yields kExactSumUnits, which is already above the half bound given to m_reach.
        largest = std::max(largest, UnitsMagnitude(text, format.decimals));
    };
    // The accounts table must exist, while the totals table may be absent.
    const KDTabDati& accounts = *kind.GetAccountsTable();
    for (int r = 0; r < accounts.RowCount(); ++r) {
        for (int field : {conto::Debit, conto::Credit, conto::Balance})
            measure(accounts, r, field, f.format);
        if (f.currencies) measure(accounts, r, conto::CurrencyBalance, f.currencyFormat);
    }
    if (const KDTabDati* totals = kind.GetTotalsTable())
        for (int r = 0; r < totals->RowCount(); ++r) measure(*totals, r, tot::Balance, f.format);
    return largest;
}

}  // namespace

PostingSums::Formati PostingSums::FormatsOf(const ContDoppiaBase& kind, bool inHookOrder) {
    const DatiBaseConta& base = kind.GetDatiBase();
    Formati f{kind.GetAccountsTable()->RowCount(),
              kind.GetAmountFormat(),
              base.formatoDivise,
              base.conDivise != 0,
              base.conIva != 0,
              inHookOrder};
    // Filled last, because LargestCell already reads the formats and the currencies switch from f.
    f.start = LargestCell(kind, f);
    return f;
}

// The entries go in as VAT, debit, credit, then cost centres. Commit numbers them in that order,
// and the numbers later decide the order of the writes. The count stays 0 until every entry has
// converted, so a false return leaves an empty set.
bool PostingSums::ToUnits(const TipoMovDoppia& m, const Formati& f, Registrazioni& out) {
    struct Posting {
        int row;
        bool credit;
        const CStringA* amount;
        const CStringA* currencyAmount;
        bool main;
    };
    Posting postings[6];
    int n = 0;
    // The VAT amount serves as its own currency amount, so with currencies on it must be exact in
    // both formats: 12.50 fails if the currency format has no decimals.
    if (f.withVat && m.vatOk && m.vatAmount.HasText())
        postings[n++] = {m.vatAccountRow, m.vatInCredit != 0, &m.vatAmount, &m.vatAmount, true};
    if (m.debitOk && (m.debitAmount.HasText() || m.debitCurrencyAmount.HasText()))
        postings[n++] = {m.debitRow, false, &m.debitAmount, &m.debitCurrencyAmount, true};
    if (m.creditOk && (m.creditAmount.HasText() || m.creditCurrencyAmount.HasText()))
        postings[n++] = {m.creditRow, true, &m.creditAmount, &m.creditCurrencyAmount, true};
    // Cost centres repeat the transaction's amount and are not main, so they leave the
    // debit-minus-credit difference alone.
    for (const TipoMovDoppia::CentroCosto& cc : m.costCentres)
        if (cc.ok && m.amount.HasText())
            postings[n++] = {cc.row, cc.isCredit != 0, &m.amount, &cc.amountInCurrency, false};
    out.count = 0;
    for (int i = 0; i < n; ++i) {
        const Posting& p = postings[i];
        // Commit indexes m_sums by this row without a test, and m_sums has exactly f.accounts
        // elements.
        if (p.row < 0 || p.row >= f.accounts) return false;
        Registrazioni::Voce& v = out.entries[i];
        v.row = p.row;
        v.credit = p.credit;
        v.main = p.main;
        // Keeps an empty amount apart from a zero one: a zero still marks its cell for a write, an
        // empty amount does not.
        v.hasAmount = p.amount->HasText();
        v.hasCurrencyAmount = f.currencies && p.currencyAmount->HasText();
        v.currencyUnits = 0;
        if (!AmountToUnits(*p.amount, f.format.decimals, v.units)) return false;
        if (f.currencies &&
            !AmountToUnits(*p.currencyAmount, f.currencyFormat.decimals, v.currencyUnits))
            return false;
    }
    out.count = n;
    return true;
}

// The count is held at zero before the cast, since a negative one would turn into a huge size.
PostingSums::PostingSums(const Formati& f)
    : m_sums(static_cast<size_t>(f.accounts > 0 ? f.accounts : 0)),
      m_reach(kExactSumUnits / 2, f.start),
      m_f(f) {}

bool PostingSums::Sum(const TipoMovDoppia& m, int sign) {
    Registrazioni postings;
    if (!ToUnits(m, m_f, postings) || !Fits(postings)) return false;
    Commit(postings, sign);
    return true;
}

// Each amount is below 10^15 units: this never overflows.
long long PostingSums::Reach(const Registrazioni& postings) {
    // Signs are ignored: 100.00 in debit and 100.00 in credit, with two decimals and no currency
    // amounts, give 20000 units although the difference ends where it began.
    long long reach = 0;
    for (int i = 0; i < postings.count; ++i) {
        const Registrazioni::Voce& p = postings.entries[i];
        reach += SommaInUnita::Magnitude(p.units) + SommaInUnita::Magnitude(p.currencyUnits);
    }
    return reach;
}

void PostingSums::Commit(const Registrazioni& postings, int sign) {
    const long long reach = Reach(postings);
    // The same positive reach goes in for either sign, so taking a transaction out counts towards
    // the bound as putting it in does.
    m_reach.Add(reach, reach);
    for (int i = 0; i < postings.count; ++i) {
        const Registrazioni::Voce& p = postings.entries[i];
        AccountSums& s = m_sums[static_cast<size_t>(p.row)];
        // Debit, credit and currency sums share one counter, so their last postings can be
        // compared. Flush does not restart it.
        const long long at = m_postings++;
        // With two decimals, a main credit of 12.50 adds 1250 to credit and takes 1250 from the
        // difference; sign -1 does the reverse. The posting number is set either way, so an
        // account whose postings cancel out still gets its write, of zero.
        if (p.hasAmount) {
            (p.credit ? s.credit : s.debit) += sign * p.units;
            (p.credit ? s.creditAt : s.debitAt) = at;
            if (p.main) m_difference += sign * (p.credit ? -p.units : p.units);
        }
        if (p.hasCurrencyAmount) {
            s.currency += sign * (p.credit ? -p.currencyUnits : p.currencyUnits);
            s.currencyAt = at;
        }
    }
}

void PostingSums::Flush(KDTabDati& accounts, CStringA& difference) {
    for (size_t r = 0; r < m_sums.size(); ++r) {
        FlushAccount(accounts, static_cast<int>(r), m_sums[r]);
        // Cleared so that a second Flush does not write the same sums again. The reach is kept,
        // and so still counts the postings already written.
        m_sums[r] = AccountSums();
    }
    AddAmount(difference, UnitsText(m_difference, m_f.format), kCalcAdd, m_f.format);
    m_difference = 0;
}

void PostingSums::FlushAccount(KDTabDati& accounts, int row, const AccountSums& s) {
    // A posting writes DEBIT or CREDIT, then BALANCE, then the currency balance; a cell moves
    // to the end of the record at each write, so its last posting decides where it stays.
    struct Write {
        long long at;
        int step, field;
        long long units;
        DecimalFormat format;
    };
    // Four is the most one account can need: debit, credit, balance and currency balance.
    Write writes[4];
    int n = 0;
    if (s.debitAt >= 0) writes[n++] = {s.debitAt, 0, conto::Debit, s.debit, m_f.format};
    if (s.creditAt >= 0) writes[n++] = {s.creditAt, 0, conto::Credit, s.credit, m_f.format};
    // The balance follows the later of the two postings, and is written even if only one side was
    // touched.
    if (s.debitAt >= 0 || s.creditAt >= 0)
        writes[n++] = {std::max(s.debitAt, s.creditAt), 1, conto::Balance, s.debit - s.credit,
                       m_f.format};
    if (s.currencyAt >= 0)
        writes[n++] = {s.currencyAt, 2, conto::CurrencyBalance, s.currency, m_f.currencyFormat};
    // With the last debit at 7, and the last credit and currency at 4, the order is credit,
    // currency balance, debit, balance. The step settles equal numbers.
    auto before = [](const Write& a, const Write& b) {
        return a.at != b.at ? a.at < b.at : a.step < b.step;
    };
    if (m_f.inHookOrder)
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && before(writes[j], writes[j - 1]); --j)
                std::swap(writes[j], writes[j - 1]);
    for (int i = 0; i < n; ++i) {
        const Write& w = writes[i];
        (void)accounts.CalcCell(row, w.field, UnitsText(w.units, w.format), w.format, kCalcAdd);
    }
}
