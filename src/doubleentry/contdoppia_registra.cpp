// VAT and posting amounts of a transaction, and posting a decoded transaction to its accounts.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/modificheriga.h"
#include "base/msgmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/tiporiga.h"

// Works out how a transaction's amount and its VAT fall on the debit and credit sides, and adds
// decoded transactions to the account rows or takes them out again. The split writes its two
// posting fields through a ModificheRiga, applied here before any message about the VAT. The
// posting methods test the record's flags and meet in PostToAccount, where after chooses between
// adding and subtracting. A changed row must therefore be posted with its old record and after
// false, then with its new record and after true.
bool ContDoppiaBase::ComputeTransactionVat(TipoRiga* row, int rowIndex) {
    if (row == nullptr) return true;
    ModificheRiga edit(*row);
    const bool withinAmount = ComputeTransactionVat(edit, KeptTables());
    edit.Apply();
    if (!withinAmount)
        if (MsgMgr* messages = GetMsgMgr(); messages != nullptr)
            messages->ShowMessageAt(m_registrazioni, 5151, Posizione(rowIndex, -1));
    return true;
}

// Both postings start as the full amount and are written even when ComputeRowVat fails. False
// comes back only for kVatAboveAmount; the caller hears of no other error.
bool ContDoppiaBase::ComputeTransactionVat(ModificheRiga& row, const TabelleControllo* tables) {
    const DecimalFormat format = GetAmountFormat();
    CStringA amount;
    AddAmount(amount, row.FieldText(mov::Amount), kCalcAdd, format);
    CStringA debit = amount, credit = amount;
    int error = 0;
    bool withinAmount = true;
    const CodiciIvaLetti* codes = tables != nullptr ? tables->VatCodes() : nullptr;
    if (ComputeRowVat(m_codiciIva, row, amount, format, error, codes)) {
        CStringA vat = row.FieldText(kFieldVatAmount);
        CStringA posted = row.FieldText(kFieldVatPosted);
        // The sign of the posted VAT picks its side, a minus meaning credit; it is taken off so
        // that the sums below work with magnitudes.
        const bool inCredit = TakeMinusSign(posted, 0);
        TakeMinusSign(vat, 0);
        CStringA& vatSide = inCredit ? credit : debit;
        CStringA& otherSide = inCredit ? debit : credit;
        if (row.FieldText(kFieldVatIsNetCopy).HasText()) {
            if (row.FieldText(kFieldVatPercExempt).HasText()) {
                // Amount 100, VAT 22 and posted 11 give a gross of 122: the other side gets 122
                // and the VAT side 122 - 11 = 111.
                CStringA gross = amount;
                AddAmount(gross, vat, kCalcAdd, format);
                otherSide = gross;
                vatSide = gross;
                AddAmount(vatSide, posted, kCalcSubtract, format);
            } else {
                AddAmount(otherSide, posted, kCalcAdd, format);
            }
        } else {
            // The amount already holds the VAT: 122 with 22 posted in debit gives a debit of 100
            // and a credit of 122.
            AddAmount(vatSide, posted, kCalcSubtract, format);
        }
    } else if (error == kVatAboveAmount) {
        withinAmount = false;
    }
    row.SetFieldText(mov::DebitPosting, debit);
    row.SetFieldText(mov::CreditPosting, credit);
    return withinAmount;
}

// A debit raises the balance and a credit lowers it: posting 100 in credit adds 100 to Credit and
// takes 100 from Balance, and after false undoes both. A negative row posts nothing.
void ContDoppiaBase::PostToAccount(int row, bool after, bool credit, const CStringA& amount,
                                   const CStringA& currencyAmount, bool mainAccount) {
    if (m_conti == nullptr || row < 0) return;
    const DecimalFormat format = GetAmountFormat();
    const int add = after ? kCalcAdd : kCalcSubtract;
    const int take = after ? kCalcSubtract : kCalcAdd;
    // The row was found when the transaction was checked, so only the kind can refuse a sum,
    // and it reports its refusal itself; the other amounts still go in.
    if (amount.HasText()) {
        (void)m_conti->CalcCell(row, credit ? conto::Credit : conto::Debit, amount, format, add);
        (void)m_conti->CalcCell(row, conto::Balance, amount, format, credit ? take : add);
        // Debit 100 plus VAT 22 less credit 122 leaves this sum at zero. Cost centres would count
        // the same amount again, so they stay out of it.
        if (mainAccount) AddAmount(m_datiBase.DifferenzaDareAvere, amount, credit ? take : add, format);
    }
    if (m_datiBase.conDivise && currencyAmount.HasText())
        (void)m_conti->CalcCell(row, conto::CurrencyBalance, currencyAmount,
                                m_datiBase.formatoDivise, credit ? take : add);
}

bool ContDoppiaBase::PostDebit(TipoMovDoppia* record, bool after) {
    if (record == nullptr || !record->debitOk) return true;
    if (!record->debitAmount.HasText() && !record->debitCurrencyAmount.HasText()) return true;
    PostToAccount(record->debitRow, after, false, record->debitAmount, record->debitCurrencyAmount, true);
    return true;
}

bool ContDoppiaBase::PostCredit(TipoMovDoppia* record, bool after) {
    if (record == nullptr || !record->creditOk) return true;
    if (!record->creditAmount.HasText() && !record->creditCurrencyAmount.HasText()) return true;
    PostToAccount(record->creditRow, after, true, record->creditAmount, record->creditCurrencyAmount, true);
    return true;
}

bool ContDoppiaBase::PostVat(TipoMovDoppia* record, bool after) {
    if (record == nullptr || !record->vatOk || !record->vatAmount.HasText()) return true;
    // The VAT amount serves as the currency amount too, so with currencies on the account's
    // currency balance moves by the same figure.
    PostToAccount(record->vatAccountRow, after, record->vatInCredit != 0, record->vatAmount,
                  record->vatAmount, true);
    return true;
}

bool ContDoppiaBase::PostCostCentre(bool after, bool isCredit, int row, const CStringA& amount,
                                    const CStringA& currencyAmount) {
    PostToAccount(row, after, isCredit, amount, currencyAmount, false);
    return true;
}

namespace {
bool PostCentre(ContDoppiaBase& kind, TipoMovDoppia* record, int which, bool after) {
    if (record == nullptr) return true;
    // Centres take the transaction's full amount, not the debit or credit posting. Without it
    // nothing is posted, even if the centre has a currency amount.
    const TipoMovDoppia::CentroCosto& cc = record->costCentres[which];
    if (!cc.ok || !record->amount.HasText()) return true;
    return kind.PostCostCentre(after, cc.isCredit != 0, cc.row, record->amount, cc.amountInCurrency);
}
}  // namespace

bool ContDoppiaBase::PostCostCentreThird(TipoMovDoppia* record, bool after) {
    return PostCentre(*this, record, TipoMovDoppia::CcThird, after);
}
bool ContDoppiaBase::PostCostCentre1(TipoMovDoppia* record, bool after) {
    return PostCentre(*this, record, TipoMovDoppia::Cc1, after);
}
bool ContDoppiaBase::PostCostCentre2(TipoMovDoppia* record, bool after) {
    return PostCentre(*this, record, TipoMovDoppia::Cc2, after);
}
