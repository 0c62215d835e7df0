// Decoding and checking of one transaction row.
#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/modificheriga.h"
#include "accounting/transactionlock.h"
#include "base/indicecampi.h"
#include "base/msgmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <cstring>

namespace {

// A row of this kind leaves ReadTransaction right after its sysCod is taken, so its record keeps
// the initial value of every other field.
constexpr u32 kTotalsRowKind = 2;

// A null table reads as an empty cell, so callers need no check of their own.
CStringA CellOf(KDTabDati* table, int row, int field) {
    CStringA text;
    if (table != nullptr) table->GetCellText(row, field, text);
    return text;
}

// Text order is date order only while both texts have the same length and put the year first, as
// "20240131" before "20240201".
int DateOrder(const CStringA& a, const CStringA& b) { return std::strcmp(a.CStr(), b.CStr()); }

// Compares values, not texts, so one rate written in two ways does not count as a difference.
bool NumbersDiffer(const CStringA& a, const CStringA& b) { return a.ToLongDouble() != b.ToLongDouble(); }

// True when the postings of a checked transaction add up to exactly zero, in which case its
// difference is the empty text. Summed in units of the last decimal, this answers without
// printing and reading back every partial sum; amounts finer than the format answer false and
// go the long way.
bool PostingsBalance(const TipoMovDoppia& m, DecimalFormat format) {
    // Debit adds, credit subtracts, and VAT follows the side it is posted on. With two decimals,
    // debit 100.00, VAT 22.00 in debit and credit 122.00 give 10000 - 12200 + 2200 = 0. Parts that
    // are not ok are left out. Block 13 of ReadTransaction adds the same parts with the same
    // signs, so a change here must be made there too.
    long long sum = 0, units = 0;
    if (m.debitOk) {
        if (!AmountToUnits(m.debitAmount, format.decimals, units)) return false;
        sum += units;
    }
    if (m.creditOk) {
        if (!AmountToUnits(m.creditAmount, format.decimals, units)) return false;
        sum -= units;
    }
    if (m.vatOk) {
        if (!AmountToUnits(m.vatAmount, format.decimals, units)) return false;
        sum += m.vatInCredit ? -units : units;
    }
    return sum == 0;
}

}  // namespace

// With tables given, the answer comes from them. Without, the code is looked up afresh and the
// result kept in m_vatCodeRead. The returned reference then shows the latest lookup, so use it
// before the next call; this path also writes to the object and must not run on it from two
// threads at once.
const CodiceIvaLetto& ContDoppiaBase::CheckedVatCode(const CStringA& code,
                                                     const TabelleControllo* tables) {
    if (tables != nullptr) return tables->VatCode(code);
    // Clears what the previous code left, so that a code not found does not carry an older percent
    // or noWarn.
    m_vatCodeRead = CodiceIvaLetto();
    m_vatCodeRead.row = FindVatCodeRow(code);
    if (m_vatCodeRead.row < 0) return m_vatCodeRead;
    m_vatCodeRead.found = true;
    // Any text in the cell counts as set, whatever it says.
    m_vatCodeRead.noWarn = CellOf(m_codiciIva, m_vatCodeRead.row, kFieldVatCodeNoWarn).HasText();
    m_vatCodeRead.percent =
        CellOf(m_codiciIva, m_vatCodeRead.row, kFieldVatCodePercent).ToLongDouble();
    return m_vatCodeRead;
}

// ReadTransaction hands this to UnregisteredBy, so it must run after the fields are filled. Posted
// amounts, the VAT amount and the VAT code do not count as content; the accounts, cost centres and
// the two entered amounts do.
bool TipoMovDoppia::HasContent() const {
    return debitAccount.HasText() || creditAccount.HasText() || vatAccount.HasText() ||
           costCentres[0].code.HasText() || costCentres[1].code.HasText() ||
           costCentres[2].code.HasText() || currencyAmount.HasText() || amount.HasText();
}

namespace {

// Some twenty fields of one row are read: one walk of its record finds them all.
class CampiIndicizzati : public LettoreCampi {
public:
    // ReadTransaction gets this as a temporary, which lives until that call returns; nothing may
    // keep a reference to it longer.
    explicit CampiIndicizzati(const ContCampo& record) : m_index(record) {}
    CStringA FieldText(int field) const override { return m_index.FieldText(field); }
    void GetField(int field, CStringA& out) const override { m_index.GetField(field, out); }

private:
    IndiceCampi m_index;
};

}  // namespace

// The return value is true even for null arguments. What was found stands in the record's flags
// and level, not in the result.
bool ContDoppiaBase::ReadTransaction(TipoRiga* row, TipoMovDoppia* out) {
    if (row == nullptr || out == nullptr) return true;
    return ReadTransaction(CampiIndicizzati(row->GetFieldStore()), row->GetKind(), out);
}

// Runs the whole check on a scratch record and keeps only one answer: false when the row was found
// to be within the lock or without a needed date.
bool ContDoppiaBase::CountsUndated(const TipoRiga& row) {
    TipoMovDoppia m(-1);
    ReadTransaction(row, &m, KeptTables());
    return !m.notRegistered;
}

bool ContDoppiaBase::ReadTransaction(const TipoRiga& row, TipoMovDoppia* out,
                                     const TabelleControllo* tables) {
    return ReadTransaction(CampiIndicizzati(row.GetFieldStore()), row.GetKind(), out, tables);
}

// Uses the tables kept by the object; callers with their own set use the overload that takes them.
bool ContDoppiaBase::ReadTransaction(const LettoreCampi& fields, u32 rowKind, TipoMovDoppia* out) {
    return ReadTransaction(fields, rowKind, out, KeptTables());
}

// The steps depend on their order: the VAT account's sign decides which main side carries the VAT,
// the currency block decides whether a rate exists, and the accounts, outcomes and level build on
// both. Finding flags are set here but not cleared, so out must be a freshly built record; a
// reused one would keep old findings.
bool ContDoppiaBase::ReadTransaction(const LettoreCampi& fields, u32 rowKind, TipoMovDoppia* out,
                                     const TabelleControllo* tables) {
    if (out == nullptr) return true;
    // The record keeps copies of an account's texts, never shares: the tables may be read by
    // other threads.
    TipoMovDoppia& m = *out;
    fields.GetField(mov::SysCod, m.sysCod);
    if (rowKind == kTotalsRowKind) return true;
    const bool vat = m_datiBase.conIva != 0;
    const bool cur = m_datiBase.conDivise != 0;
    const DecimalFormat format = GetAmountFormat();

    if (vat) {  // 2, 3
        fields.GetField(kFieldVatCode, m.vatCode);
        // The sign is taken off before the lookup and its result dropped, since the VAT side is
        // read from the VAT account.
        TakeMinusSign(m.vatCode, 0);
        if (m.vatCode.HasText()) {
            const CodiceIvaLetto& code = CheckedVatCode(m.vatCode, tables);
            // A negative row means not found. The rate check is then skipped, so an unknown code
            // gives one finding, not two.
            if ((m.vatCodeRow = code.row) < 0) {
                m.vatCodeNotFound = 1;
            } else {
                m.vatNoWarn = code.noWarn ? 1 : 0;
                CStringA rate = fields.FieldText(kFieldVatRate);
                TakeMinusSign(rate, 0);
                // The sign of the entered rate was removed above, so -22 agrees with a code of 22
                // percent.
                if (code.percent != rate.ToLongDouble()) m.vatRateDiffers = 1;
            }
        }
        fields.GetField(kFieldVatPosted, m.vatAmount);
        // The amount is kept unsigned; vatInCredit alone tells its side in the sums below.
        TakeMinusSign(m.vatAmount, 0);
        RoundAmountToFormat(m.vatAmount, format);
        fields.GetField(kFieldVatAccount, m.vatAccount);
        if (m.vatAccount.HasText()) {
            // A minus before the account puts the VAT in credit. It must come off before the
            // search, and before the comparison with the debit and credit accounts further down.
            m.vatInCredit = TakeMinusSign(m.vatAccount, 0) ? 1 : 0;
            if ((m.vatAccountRow = FindAccountRow(m.vatAccount, tables)) < 0) {
                m.vatErrors[0] = 1;
            } else if (cur) {
                m.vatAccountCurrency.AssignCopy(AccountAt(m.vatAccountRow, tables).currency);
                // The VAT account must be kept in the base currency; another one is an error and
                // keeps vatOk unset.
                if (m.vatAccountCurrency != m_datiBase.DivisaBase) m.vatErrors[1] = 1;
            }
        }
    }
    // Each amount at the one value the book gives it, whatever its text holds beyond the
    // format (a file or an import from a finer book): every posting and check reads it so.
    fields.GetField(mov::Amount, m.amount);  // 4
    RoundAmountToFormat(m.amount, format);
    fields.GetField(kFieldTransDate, m.date);

    if (cur) {  // 5
        fields.GetField(mov::ChangeRate, m.rate);
        fields.GetField(mov::ChangeMult, m.multiplier);
        fields.GetField(mov::CurrencyAmt, m.currencyAmount);
        RoundAmountToFormat(m.currencyAmount, m_datiBase.formatoDivise);
        fields.GetField(mov::ChangeCurrency, m.currency);
        if (m.currency.HasText()) {
            // In the base currency no conversion may take place: the currency amount must equal
            // the amount, and a rate, if entered, must be 1. With amount 100.00, a currency amount
            // of 90.00 sets flag 7; one of 100.00 with rate 1.2 sets flag 8.
            if (m.currency == m_datiBase.DivisaBase) {
                RoundBasicAmount(m.currencyAmount, m.currencyAmountBasic);
                if (m.currencyAmount.HasText() && m.currencyAmountBasic != m.amount) m.currencyErrors[7] = 1;
                if (m.currencyAmount.HasText() && m.currencyAmount == m.currencyAmountBasic &&
                    m.rate.HasText() && m.rate.ToLongDouble() != 1)
                    m.currencyErrors[8] = 1;
            } else {
                TipoRiga rateRow;
                // Flag 3 also silences later currency checks on accounts and cost centres, which
                // would only repeat the same cause.
                if (!LookupExchangeRate(m.currency, &rateRow)) {
                    m.currencyErrors[3] = 1;
                } else {
                    m.tableFixed = rateRow.FieldText(kFieldRateFixed);
                    m.tableRate = rateRow.FieldText(kFieldRate);
                    m.tableMultiplier = rateRow.FieldText(kFieldRateMult);
                    m.tableMinRate = rateRow.FieldText(kFieldRateMin);
                    m.tableMaxRate = rateRow.FieldText(kFieldRateMax);
                    if (m.tableMultiplier != m.multiplier) m.currencyErrors[10] = 1;
                    // The conversion uses the rate and multiplier entered on the row, not those of
                    // the table, so it tests the row against itself.
                    TipoRiga entered;
                    entered.SetFieldText(kFieldRateMult, m.multiplier);
                    entered.SetFieldText(kFieldRate, m.rate);
                    ConvertToBasicAmount(&entered, m.currencyAmount, m.currencyAmountBasic);
                    ConvertFromBasicAmount(&entered, m.amountInCurrency, m.amount);
                    // With CambioValidoDivisaBase set, agreement in either direction is enough. If
                    // the currency amount converts to 91.74 and the amount is 91.75, the row still
                    // passes when 91.75 converts back to exactly the currency amount. Without it,
                    // only the conversion to the base currency counts.
                    if (m.currencyAmountBasic != m.amount &&
                        (!m_datiBase.CambioValidoDivisaBase || m.amountInCurrency != m.currencyAmount))
                        m.currencyErrors[2] = 1;
                    // A blank limit or a blank rate skips the test, and the limits themselves are
                    // allowed: with 1.05 and 1.15, a rate of 1.15 passes and 1.20 sets flag 1.
                    if (m.tableMinRate.HasText() && m.rate.HasText() &&
                        m.rate.ToLongDouble() < m.tableMinRate.ToLongDouble())
                        m.currencyErrors[0] = 1;
                    if (m.tableMaxRate.HasText() && m.rate.HasText() &&
                        m.rate.ToLongDouble() > m.tableMaxRate.ToLongDouble())
                        m.currencyErrors[1] = 1;
                    // For a fixed currency a different rate is not enough for a warning. The
                    // amount is worked out again at the table's rate, and flag 9 is set only if
                    // the result differs, so a difference lost in rounding passes.
                    if (m.tableFixed.HasText() && NumbersDiffer(m.tableRate, m.rate)) {
                        TipoRiga fixed;
                        fixed.SetFieldText(kFieldRateMult, m.multiplier);
                        fixed.SetFieldText(kFieldRate, m.tableRate);
                        CStringA atFixed;
                        ConvertToBasicAmount(&fixed, m.currencyAmount, atFixed);
                        if (atFixed != m.amount) m.currencyErrors[9] = 1;
                    }
                }
            }
        }
    }

    // 6, 7: the two main accounts.
    auto readSide = [&](int accountField, int postingField, CStringA& account, CStringA& currency,
                        CStringA& posting, CStringA& postingCurrency, i32& rowIndex, u8* errors,
                        i32& klass, bool vatOnThisSide) {
        // Shared by debit and credit. The posting is read and rounded even when the account is
        // blank or unknown. It relies on m.vatAmount, m.currency, m.currencyAmount and
        // currencyErrors[3], so it must run after the VAT and currency blocks.
        fields.GetField(accountField, account);
        fields.GetField(postingField, posting);
        RoundAmountToFormat(posting, format);
        if (!account.HasText()) return;
        // A negative row index also keeps the side's ok flag from being set later, so its posting
        // stays out of the difference.
        if ((rowIndex = FindAccountRow(account, tables)) < 0) {
            errors[0] = 1;
            return;
        }
        // Taken before the currency test because the class checks also apply to books without
        // currencies.
        klass = AccountAt(rowIndex, tables).klass;
        if (!cur) return;
        currency.AssignCopy(AccountAt(rowIndex, tables).currency);
        // An account in the base currency takes the posting itself as its currency amount and
        // needs no further check.
        if (currency == m_datiBase.DivisaBase) {
            postingCurrency = posting;
            return;
        }
        if (m.currencyAmount.HasText() && m.amount.HasText() && currency != m.currency && !m.currencyErrors[3])
            errors[1] = 1;
        // An account in a foreign currency cannot stand on the side that also carries VAT.
        if (vat && m.vatAmount.HasText() && vatOnThisSide) errors[2] = 1;
        // Without a rate the currency amount has no basic one: posted, it would be booked at 0.
        if (!errors[1] && !errors[2] && !m.currencyErrors[3]) postingCurrency = m.currencyAmount;
    };
    // The last argument tells whether the VAT falls on this side; it is the opposite in the credit
    // call, so at most one side gets error 2.
    readSide(mov::AcctDebit, mov::DebitPosting, m.debitAccount, m.debitCurrency, m.debitAmount,
             m.debitCurrencyAmount, m.debitRow, m.debitErrors, m.debitClass, !m.vatInCredit);
    const bool vatWarns = vat && m.vatAmount.HasText() && m.vatAccount.HasText() && !m.vatNoWarn;
    // The VAT sits on a side with no main account. The indexes cross between sides: debitErrors[3]
    // pairs with creditErrors[4], and debitErrors[4] with creditErrors[3].
    if (!m.debitAccount.HasText() && vatWarns && !m.vatInCredit) m.debitErrors[3] = 1;
    readSide(mov::AcctCredit, mov::CreditPosting, m.creditAccount, m.creditCurrency, m.creditAmount,
             m.creditCurrencyAmount, m.creditRow, m.creditErrors, m.creditClass, m.vatInCredit);
    if (!m.creditAccount.HasText() && vatWarns && m.vatInCredit) m.creditErrors[4] = 1;

    // 8: cost centres, third, 1 and 2.
    const struct {
        // The order third, 1, 2 is also the index into m.costCentres and into the message tables
        // of ForEachFinding; change all of them together.
        int field;
        char prefix;
    } centres[] = {{mov::CcThird, ';'}, {mov::Cc1, '.'}, {mov::Cc2, ','}};
    for (int i = 0; i < 3; ++i) {
        TipoMovDoppia::CentroCosto& cc = m.costCentres[i];
        fields.GetField(centres[i].field, cc.code);
        if (!cc.code.HasText()) continue;
        cc.isCredit = TakeMinusSign(cc.code, centres[i].prefix) ? 1 : 0;
        if ((cc.row = FindAccountRow(cc.code, tables)) < 0) {
            cc.notFound = 1;
            continue;
        }
        if (!cur) continue;
        cc.currency.AssignCopy(AccountAt(cc.row, tables).currency);
        // A centre in the base currency takes the amount, one in the row's currency the currency
        // amount. Any other is an error, as a GBP centre on a USD row in a EUR book, unless the
        // rate was missing and is already reported.
        if (cc.currency == m_datiBase.DivisaBase) cc.amountInCurrency = m.amount;
        else if (cc.currency == m.currency) cc.amountInCurrency = m.currencyAmount;
        else if (!m.currencyErrors[3]) cc.notInCurrency = 1;
    }

    if (vatWarns) {  // 9
        // Warns when the VAT's side holds an account of class 1 or 2 and the other side one of
        // class 3 or 4, for example VAT in credit, credit class 1, debit class 3.
        if (m.vatInCredit && (m.creditClass == 1 || m.creditClass == 2) && (m.debitClass == 3 || m.debitClass == 4))
            m.vatErrors[3] = 1;
        if (!m.vatInCredit && (m.debitClass == 1 || m.debitClass == 2) && (m.creditClass == 3 || m.creditClass == 4))
            m.vatErrors[2] = 1;
    }
    // Both accounts exist but neither is kept in the row's foreign currency: a warning, not an
    // error.
    if (cur && m.debitRow >= 0 && m.creditRow >= 0 && m.currency.HasText() &&  // 10
        m.currency != m_datiBase.DivisaBase && !m.currencyErrors[3]) {
        const bool debitUses = m.debitAccount.HasText() && m.debitCurrency == m.currency;
        const bool creditUses = m.creditAccount.HasText() && m.creditCurrency == m.currency;
        if (!debitUses && !creditUses) m.currencyErrors[4] = 1;
    }

    // 11: outcome of the blocks.
    if (m.debitRow >= 0) {
        // Only errors 0 to 2 block a side. The higher indexes are warnings and leave it ok, so its
        // amount still counts in the difference.
        m.debitError = (m.debitErrors[0] || m.debitErrors[1] || m.debitErrors[2]) ? 1 : 0;
        m.debitOk = !m.debitError;
    }
    if (m.creditRow >= 0) {
        m.creditError = (m.creditErrors[0] || m.creditErrors[1] || m.creditErrors[2]) ? 1 : 0;
        m.creditOk = !m.creditError;
    }
    if (m.debitOk && m.creditOk) {
        // Class 0 on one side only is a warning, set on the side that has it; class 0 on both
        // sides passes.
        if (m.debitClass == 0 && m.creditClass != 0) m.debitErrors[4] = 1;
        if (m.creditClass == 0 && m.debitClass != 0) m.creditErrors[3] = 1;
    }
    // Only the VAT account decides this. An unknown code or a differing rate raises the level but
    // leaves the VAT in the difference.
    if (vat && m.vatAccountRow >= 0) {
        m.vatError = (m.vatErrors[0] || m.vatErrors[1]) ? 1 : 0;
        m.vatOk = !m.vatError;
    }
    for (TipoMovDoppia::CentroCosto& cc : m.costCentres) {
        if (cc.row < 0) continue;
        cc.error = cc.notInCurrency;
        cc.ok = !cc.notInCurrency;
    }
    if (m.vatOk && (m.vatAccount == m.debitAccount || m.vatAccount == m.creditAccount)) m.vatErrors[4] = 1;

    // 12: dates, compared as texts of eight digits.
    if (m.date.HasText()) {
        // The first and last day of the period are inside it, and a blank bound is not checked.
        // Either finding is only a warning.
        if (m_datiBase.DataInizio.HasText() && DateOrder(m_datiBase.DataInizio, m.date) > 0) m.dateErrors[0] = 1;
        if (m_datiBase.DataFine.HasText() && DateOrder(m_datiBase.DataFine, m.date) < 0) m.dateErrors[1] = 1;
    }
    // Lock number and content are passed as callables, so they are worked out only if
    // UnregisteredBy asks for them.
    const Unregistered left = UnregisteredBy(
        m_datiBase, m.date, [&fields] { return fields.FieldText(kFieldLockNum).HasText(); },
        [&m] { return m.HasContent(); });
    if (left == Unregistered::WithinLock) m.dateErrors[3] = 1;
    if (left == Unregistered::NoDate) m.dateErrors[2] = 1;

    // Without any ok part, or with a balance of zero, postingDifference is left as it was.
    // Otherwise it is debit minus credit with VAT on its side: debit 100.00 against credit 122.00
    // and no VAT gives -22.00.
    if ((m.debitOk || m.vatOk || m.creditOk) && !PostingsBalance(m, format)) {  // 13
        CStringA difference;
        if (m.debitOk) AddAmount(difference, m.debitAmount, kCalcAdd, format);
        if (m.creditOk) AddAmount(difference, m.creditAmount, kCalcSubtract, format);
        if (m.vatOk) AddAmount(difference, m.vatAmount, m.vatInCredit ? kCalcSubtract : kCalcAdd, format);
        m.postingDifference = difference;
    }

    // 14: level.
    const bool warning = m.currencyErrors[4] || m.currencyErrors[9] || m.currencyErrors[10] ||
                         m.debitErrors[3] || m.debitErrors[4] || m.creditErrors[3] || m.creditErrors[4] ||
                         m.vatErrors[2] || m.vatErrors[3] || m.vatErrors[4] || m.dateErrors[0] || m.dateErrors[1];
    bool error = m.currencyErrors[0] || m.currencyErrors[1] || m.currencyErrors[2] || m.currencyErrors[3] ||
                 m.currencyErrors[7] || m.currencyErrors[8] || m.debitErrors[0] || m.debitErrors[1] ||
                 m.debitErrors[2] || m.creditErrors[0] || m.creditErrors[1] || m.creditErrors[2] ||
                 m.vatCodeNotFound || m.vatRateDiffers || m.vatErrors[0] || m.vatErrors[1];
    for (const TipoMovDoppia::CentroCosto& cc : m.costCentres) error = error || cc.notFound || cc.notInCurrency;
    // The order matters: an error overrides a warning, and a row within the lock or without a date
    // ends at level 2 and not registered whatever else was found.
    if (warning) m.level = 1;
    if (error) m.level = 2;
    if (m.dateErrors[2] || m.dateErrors[3]) {
        m.level = 2;
        m.notRegistered = 1;
    }
    return true;
}

namespace {

// Every finding of a checked transaction that the message list is told of, in the order it is
// told: say(set, message id, item or null).
template <class Say>
void ForEachFinding(const TipoMovDoppia& m, Say&& say) {
    // Flags that are not set are passed on too, so say must test its first argument. HasFindings
    // and ReportTransactionErrors both walk this list, which keeps them in agreement; a new flag
    // has to be added here to be seen by either.
    say(m.dateErrors[2], 5263, nullptr);
    say(m.dateErrors[3], 5262, nullptr);
    say(m.currencyErrors[2], 5277, nullptr);
    say(m.currencyErrors[0], 5275, nullptr);
    say(m.currencyErrors[1], 5276, nullptr);
    say(m.currencyErrors[3], 5278, &m.currency);
    say(m.currencyErrors[7], 5282, nullptr);
    say(m.currencyErrors[8], 5283, nullptr);
    say(m.currencyErrors[4], 5279, &m.currency);
    say(m.debitErrors[0], 9525, &m.debitAccount);
    say(m.debitErrors[1], 9526, &m.debitAccount);
    say(m.debitErrors[2], 9527, &m.debitAccount);
    say(m.debitErrors[3], 9528, nullptr);
    say(m.creditErrors[0], 9530, &m.creditAccount);
    say(m.creditErrors[1], 9531, &m.creditAccount);
    say(m.creditErrors[2], 9532, &m.creditAccount);
    say(m.creditErrors[4], 9533, nullptr);
    say(m.vatCodeNotFound, 5250, &m.vatCode);
    say(m.vatRateDiffers, 5264, &m.vatCode);
    say(m.vatErrors[0], 5255, &m.vatAccount);
    say(m.vatErrors[1], 9538, &m.vatAccount);
    // Indexed like m.costCentres: third, 1, 2.
    const int notInCurrency[3] = {9546, 9543, 9545};
    const int notFound[3] = {5256, 5257, 5258};
    for (int i = 0; i < 3; ++i) {
        const TipoMovDoppia::CentroCosto& cc = m.costCentres[i];
        say(cc.notInCurrency, notInCurrency[i], &cc.code);
        say(cc.notFound, notFound[i], &cc.code);
    }
    say(m.vatErrors[2], 9539, nullptr);
    say(m.vatErrors[3], 9540, nullptr);
    say(m.vatErrors[4], 9541, nullptr);
    say(m.dateErrors[0], 5259, &m.date);
    say(m.dateErrors[1], 5260, &m.date);
}

}  // namespace

// Not the same as a level above 0: currencyErrors[10], for one, raises the level but is not among
// the findings walked here.
bool TipoMovDoppia::HasFindings() const {
    bool any = false;
    ForEachFinding(*this, [&](u8 on, int, const CStringA*) { any = any || on != 0; });
    return any;
}

bool ContDoppiaBase::ReportTransactionErrors(KDTabDati* transactions, TipoMovDoppia* record) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr || record == nullptr) return true;
    // Every message of this record points to its row, with -1 as the second coordinate.
    const Posizione at(record->row, -1);
    ForEachFinding(*record, [&](u8 on, int message, const CStringA* item) {
        if (!on) return;
        // The item is the text the finding is about, such as an account code; it points into the
        // record, which must stay alive during the call.
        if (item != nullptr)
            messages->ShowItemMessageAt(transactions, *item, message, at);
        else
            messages->ShowMessageAt(transactions, message, at);
    });
    return true;
}
