#include "reports/schedaconto.h"

#include "accounting/accountinghelpers.h"
#include "accounting/accountingrows.h"
#include "accounting/amountarithmetic.h"
#include "accounting/cardrows.h"
#include "accounting/cardsheets.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/tableids.h"
#include "base/lavoroinblocchi.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tabellecontrollo.h"
#include "doubleentry/tipomovdoppia.h"
#include "reports/contiesistenti.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fields of the card table (120) that the card writes beyond the transaction's own.
enum : int {
    kOffset = 55, kOffsetDescription = 58, kDebit = 60, kCredit = 61, kBalance = 62,
    kCurDebit = 75, kCurCredit = 76, kCurBalance = 77, kCur2Debit = 78, kCur2Credit = 79,
    kCur2Balance = 80,
};

enum : int {
    kIdVatMark = 5109,
    kIdPeriodLabel = 5111,
    kIdAccountNotFound = 5156,
    kIdBalanceDiffers = 5154,
    kIdPreparing = 3130,
};

constexpr int kCardProtection = 1;
constexpr u32 kTotalsRowKind = 2;
constexpr int kErrorMark = 2;

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

// What a card row brings to the bar after the pass that finds it: its place in the sort (3
// and 2 for its key), its balance and its height.
constexpr int kStepsPerCardRow = 7;

// The bar keeps room for the passes over the card's rows as they are found, so that the pass
// over the transactions does not fill it alone.
void ExpectCardRowSteps() {
    if (WaitTool* tool = GetWaitTool()) tool->Expect(tool->GetExpected() + kStepsPerCardRow);
}

CStringA StripBrackets(CStringA text) {
    text.StripChar(false, '[');
    text.StripChar(true, ']');
    return text;
}

// The column of the transactions that names a cost centre by its prefix; 0 for an account.
int CostCentreColumn(char prefix) {
    switch (prefix) {
        case ';': return mov::CcThird;
        case '.': return mov::Cc1;
        case ',': return mov::Cc2;
        default: return 0;
    }
}

int CostCentreIndex(int column) {
    switch (column) {
        case mov::CcThird: return TipoMovDoppia::CcThird;
        case mov::Cc1: return TipoMovDoppia::Cc1;
        default: return TipoMovDoppia::Cc2;
    }
}

// The amounts a transaction that must not count leaves on its card row.
void RemoveCardAmounts(TipoRiga& row) {
    for (int f : {kDebit, kCredit, kCurDebit, kCurCredit, kCur2Debit, kCur2Credit}) row.RemoveField(f);
}

// The running balance and the totals of a card in whole units of the amounts' last decimal,
// while every amount that goes into them is exact in the format: each row's balance is then
// one text, and each total one, where the calculated writes print one per addition. The
// cells, and their places in the records, come out as those writes leave them.
class SaldiInUnita {
public:
    SaldiInUnita(DecimalFormat format, bool usable) : m_format(format), m_active(usable) {}

    bool Active() const { return m_active; }
    // The row's balance and its share of the totals; false, and the row untouched, once an
    // amount is not exact or a sum could grow past what the texts add exactly.
    bool Post(TipoRiga& row, bool inPeriod) {
        if (!m_active) return false;
        bool hasDebit = false, hasCredit = false, hasBalance = false;
        i64 balance = 0, debit = 0, credit = 0;
        if (!Exact(row, kBalance, balance, hasBalance) || !Exact(row, kDebit, debit, hasDebit) ||
            !Exact(row, kCredit, credit, hasCredit))
            return false;
        // The balance cell takes the running balance, then the debit, then the credit.
        const i64 reach = SommaInUnita::Magnitude(balance) + SommaInUnita::Magnitude(debit) +
                          SommaInUnita::Magnitude(credit);
        if (!m_running.Fits(reach) ||
            (inPeriod && (!m_debit.sum.Fits(SommaInUnita::Magnitude(debit)) ||
                          !m_credit.sum.Fits(SommaInUnita::Magnitude(credit)))))
            return false;
        m_running.Add(balance + debit - credit, reach);
        row.GetEnteredTexts().RemoveField(kBalance);
        row.GetFieldStore().SetField(kBalance, m_running.Text(m_format));
        if (inPeriod && hasDebit) m_debit.Add(debit, m_writes++);
        if (inPeriod && hasCredit) m_credit.Add(credit, m_writes++);
        return true;
    }
    // The totals into their row, each written where its last addition would have put it;
    // gives the running balance as text. No row is posted after.
    CStringA Leave(TipoRiga& totals) {
        m_active = false;
        std::pair<const Totale*, int> written[] = {{&m_debit, kDebit}, {&m_credit, kCredit}};
        if (m_credit.last < m_debit.last) std::swap(written[0], written[1]);
        for (const auto& [total, field] : written)
            if (total->last >= 0) totals.GetFieldStore().SetField(field, total->sum.Text(m_format));
        return m_running.Text(m_format);
    }

private:
    // Each cell these stand for is the sum of texts added one at a time: the exact range of the
    // texts' sums bounds them.
    struct Totale {
        SommaInUnita sum{kExactSumUnits};
        i64 last = -1;  // the number of its last addition
        void Add(i64 amount, i64 at) {
            sum.Add(amount);
            last = at;
        }
    };
    // The field's amount, 0 when empty; false when it is not exact.
    bool Exact(const TipoRiga& row, int field, i64& out, bool& present) {
        row.GetFieldText(field, m_text);
        present = m_text.HasText();
        long long units = 0;
        if (present && !AmountToUnits(m_text, m_format.decimals, units)) return false;
        out = units;
        return true;
    }

    DecimalFormat m_format;
    bool m_active;
    CStringA m_text;  // read into again and again
    SommaInUnita m_running{kExactSumUnits};
    Totale m_debit, m_credit;
    i64 m_writes = 0;
};

}  // namespace

SchedaContoDoppia::SchedaContoDoppia(ContDoppiaBase& kind)
    : m_kind(kind),
      m_base(kind.GetDatiBase()),
      m_card(kind.GetAccountCardTable()),
      m_accounts(kind.GetAccountsTable()),
      m_transactions(kind.GetTransactionsTable()),
      m_format(kind.GetAmountFormat()),
      m_currencyFormat(kind.GetDatiBase().formatoDivise),
      m_currency2Format(kind.GetDatiBase().Currency2FigureFormat()),
      m_currencies(kind.GetDatiBase().conDivise != 0) {}

CStringA SchedaContoDoppia::Text(int stringId) const {
    KelCartella* doc = m_kind.GetCartella();
    return doc != nullptr ? doc->LoadString(stringId) : CStringA();
}

CStringA SchedaContoDoppia::AccountDescription(const CStringA& account) {
    // A card names few accounts many times over, and none changes while it is built.
    const std::string key(account.View());
    if (auto known = m_descriptions.find(key); known != m_descriptions.end()) return known->second;
    CStringA description;
    int row = -1;
    if (m_accounts != nullptr && account.HasText() && m_accounts->FindRowByKey(conto::Account, account, row))
        m_accounts->GetCellText(row, conto::Description, description);
    m_descriptions.emplace(key, description);
    return description;
}

void SchedaContoDoppia::Post(TipoRiga& row, bool credit, const CStringA& amount,
                             const CStringA& currencyAmount, const CStringA& currency) {
    row.CalcField(credit ? kCredit : kDebit, amount, m_format, kCalcAdd);
    if (!m_currencies) return;
    row.CalcField(credit ? kCurCredit : kCurDebit, currencyAmount, m_currencyFormat, kCalcAdd);
    CStringA second;
    m_kind.ConvertToCurrency2(currency, currencyAmount, amount, second);
    row.CalcField(credit ? kCur2Credit : kCur2Debit, second, m_currency2Format, kCalcAdd);
}

void SchedaContoDoppia::PostCardDebit(TipoRiga& row, const CStringA& amount, const CStringA& currencyAmount,
                                      const CStringA& currency) {
    Post(row, false, amount, currencyAmount, currency);
}

void SchedaContoDoppia::PostCardCredit(TipoRiga& row, const CStringA& amount, const CStringA& currencyAmount,
                                       const CStringA& currency) {
    Post(row, true, amount, currencyAmount, currency);
}

int SchedaContoDoppia::AddCardOpeningRow(const CStringA& account) {
    if (m_base.soloPeriodoCorrente) m_period = FormatPeriod(m_base.periodoInizioCorrente, m_base.periodoFineCorrente);
    m_card->SetReportBase(*m_transactions);
    m_card->RemoveAllRows();
    if (m_accounts != nullptr) m_accounts->UpdateKeyIndex(false);

    CStringA title = account;
    title += " ";
    CStringA currency;
    int accountRow = -1;
    if (m_accounts != nullptr && m_accounts->FindRowByKey(conto::Account, account, accountRow)) {
        TipoRiga found;
        m_accounts->GetRow(accountRow, found);
        CStringA currencyOpening;
        if (m_currencies) {
            currency = found.FieldText(conto::Currency);
            currencyOpening = found.FieldText(conto::CurrencyOpen);
            if (currency.HasText()) title += currency + " ";
        }
        title += found.FieldText(conto::Description);
        const CStringA opening = found.FieldText(conto::Opening);
        if (opening.HasText() || currencyOpening.HasText()) {
            TipoRiga row;
            row.SetFieldText(kBalance, opening);
            if (m_currencies) {
                row.SetFieldText(kCurBalance, currencyOpening);
                CStringA second;
                m_kind.ConvertToCurrency2(currency, currencyOpening, opening, second);
                DropZerosPast(second, m_currency2Format.decimals);
                row.SetFieldText(kCur2Balance, second);
            }
            MakeCardOpeningRow(row, m_kind.GetCartella());
            m_card->GetRows().AddRow(row);
        }
    } else {
        accountRow = -1;
        title += "[" + Text(kIdAccountNotFound) + "]";
    }

    TipoVisteList& views = m_card->GetViews();
    if (m_currencies) {
        for (int f : {kCurDebit, kCurCredit, kCurBalance}) views.SetColumnHeader2(f, currency);
        // One second currency for every row: its columns are of the decimals its figures were
        // rounded to, not the foreign-amount format's zeros.
        for (int f : {kCur2Debit, kCur2Credit, kCur2Balance})
            views.SetColumnDecimals(f, m_currency2Format.decimals);
    }
    m_card->SetName(title);
    m_card->SetPageTexts(title, CStringA());
    views.SetColumnHeader2(mov::Description,
                           m_base.soloPeriodoCorrente ? "[" + Text(kIdPeriodLabel) + m_period + "]" : CStringA());
    return accountRow;
}

// What the card reads of one transaction row: what the grouping of rows reads (its date,
// which accounts it names, what it posts on each valid side), whether the row is on the card,
// and, when it is, the row decoded.
struct SchedaContoDoppia::LatiRiga {
    // What every row is asked first, together.
    bool hasDebit = false, hasCredit = false;
    bool debitOk = false, creditOk = false, vatOk = false, vatInCredit = false;
    bool onDebit = false, onCredit = false, onVat = false;
    bool decoded = false;
    // Each side's amount in whole units; those that are not exact (a bit per side, as
    // below) also as a text of its own.
    u8 inexact = 0;
    i64 debitAmount = 0, creditAmount = 0, vatAmount = 0;
    CStringA date, debit, credit, vatAccount;
    TipoMovDoppia record{0};
    // The card row's values, made by the reading where they depend on no other row: on a row
    // on the card that names both accounts and holds no typed text.
    bool made = false, marked = false;
    TipoRiga card;
    CStringA debitText, creditText, vatText;

    enum : u8 { kDebitSide = 1, kCreditSide = 2, kVatSide = 4 };
    // What each side moves the open amount by, as long as it is valid.
    struct Lato {
        bool ok;
        u8 side;
        i64 units;
        const CStringA& text;
        bool subtract;
    };
    std::array<Lato, 3> Sides() const {
        return {{{debitOk, kDebitSide, debitAmount, debitText, false},
                 {creditOk, kCreditSide, creditAmount, creditText, true},
                 {vatOk, kVatSide, vatAmount, vatText, vatInCredit}}};
    }
    // The valid sides into an open amount in whole units; false, and nothing moved, when they
    // could take it past where adding the texts one by one gives the same.
    bool MoveInUnits(SommaInUnita& open) const {
        const i64 in = debitOk ? debitAmount : 0;
        const i64 out = creditOk ? creditAmount : 0;
        const i64 vat = vatOk ? vatAmount : 0;
        const i64 reach = SommaInUnita::Magnitude(in) + SommaInUnita::Magnitude(out) +
                          SommaInUnita::Magnitude(vat);
        return open.Add(in - out + (vatInCredit ? -vat : vat), reach);
    }
    // A valid side's amount as a text: its own when it is not exact.
    CStringA Text(const Lato& l, DecimalFormat format) const {
        return (inexact & l.side) != 0 ? l.text : UnitsText(l.units, format);
    }
    // At the value the book gives the amount, as the decoding reads it: copy serves for its
    // rounding.
    void ReadAmount(const CStringA& text, DecimalFormat format, u8 side, i64& units,
                    CStringA& copy) {
        const CStringA& value = AmountInFormat(text, format, copy);
        long long read = 0;
        if (AmountToUnits(value, format.decimals, read)) {
            units = read;
            return;
        }
        units = 0;
        inexact |= side;
        if (&value != &copy) copy.AssignCopy(value);
    }
};

// From an amount that is not exact on, or once the open amount could leave the range where
// whole units give what adding the texts gives, the group's texts are added.
void SchedaContoDoppia::MoveOpenAmountAsText(const LatiRiga& sides, Gruppo& group) const {
    if (!group.asText) {
        group.openText = group.open.Text(m_format);
        group.asText = true;
    }
    for (const LatiRiga::Lato& l : sides.Sides())
        if (l.ok)
            AddAmount(group.openText, sides.Text(l, m_format),
                      l.subtract ? kCalcSubtract : kCalcAdd, m_format);
}

// Sides read at their value in the format that whole units still cannot hold: adding them one
// by one as long doubles could leave a part of the last decimal open although they balance.
void SchedaContoDoppia::MoveOpenAmountExactly(const LatiRiga& sides, Gruppo& group) const {
    const auto all = sides.Sides();
    CStringA texts[3];
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].ok) texts[i] = sides.Text(all[i], m_format);
    group.openText = ExactSum(
        {{&texts[0], all[0].subtract}, {&texts[1], all[1].subtract}, {&texts[2], all[2].subtract}},
        m_format);
    group.asText = group.openText.HasText();
}

// What every reading of the pass shares; it only reads, so helper threads share it too. It
// keeps cache lines of its own: the calling thread writes the grouping beside it at every row.
struct alignas(64) SchedaContoDoppia::Lettura {
    const CStringA& account;
    const ContiEsistenti known;
    const DecimalFormat format;
    const bool withVat;
    // Without foreign currencies a side is valid exactly when its account exists, so only the
    // rows on the card need decoding; with them every row is decoded.
    const bool quick;
    const CStringA vatMark;
};

// Reads only the row and what tables holds (null: the document's own accounts), so helper
// threads may read rows at once, each with tables of its own, when the card has no currencies.
void SchedaContoDoppia::ReadSides(const Lettura& pass, const TipoRiga& stored, int index,
                                  const TabelleControllo* tables, LatiRiga& out, CStringA& amount) {
    TipoMovDoppia& m = out.record;
    const DecimalFormat format = pass.format;
    out.decoded = false;
    out.inexact = 0;
    auto decode = [&] {
        if (out.decoded) return;
        m.Clear(index);
        m_kind.ReadTransaction(stored, &m, tables);
        out.decoded = true;
    };
    if (pass.quick && stored.GetKind() != kTotalsRowKind) {
        stored.GetFieldText(mov::Date, out.date);
        stored.GetFieldText(mov::AcctDebit, out.debit);
        stored.GetFieldText(mov::AcctCredit, out.credit);
        out.debitOk = pass.known.Has(out.debit.View());
        out.creditOk = pass.known.Has(out.credit.View());
        if (out.debitOk) {
            stored.GetFieldText(mov::DebitPosting, amount);
            out.ReadAmount(amount, format, LatiRiga::kDebitSide, out.debitAmount, out.debitText);
        }
        if (out.creditOk) {
            stored.GetFieldText(mov::CreditPosting, amount);
            out.ReadAmount(amount, format, LatiRiga::kCreditSide, out.creditAmount, out.creditText);
        }
        out.vatOk = false;
        if (pass.withVat) {
            stored.GetFieldText(mov::VatAccount, out.vatAccount);
            out.vatInCredit = TakeMinusSign(out.vatAccount, 0);
            out.vatOk = pass.known.Has(out.vatAccount.View());
            if (out.vatOk) {
                stored.GetFieldText(mov::VatPosted, amount);
                TakeMinusSign(amount, 0);
                out.ReadAmount(amount, format, LatiRiga::kVatSide, out.vatAmount, out.vatText);
            }
        } else {
            out.vatAccount.Clear();
        }
    } else {
        decode();
        out.date.AssignCopy(m.date);
        out.debit.AssignCopy(m.debitAccount);
        out.credit.AssignCopy(m.creditAccount);
        out.debitOk = m.debitOk != 0;
        out.creditOk = m.creditOk != 0;
        out.vatOk = m.vatOk != 0;
        out.vatInCredit = m.vatInCredit != 0;
        if (out.debitOk)
            out.ReadAmount(m.debitAmount, format, LatiRiga::kDebitSide, out.debitAmount,
                           out.debitText);
        if (out.creditOk)
            out.ReadAmount(m.creditAmount, format, LatiRiga::kCreditSide, out.creditAmount,
                           out.creditText);
        if (out.vatOk)
            out.ReadAmount(m.vatAmount, format, LatiRiga::kVatSide, out.vatAmount, out.vatText);
        out.vatAccount.AssignCopy(m.vatAccount);
    }
    out.hasDebit = out.debit.HasText();
    out.hasCredit = out.credit.HasText();
    out.onDebit = out.hasDebit && SameText(out.debit, pass.account);
    out.onCredit = out.hasCredit && SameText(out.credit, pass.account);
    out.onVat = out.vatAccount.HasText() && SameText(out.vatAccount, pass.account);
    out.made = false;
    if (!out.onDebit && !out.onCredit && !out.onVat) return;
    decode();
    if (!pass.quick || !out.hasDebit || !out.hasCredit || stored.GetEnteredTexts().HasText())
        return;
    // The values copied, never shared: the row's own texts are counted by this thread alone.
    const ContCampo& values = stored.GetFieldStore();
    out.card.GetFieldStore().AssignChars(values.CStr(), values.Length());
    CStringA offset;
    if (out.onDebit || out.onCredit) offset = out.onCredit ? m.debitAccount : m.creditAccount;
    out.marked = FillCardRow(out.card, out, offset, pass.vatMark, [&](const CStringA& account) {
        CStringA description;
        if (tables == nullptr) return AccountDescription(account);
        if (const int row = tables->FindAccount(account); row >= 0)
            description.AssignCopy(tables->AccountAt(row).description);
        return description;
    });
    out.made = true;
}

// On the calling thread, in row order: the grouping, and the card row of a row on the card.
void SchedaContoDoppia::TakeSides(const TipoRiga& stored, int index, LatiRiga& sides,
                                  Gruppo& group) {
    // Texts kept across rows are copies of their own: the rows' readings may belong to
    // another thread, which reuses them. A row with both accounts ends any group whatever its
    // date, so only the others read it.
    const bool complete = sides.hasDebit && sides.hasCredit;
    if (complete || !SameText(sides.date, group.date) || group.Balanced()) {
        group.marker.Clear();
        group.openedBy = -1;
        group.Close();
    }
    // A row with one account and nothing open starts a group.
    if (!complete && (sides.hasDebit || sides.hasCredit) && group.Balanced()) {
        group.marker = "[" + (sides.hasDebit ? sides.debit : sides.credit) + "]";
        group.openedBy = index;
        group.date.AssignCopy(sides.date);
    }
    if (complete && sides.inexact != 0)
        MoveOpenAmountExactly(sides, group);
    else if (group.asText || sides.inexact != 0 || !sides.MoveInUnits(group.open))
        MoveOpenAmountAsText(sides, group);
    if (!sides.onDebit && !sides.onCredit && !sides.onVat) return;

    const TipoMovDoppia& m = sides.record;
    // The card row is the transaction's copy made in place at the card's end, not a copy of
    // a copy.
    m_card->GetRows().AddRow(stored);
    ExpectCardRowSteps();
    TipoRiga& row = *m_card->GetRows().RowAt(m_card->RowCount() - 1);
    bool marked;
    if (sides.made) {
        // The values the reading made; the reading lets its claim on them go here, on this
        // thread, before its thread reuses the slot.
        row.GetFieldStore() = sides.card.GetFieldStore();
        sides.card.GetFieldStore().Clear();
        marked = sides.marked;
    } else {
        auto offsetOf = [&](const CStringA& other) {
            CStringA offset;
            if (other.HasText())
                offset.AssignCopy(other);
            else
                offset = group.openedBy == index ? CStringA("[*]") : group.marker;
            return offset;
        };
        CStringA offset;
        if (sides.onDebit || sides.onCredit)
            offset = offsetOf(sides.onCredit ? m.debitAccount : m.creditAccount);
        marked = FillCardRow(row, sides, offset, group.vatMark,
                             [&](const CStringA& account) { return AccountDescription(account); });
    }
    row.SetProtection(kCardProtection);
    row.SetPageBreak(false);
    row.SetOriginalRow(index);
    if (marked) row.SetMark(kErrorMark);
}

// A card row's cells, in the order the card writes them: the postings of its sides, the VAT
// mark, the amounts of a row that must not count taken out, the offset and its description and
// the value date. True when a side is in error.
template <class Describe>
bool SchedaContoDoppia::FillCardRow(TipoRiga& row, const LatiRiga& sides, const CStringA& offset,
                                    const CStringA& vatMark, Describe describe) {
    const TipoMovDoppia& m = sides.record;
    bool marked = false;
    if (sides.onDebit) {
        if (!m.debitOk)
            marked = true;
        else
            PostCardDebit(row, m.debitAmount, m.debitCurrencyAmount, m.debitCurrency);
    }
    if (sides.onCredit) {
        if (!m.creditOk)
            marked = true;
        else
            PostCardCredit(row, m.creditAmount, m.creditCurrencyAmount, m.creditCurrency);
    }
    if (sides.onVat) {
        if (!m.vatOk) {
            marked = true;
        } else {
            // A text of its own: vatMark may be read by other threads at once.
            CStringA description;
            description.AssignCopy(vatMark);
            description += row.FieldText(mov::Description);
            row.SetFieldText(mov::Description, description);
            if (m.vatInCredit)
                PostCardCredit(row, m.vatAmount, m.vatAmount, m_base.DivisaBase);
            else
                PostCardDebit(row, m.vatAmount, m.vatAmount, m_base.DivisaBase);
        }
    }
    if (m.notRegistered) RemoveCardAmounts(row);
    row.SetFieldText(kOffset, offset);
    row.SetFieldText(kOffsetDescription, describe(StripBrackets(offset)));
    FillValueDateFromDocDate(row);
    return marked;
}

void SchedaContoDoppia::AddCardTransactionRows(const CStringA& account) {
    RigaList& rows = m_transactions->GetRows();
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    WaitTool* tool = GetWaitTool();
    // The progress names the account while the pass runs.
    const CStringA preparing = LoadResString(kIdPreparing);
    if (tool != nullptr) tool->SetLabel(preparing + " : " + account);
    const Lettura pass{account,       ContiEsistenti(m_accounts),
                       m_format,      m_base.conIva != 0,
                       !m_currencies, Text(kIdVatMark)};
    // A run of rows with one account each that together balance, on one date, is one group:
    // its rows name the account that opened it as their offset.
    Gruppo group;
    group.vatMark = pass.vatMark;
    if (pass.quick && rows.RowCount() >= LavoroInBlocchi::kMinRowsOnHelpers &&
        LavoroInBlocchi::HelperThreads() > 0) {
        ReadOnHelpers(pass, group);
    } else {
        LatiRiga sides;
        CStringA amount;
        ForEachRowOf(std::as_const(rows), [&](const TipoRiga& stored, int index) {
            StepProgress();
            ReadSides(pass, stored, index, nullptr, sides, amount);
            TakeSides(stored, index, sides, group);
        });
    }
    if (tool != nullptr) tool->SetLabel(preparing);
}

// The rows read on helper threads, each with the accounts and VAT codes of its own, and taken
// back here in row order.
void SchedaContoDoppia::ReadOnHelpers(const Lettura& pass, Gruppo& group) {
    RigaList& rows = m_transactions->GetRows();
    rows.PrepareIndexedAccess();
    const RigaList& list = rows;
    TabelleControllo kept;
    KDTabDati* codes = pass.withVat ? m_kind.GetVatCodesTable() : nullptr;
    kept.Load(*m_accounts, codes);
    const int helpers = LavoroInBlocchi::HelperThreads();
    struct Aiutante {
        explicit Aiutante(const TabelleControllo& kept) : tables(kept.Copy()) {}
        TabelleControllo tables;
        CStringA amount;
    };
    std::vector<std::unique_ptr<Aiutante>> own;
    for (int h = 0; h < helpers; ++h) own.push_back(std::make_unique<Aiutante>(kept));
    LavoroInBlocchi::OverRows<LatiRiga>(
        0, list.RowCount(), helpers,
        [&](int helper, int r, LatiRiga& out) {
            Aiutante& mine = *own[static_cast<size_t>(helper)];
            ReadSides(pass, *list.IndexedRow(r), r, &mine.tables, out, mine.amount);
        },
        [&](LavoroInBlocchi&, int r, LatiRiga& sides) {
            StepProgress();
            TakeSides(*list.IndexedRow(r), r, sides, group);
            return true;
        });
}

void SchedaContoDoppia::AddCostCentreRows(const CStringA& code, int column) {
    const RigaList& rows = m_transactions->GetRows();
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    // A prefix alone names no cost centre: it would match every row without one.
    if (!code.HasText()) return;
    const int index = CostCentreIndex(column);
    TipoMovDoppia m(0);
    for (int i = 0; i < rows.RowCount(); ++i) {
        StepProgress();
        CStringA cell;
        rows.GetCellText(i, column, cell);
        const bool credit = cell.HasText() && cell.CharAt(0) == '-';
        if (credit) cell.DeleteFirst();
        if (cell != code) continue;
        TipoRiga row;
        if (!rows.GetRow(i, row)) continue;
        m.Clear(i);
        m_kind.ReadTransaction(&row, &m);
        const TipoMovDoppia::CentroCosto& cc = m.costCentres[index];
        if (!cc.error) {
            if (credit) PostCardCredit(row, m.amount, cc.amountInCurrency, cc.currency);
            else PostCardDebit(row, m.amount, cc.amountInCurrency, cc.currency);
        }
        if (m.notRegistered) RemoveCardAmounts(row);
        row.SetProtection(kCardProtection);
        row.SetOriginalRow(i);
        if (cc.error) row.SetMark(kErrorMark);
        FillValueDateFromDocDate(row);
        m_card->GetRows().AddRow(row);
    }
}

void SchedaContoDoppia::PostAsTexts(TipoRiga& row, bool inPeriod, TipoRiga& totals,
                                    CStringA& running, CStringA& runningCur,
                                    CStringA& runningCur2) {
    row.CalcField(kBalance, running, m_format, kCalcAdd);
    for (auto [field, sign] : {std::pair{kDebit, kCalcAdd}, std::pair{kCredit, kCalcSubtract}}) {
        const CStringA amount = row.FieldText(field);
        if (!amount.HasText()) continue;
        row.CalcField(kBalance, amount, m_format, sign);
        if (inPeriod) totals.CalcField(field, amount, m_format, kCalcAdd);
    }
    running = row.FieldText(kBalance);
    if (!m_currencies) return;
    row.CalcField(kCurBalance, runningCur, m_currencyFormat, kCalcAdd);
    row.CalcField(kCur2Balance, runningCur2, m_currency2Format, kCalcAdd);
    const struct {
        int amount, second, sign;
    } sides[] = {{kCurDebit, kCur2Debit, kCalcAdd}, {kCurCredit, kCur2Credit, kCalcSubtract}};
    for (const auto& s : sides) {
        const CStringA amount = row.FieldText(s.amount);
        if (!amount.HasText()) continue;
        const CStringA second = row.FieldText(s.second);
        row.CalcField(kCurBalance, amount, m_currencyFormat, s.sign);
        row.CalcField(kCur2Balance, second, m_currency2Format, s.sign);
        if (inPeriod) {
            totals.CalcField(s.amount, amount, m_currencyFormat, kCalcAdd);
            totals.CalcField(s.second, second, m_currency2Format, kCalcAdd);
        }
    }
    runningCur = row.FieldText(kCurBalance);
    runningCur2 = row.FieldText(kCur2Balance);
}

void SchedaContoDoppia::ComputeCardBalances(int accountRow) {
    DatiBaseConta& d = m_base;
    d.schedaConRighe = 0;
    RigaList& rows = m_card->GetRows();
    WaitToolAccess progress(rows.RowCount(), kIdPreparing);
    CStringA running, runningCur, runningCur2;
    TipoRiga totals;
    // In whole units while every amount is exact; from the first that is not, as texts.
    SaldiInUnita units(m_format, !m_currencies);
    auto post = [&](TipoRiga& row, bool inPeriod) {
        StepProgress();
        if (!units.Post(row, inPeriod)) {
            if (units.Active()) running = units.Leave(totals);
            PostAsTexts(row, inPeriod, totals, running, runningCur, runningCur2);
        }
    };
    // Whatever order is chosen, what lies before the period comes into the running balance
    // first: the first row of the period brings it forward.
    bool broughtForward = false;
    TakeOutRowsBeyondPeriod(*m_card, d, mov::Date, [&](TipoRiga& row) {
        post(row, false);
        broughtForward = true;
    });
    SortCardRows(*m_card, d, mov::Date);
    for (int i = 0; i < rows.RowCount(); ++i) {
        post(*rows.RowAt(i), true);
        d.schedaConRighe = 1;
    }
    if (units.Active()) running = units.Leave(totals);
    progress.End();
    // With no row in the period nothing would bring the balance forward: it opens the card.
    if (broughtForward && rows.RowCount() == 0) {
        TipoRiga opening;
        opening.SetFieldText(kBalance, running);
        if (m_currencies) {
            opening.SetFieldText(kCurBalance, runningCur);
            opening.SetFieldText(kCur2Balance, runningCur2);
        }
        MakeCardOpeningRow(opening, m_kind.GetCartella());
        rows.AddRow(opening);
    }

    MakeCardTotalsRow(totals, m_kind.GetCartella(), d);
    rows.AddRow(totals);

    if (accountRow < 0 || d.soloPeriodoCorrente || m_accounts == nullptr) return;
    CStringA account, balance, currencyBalance;
    m_accounts->GetCellText(accountRow, conto::Account, account);
    m_accounts->GetCellText(accountRow, conto::Balance, balance);
    m_accounts->GetCellText(accountRow, conto::CurrencyBalance, currencyBalance);
    auto differs = [&](bool check) {
        if (!check) return;
        d.DeveRicalcolareTutto = 1;
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowItemMessageAt(m_accounts, account, kIdBalanceDiffers, Posizione(-1, -1));
    };
    differs(running != balance);
    if (m_currencies) differs(runningCur != currencyBalance);
}

namespace {

CStringA CardLabel(const CStringA& account) {
    return LoadResString(kIdPreparing) + " : " + account;
}

void CalculateCardRowHeights(KelDataView* view) {
    if (view == nullptr) return;
    // The heights take the rest of the bar, whatever the passes before them left of the
    // room kept for them.
    if (WaitTool* tool = GetWaitTool()) tool->Expect(0);
    view->CalculateRowHeights(0);
}

}  // namespace

void BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) {
    DatiBaseConta& base = kind.GetDatiBase();
    base.schedaConRighe = 0;
    if (kind.GetAccountCardTable() == nullptr || kind.GetTransactionsTable() == nullptr) return;
    // One bar over the card's passes: each adds its steps to it.
    WaitToolAccess progress(0, kIdPreparing);
    kind.RefreshCurrency2Rate();
    SchedaContoDoppia card(kind);
    int accountRow = -1;
    const int column = CostCentreColumn(account.CharAt(0));
    accountRow = card.AddCardOpeningRow(account);
    if (column != 0) {
        CStringA code = account;
        code.DeleteFirst();
        card.AddCostCentreRows(code, column);
    } else {
        card.AddCardTransactionRows(account);
    }
    card.ComputeCardBalances(accountRow);
}

void ShowAccountCard(ContDoppiaBase& kind, CStringA account) {
    KelCartella* doc = kind.GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || kind.GetAccountCardTable() == nullptr) return;
    DatiBaseConta& base = kind.GetDatiBase();
    if (!account.HasText()) {
        ListaContCampo choices;
        ListAccountChoices(kind.GetAccountsTable(), choices);
        window->GetCurrentCellText(account);
        if (!ShowAccountCardSheet(account, doc, base, &choices)) return;
    }
    base.UseOneCardSelection();
    account.MakeUpper();
    kind.GetAccountCardTable()->SetVisible(true);
    // The card's passes and its rows' heights under one bar, which never leaves them.
    WaitToolAccess progress(0, CardLabel(account));
    BuildAccountCard(kind, account);
    window->ShowTable(kIdAccountCard, -1, -1, -1);
    CalculateCardRowHeights(window->GetCurrentView());
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(doc, KelWinMgr::RefreshViewAndCaption, 0, 0);
}
