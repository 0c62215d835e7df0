// One transaction row as it changes: its derived values recomputed, its checks and mark, and
// its amounts taken out of the running totals before the write and put back after it.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
#include "accounting/exchangerates.h"
#include "base/contcampo.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "cashbook/cassatext.h"
#include "cashbook/contcassabase.h"
#include "cashbook/tipomovcassa.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/tiporiga.h"

#include <initializer_list>

using namespace cassa;

namespace {

constexpr int kAdd = kCalcAdd;
constexpr int kSubtract = kCalcSubtract;
constexpr int kMsgVatAboveAmount = 5151;

// Decides which edits TransactionRowChanged acts on. The same test runs in the call before the
// write and in the one after it, so amounts taken out for a column are also put back for it. A
// column that feeds a running total has to be listed here, or its edit would leave the totals
// stale. Column -1 stands for a write of the whole row.
bool IsProcessedColumn(int column) {
    switch (column) {
        case -1:
        case kFieldTransDate:
        case kTrCc1:
        case kTrCc2:
        case kTrCcThird:
        case kFieldVatCode:
        case kFieldVatPercCc:
        case kFieldVatPercExempt:
        case kTrCategory:
        case kTrIncrease:
        case kTrDecrease:
        case kTrCurrency2Amt: return true;  // a typed second-currency amount is judged at once
        default: return false;
    }
}

// The rate row of the second currency: MULT and RATE of the exchange-rate layout.
TipoRiga Currency2Rate(const DatiBaseConta& base) {
    TipoRiga rate;
    rate.SetFieldText(kFieldRateMult, base.Divisa2_Molt);
    rate.SetFieldText(kFieldRate, base.Divisa2_Cambio);
    return rate;
}

void NotifyCells(KDTabDati* table, int row, std::initializer_list<int> fields) {
    KelDataViewMgr* views = GetDataViewMgr();
    if (views == nullptr) return;
    for (int field : fields) views->NotifyViews(table, HintCellChanged, row, field);
}

}  // namespace

// ---- second currency ----

bool ContCassaBase::ConvertCurrency2ToBasic(const CStringA& amount, CStringA& out) const {
    // Cleared before the conversion reads its input, so amount and out must be two different
    // strings; the same holds for ConvertBasicToCurrency2.
    out.Clear();
    return ConvertToBasicCurrency(GetAmountFormat(), Currency2Rate(m_datiBase), amount, out);
}

bool ContCassaBase::ConvertBasicToCurrency2(const CStringA& amount, CStringA& out) const {
    out.Clear();
    ConvertFromBasicCurrency(m_datiBase.formatoDivisa2, Currency2Rate(m_datiBase), out, amount);
    return true;
}

// Subtracts in the basic currency and converts the single result, so the sign carries over: 0 less
// 50 is converted as -50.
CStringA ContCassaBase::Currency2OfDifference(const CStringA& a, const CStringA& b) const {
    CStringA difference, out;
    difference.SetNumber(a.ToLongDouble() - b.ToLongDouble(), GetAmountFormat(), false);
    ConvertBasicToCurrency2(difference, out);
    return out;
}

// ---- derived values of a row ----

bool ContCassaBase::ComputeCurrency2Amount(TipoRiga& row, int) {
    // This replaces an amount typed by hand, which is why TransactionRowChanged calls it only when
    // the increase or decrease cell itself was edited.
    row.SetFieldText(kTrCurrency2Amt,
                     Currency2OfDifference(row.FieldText(kTrIncrease), row.FieldText(kTrDecrease)));
    return true;
}

// Works the row out against the book's own VAT codes and speaks up for one error only, VAT above
// the amount. The result is true even then, so the edit goes on.
bool ContCassaBase::ComputeTransactionVat(TipoRiga& row, int rowIndex) {
    int error = 0;
    if (!WorkOutTransaction(row, m_codiciIva, error) && error == kVatAboveAmount)
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowMessageAt(m_registrazioni, kMsgVatAboveAmount, Posizione(rowIndex, -1));
    return true;
}

// These two columns depend on the rows above, so RecalculateRunningBalances fills them in table
// order; a change to one row cannot settle them alone.
bool ContCassaBase::IsRunningFigure(int field) const {
    return field == kTrBalance || field == kTrCurrency2Balance;
}

// Takes the rows and the VAT codes from the caller, so it can work on a list other than the book's
// own table. It touches neither totals nor messages.
void ContCassaBase::WorkOutTransactions(RigaList& rows, KDTabDati* vatCodes) {
    ForEachRowOf(rows, [&](TipoRiga& row, int) {
        // As the recheck will leave it.
        if (KeepsWorkedOutCells(row)) return;
        // Each row's error is dropped here; ComputeTransactionVat is the path that reports it.
        int error = 0;
        WorkOutTransaction(row, vatCodes, error);
    });
}

// Turns the increase and decrease cells into one signed amount, then derives gross and net from it
// and stores both in the row. Net is what the category receives, gross is what moves the cash, and
// posted VAT is the gap between them.
bool ContCassaBase::WorkOutTransaction(TipoRiga& row, KDTabDati* vatCodes, int& error) const {
    const DecimalFormat format = GetAmountFormat();
    const CStringA income = row.FieldText(kTrIncrease);
    const CStringA expense = row.FieldText(kTrDecrease);
    CStringA a;  // signed: income positive; empty when the row has neither
    if (income.HasText() || expense.HasText())
        a.SetNumber(income.ToLongDouble() - expense.ToLongDouble(), format, false);

    error = 0;
    bool vatDone = false;
    // With VAT switched off, or when none could be worked out, gross and net both stay equal to
    // the signed amount.
    if (m_datiBase.conIva) vatDone = ComputeRowVat(vatCodes, row, a, format, error);
    CStringA gross = a, net = a;
    if (vatDone) {
        CStringA vat = row.FieldText(kFieldVatAmount);
        CStringA posted = row.FieldText(kFieldVatPosted);
        const bool netAmounts = row.FieldText(kTrVatIsNet).HasText();
        const bool exempt = row.FieldText(kFieldVatPercExempt).HasText();
        // The sign is dropped here because the direction is chosen below from the sign of the
        // amount. An expense of -119 with posted VAT -19 becomes 19, which is added back to give a
        // net of -100.
        if (posted.ToLongDouble() < 0) {
            posted.MakePositive();
            vat.MakePositive();
        }
        const bool positive = a.ToLongDouble() >= 0;
        // The typed amount already contains the VAT: 119 with 19 posted gives gross 119 and net
        // 100.
        if (!netAmounts) {
            gross = a;
            net = a;
            AddAmount(net, posted, positive ? kSubtract : kAdd, format);
        } else if (!exempt) {
            // The typed amount is net: 100 with 19 posted gives net 100 and gross 119.
            net = a;
            gross = a;
            AddAmount(gross, posted, positive ? kAdd : kSubtract, format);
        } else {
            // Net amount with an exempt percentage: the full VAT goes into gross, but only the
            // posted part comes out again, so the rest stays in net. For -100 with VAT 19 and 9.50
            // posted, gross is -119 and net is -109.50.
            gross = a;
            AddAmount(gross, vat, positive ? kAdd : kSubtract, format);
            net = gross;
            AddAmount(net, posted, positive ? kSubtract : kAdd, format);
        }
    }
    row.SetFieldText(kTrGross, gross);
    row.SetFieldText(kTrNet, net);
    if (m_datiBase.conDivise) {
        CStringA gross2, net2;
        ConvertBasicToCurrency2(gross, gross2);
        ConvertBasicToCurrency2(net, net2);
        row.SetFieldText(kTrGross2, gross2);
        row.SetFieldText(kTrNet2, net2);
    }
    return vatDone;
}

// ---- the row ----

void ContCassaBase::TransactionRowChanged(bool after, int row, int column) {
    // Runs twice per edit: with after false on the old row, to take its amounts out, and with
    // after true on the new one, to put them in.
    if (!IsProcessedColumn(column) || m_registrazioni == nullptr) return;
    TipoRiga r;
    if (!m_registrazioni->GetRow(row, r)) return;

    // Must be asked before ClearRowLock changes the copy, so that the answer rests on the row as
    // it was stored.
    const bool recompute = after && !KeepsWorkedOutCells(r);
    const bool lockCleared = after && ClearRowLock(r);
    bool currency2 = false, described = false, markChanged = false;
    if (recompute) {
        if (m_datiBase.conDivise && (column == kTrIncrease || column == kTrDecrease)) {
            ComputeCurrency2Amount(r, row);
            currency2 = true;
        }
        // Has to come before ReadTransaction, so that the posting below uses the recomputed row.
        ComputeTransactionVat(r, row);
    }

    TipoMovCassa m(row);
    ReadTransaction(r, m);
    if (after) {
        ReportTransactionErrors(m);
        if (r.GetStatus() != m.status) markChanged = r.SetMark(m.status);
        if (m.notRegistered) r.SetFieldText(kTrNotRegistered, CStringA("1"));
        else r.RemoveField(kTrNotRegistered);
        if (recompute) {
            described = CopyAccountDescription(m_conti, m.category.row, r, kTrCategoryDes);
            // The call stands to the left of || so that the copy is made even when an earlier
            // description has already changed.
            described = CopyAccountDescription(m_conti, m.vatAccount.row, r, kFieldVatAccountDes) || described;
            described = CopyAccountDescription(m_conti, m.costCentres[TipoMovCassa::CcThird].row, r,
                                               kFieldCcThirdDes) || described;
        }
    }

    // r is a copy, so the changes reach the table only here. All four flags need after to be true,
    // so the call before the write never stores anything.
    if (markChanged || recompute || described || lockCleared) {
        (void)m_registrazioni->SetRow(row, r);  // the row exists: GetRow has just read it
        // A changed mark refreshes the whole row, which makes the notices for single cells
        // unnecessary.
        if (markChanged) {
            if (KelDataViewMgr* views = GetDataViewMgr())
                views->NotifyViews(m_registrazioni, HintRowsChanged, row, 0);
        } else {
            if (lockCleared)
                NotifyCells(m_registrazioni, row, {kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr, kFieldLockCrcLine});
            if (recompute)
                NotifyCells(m_registrazioni, row, {kFieldVatTaxable, kFieldVatAccount, kFieldVatRate,
                                                   kFieldVatAmount, kFieldVatPosted});
            if (currency2) NotifyCells(m_registrazioni, row, {kTrCurrency2Amt});
            if (described) NotifyCells(m_registrazioni, row, {kTrCategoryDes, kFieldVatAccountDes});
        }
    }

    // Judged separately on the old and the new row, so setting or removing the flag takes the
    // amounts out or puts them in exactly once.
    if (m.notRegistered) return;
    UpdateCashTotals(m, after);
    UpdateCategoryTotals(m, after);
    for (int which : {TipoMovCassa::CcThird, TipoMovCassa::Cc1, TipoMovCassa::Cc2})
        UpdateCostCentreTotals(m, which, after);
    if (m_datiBase.conIva) UpdateVatAccountTotals(m, after);
}

// ---- running totals ----

void ContCassaBase::PostToCategory(int row, bool increase, const CStringA& amount, bool add) {
    // Posts to the increase or decrease column and moves the balance with it: a decrease of 50
    // adds 50 to its column and takes 50 off the balance. With add false both steps are reversed.
    if (m_conti == nullptr || row < 0 || !amount.HasText()) return;
    const DecimalFormat format = GetAmountFormat();
    const int op = add ? kAdd : kSubtract;
    const int reverse = add ? kSubtract : kAdd;
    // A write the change guard refuses is reported by the guard when it unwinds.
    [[maybe_unused]] const bool side =
        m_conti->CalcCell(row, increase ? kCatIncrease : kCatDecrease, amount, format, op);
    [[maybe_unused]] const bool balance =
        m_conti->CalcCell(row, kCatBalance, amount, format, increase ? op : reverse);
}

// DifferenzaMovimenti gains the gross here, and the category and VAT postings take it away again.
// An expense with gross -119, net -100 and VAT 19 gives -119 + 100 + 19 = 0. A row with neither
// account found stays out of the difference but still moves SaldoConto.
void ContCassaBase::UpdateCashTotals(const TipoMovCassa& m, bool add) {
    const DecimalFormat format = GetAmountFormat();
    const int op = add ? kAdd : kSubtract;
    if (m.category.found || m.vatAccount.found) AddAmount(m_datiBase.DifferenzaMovimenti, m.gross, op, format);
    AddAmount(m_datiBase.SaldoConto, m.gross, op, format);
}

bool ContCassaBase::UpdateCategoryTotals(const TipoMovCassa& m, bool add) {
    if (!m.category.found) return false;
    if (!m.net.HasText()) return true;
    AddAmount(m_datiBase.DifferenzaMovimenti, m.net, add ? kSubtract : kAdd, GetAmountFormat());
    // The sign of the net picks the column and the amount goes in without it: -100 is posted as a
    // decrease of 100.
    PostToCategory(m.category.row, m.net.ToLongDouble() > 0, Absolute(m.net), add);
    return true;
}

bool ContCassaBase::UpdateVatAccountTotals(const TipoMovCassa& m, bool add) {
    if (!m.vatAccount.found) return false;
    if (!m.vatPosted.HasText()) return true;
    // VAT due raises its account and lowers the difference; otherwise both go the other way.
    const bool due = m.vatAccount.negative != 0;
    const int op = add ? kAdd : kSubtract;
    const int reverse = add ? kSubtract : kAdd;
    AddAmount(m_datiBase.DifferenzaMovimenti, m.vatPosted, due ? reverse : op, GetAmountFormat());
    PostToCategory(m.vatAccount.row, due, m.vatPosted, add);
    return true;
}

// Posts the gross, not the net, and leaves DifferenzaMovimenti alone, so cost centres have no part
// in whether the transactions balance.
bool ContCassaBase::UpdateCostCentreTotals(const TipoMovCassa& m, int which, bool add) {
    const TipoMovCassa::Voce& cc = m.costCentres[which];
    if (!cc.found) return false;
    if (!m.net.HasText()) return true;
    // The direction is the one typed in the cell, whatever the sign of the amount.
    PostToCategory(cc.row, cc.negative == 0, Absolute(m.gross), add);
    return true;
}
