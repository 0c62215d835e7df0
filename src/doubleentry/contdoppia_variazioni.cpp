// The currency cells of a transaction, completed from its currency amount and the rate table,
// and the exchange-rate profit and loss of the foreign-currency accounts booked as new
// transactions.
#include "accounting/accountingcolumns.h"
#include "accounting/exchangerates.h"
#include "accounting/inputdate.h"
#include "accounting/tableids.h"
#include "base/datetime.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "base/waittool.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <cstring>
#include <memory>

namespace {

// The currency amount is not among the cells written: it is what the others are worked out from.
// The four go in together so that rate, multiplier and amount belong to the same currency; an
// empty argument clears its cell.
void WriteCurrencyCells(TipoRiga& row, const CStringA& currency, const CStringA& rate,
                        const CStringA& multiplier, const CStringA& amount) {
    row.SetFieldText(mov::ChangeCurrency, currency);
    row.SetFieldText(mov::ChangeRate, rate);
    row.SetFieldText(mov::ChangeMult, multiplier);
    row.SetFieldText(mov::Amount, amount);
}

// The transaction's currency, or else that of its debit account, or else (still none or the
// basic one) that of its credit account.
CStringA CurrencyOf(const TipoRiga& row, const TipoMovDoppia& decoded, const CStringA& basic) {
    CStringA currency = row.FieldText(mov::ChangeCurrency);
    if (!currency.HasText() && decoded.debitRow >= 0) currency = decoded.debitCurrency;
    // A basic currency found so far is not final, whether it was typed in the row or came from the
    // debit account: a credit account with a currency of its own replaces it. With CHF as the
    // basic currency, a row in CHF credited to a EUR account counts as EUR. The result is empty
    // when none of the three has a currency.
    if ((!currency.HasText() || currency == basic) && decoded.creditRow >= 0 &&
        decoded.creditCurrency.HasText())
        currency = decoded.creditCurrency;
    return currency;
}

}  // namespace

// Decodes the row afresh, since the completion needs the accounts' currencies as well as the row's
// own cells. A caller that already holds a decoded row can call CompleteTransactionCurrency
// directly.
bool ContDoppiaBase::RefreshTransactionCurrency(TipoRiga* row, int rowIndex) {
    if (row == nullptr) return true;
    TipoMovDoppia decoded(rowIndex);
    ReadTransaction(row, &decoded);
    return CompleteTransactionCurrency(row, &decoded);
}

// The amount in basic currency is always rebuilt from the currency amount here, overwriting what
// the cell held; the variant for imported rows keeps a given amount instead. The result is true on
// every path, even when no rate is found, so it can't serve as a success test.
bool ContDoppiaBase::CompleteTransactionCurrency(TipoRiga* row, TipoMovDoppia* decoded) {
    if (row == nullptr || decoded == nullptr) return true;
    const CStringA currencyAmount = row->FieldText(mov::CurrencyAmt);
    const CStringA currency = CurrencyOf(*row, *decoded, m_datiBase.DivisaBase);
    CStringA rate = row->FieldText(mov::ChangeRate);
    if (!currency.HasText()) return true;
    // In the basic currency both amounts are the same figure: the currency amount is only rounded,
    // the rate is 1 and any leftover multiplier is cleared.
    if (currency == m_datiBase.DivisaBase) {
        CStringA amount;
        RoundBasicAmount(decoded->currencyAmount, amount);
        WriteCurrencyCells(*row, currency, "1", CStringA(), amount);
        return true;
    }
    TipoRiga rateRow;
    if (!LookupExchangeRate(currency, &rateRow)) {
        // The currency the row is in, so that its check says the rate is missing rather than
        // leave the row looking complete.
        row->SetFieldText(mov::ChangeCurrency, currency);
        return true;
    }
    // This has to come before the conversion, so that the amount and the rate cell both follow the
    // typed rate. The multiplier still comes from the rate table.
    if (rate.HasText()) rateRow.SetFieldText(kFieldRate, rate);  // a rate typed by the user wins
    CStringA amount;
    ConvertToBasicAmount(&rateRow, currencyAmount, amount);
    WriteCurrencyCells(*row, currency, rateRow.FieldText(kFieldRate), rateRow.FieldText(kFieldRateMult),
                       amount);
    return true;
}

// Fills in only what the import left out. An amount that came with the row is never recalculated,
// and a missing rate is derived from the two amounts if possible, otherwise taken from the rate
// table.
bool ContDoppiaBase::CompleteImportedTransactionCurrency(TipoRiga* row, TipoMovDoppia* decoded) {
    if (row == nullptr || decoded == nullptr) return true;
    const CStringA currencyAmount = row->FieldText(mov::CurrencyAmt);
    CStringA amount = row->FieldText(mov::Amount);
    const CStringA currency = CurrencyOf(*row, *decoded, m_datiBase.DivisaBase);
    CStringA rate = row->FieldText(mov::ChangeRate);
    CStringA multiplier;
    TipoRiga rateRow;
    if (currency.HasText() && currency == m_datiBase.DivisaBase) {
        // Cleared would leave the row without the rate its check asks for: "1" it is.
        rate = "1";
        if (!amount.HasText()) amount = decoded->currencyAmount;
    } else if (currency.HasText() && LookupExchangeRate(currency, &rateRow)) {
        multiplier = rateRow.FieldText(kFieldRateMult);
        if (rate.HasText()) {
            rateRow.SetFieldText(kFieldRate, rate);
            rateRow.RemoveField(
                kFieldThirdCurrency);  // the given rate is direct, not through the euro
            if (!amount.HasText()) ConvertToBasicAmount(&rateRow, currencyAmount, amount);
            rate = rateRow.FieldText(kFieldRate);
        } else if (amount.HasText()) {
            // Both amounts are known but not the rate, so the rate is the one that links them; the
            // table's rate could give a different amount from the imported one.
            ComputeRate(decoded->multiplier, &rate, decoded->currencyAmount, amount);
        } else {
            rate = rateRow.FieldText(kFieldRate);
            ConvertToBasicAmount(&rateRow, currencyAmount, amount);
        }
    }
    // Reached also when there is no currency or no rate was found: rate and amount then go back as
    // they were, while the multiplier is cleared.
    WriteCurrencyCells(*row, currency, rate, multiplier, amount);
    return true;
}

// An empty date is asked for and handed back through the parameter; a given one is used without
// asking. False means only that the date input did not succeed: having nothing to book also
// returns true.
bool ContDoppiaBase::CreateExchangeVariationTransactions(CStringA& date) {
    if (!m_datiBase.conDivise) return true;
    if (!date.HasText()) {
        date = Today();
        // The texts are compared as strings, which gives date order only with the year first: a
        // period ending 20241231 sorts before 20250110, so the period's end is proposed instead of
        // today.
        if (m_datiBase.DataFine.HasText() &&
            std::strcmp(m_datiBase.DataFine.CStr(), date.CStr()) < 0)
            date = m_datiBase.DataFine;
        if (!InputDate(nullptr, 3136, date)) return false;
    }
    RigaList rows;
    BuildExchangeVariationRows(date, rows);
    if (rows.RowCount() == 0 || m_registrazioni == nullptr) return true;
    const int first = m_registrazioni->RowCount();
    // Both values must be read before the rows are appended: the index marks where the new rows
    // begin, and the mark records the table's state for the undo step.
    const u64 rowsBefore = m_registrazioni->GetRows().GetChangeMark();
    m_registrazioni->GetRows().AppendRows(rows);
    for (int i = first; i < m_registrazioni->RowCount(); ++i) NotifyRowChanged(kIdTransactions, i);
    m_registrazioni->SetModified(true);
    StoriaUndo* history = GetCartella() != nullptr ? GetCartella()->GetUndoHistory() : nullptr;
    if (history != nullptr && history->GetMaxLevels() > 0) {
        // The last argument is the distance from the first new row to the last, not their number:
        // with 40 rows before and 3 added, 43 - 40 - 1 gives 2.
        auto step =
            std::make_unique<OperazioneUndo>(OperazioneUndo::RemoveRows, m_registrazioni, first,
                                             m_registrazioni->RowCount() - first - 1);
        step->SetDocument(GetCartella());
        step->SetName(5230);
        step->SetRowsBefore(rowsBefore);
        history->Push(std::move(step));
    }
    if (KelDataViewMgr* views = GetDataViewMgr())
        views->NotifyViews(m_registrazioni, HintRowsInserted, first, 0);
    return true;
}

// Only fills the list, which is emptied first even if there are no accounts; booking the rows is
// left to the caller. The row count, not the result, tells whether there is anything to book.
bool ContDoppiaBase::BuildExchangeVariationRows(const CStringA& date, RigaList& out) {
    out.RemoveAll();
    if (m_conti == nullptr) return true;
    if (m_cambi != nullptr) m_cambi->UpdateKeyIndex(true);
    WaitToolAccess progress(m_conti->RowCount());
    // One row is reused for all accounts. Date and currency stay the same, so every other field
    // must be set on each pass, in both branches below, or the previous account's value would
    // carry over.
    TipoRiga variation;
    variation.SetFieldText(mov::Date, date);
    variation.SetFieldText(mov::ChangeCurrency, m_datiBase.DivisaBase);
    const DecimalFormat format = GetAmountFormat();
    for (int i = 0; i < m_conti->RowCount(); ++i) {
        if (WaitTool* tool = GetWaitTool()) tool->Step(1);
        TipoRiga row;
        m_conti->GetRow(i, row);
        TipoContiDoppia account(i);
        ReadAccount(m_conti, &row, &account);
        if (!account.account.HasText() || !account.HasValidClass() ||
            !account.exchangeDifference.HasText())
            continue;
        // The sign picks the sides and the amount is booked positive. A difference of 120 debits
        // the exchange loss account and credits the account with 120; one of -80 debits the
        // account and credits the exchange profit account with 80.
        long double d = account.exchangeDifference.ToLongDouble();
        int textId = 9458;  // a loss
        if (d > 0) {
            variation.SetFieldText(mov::AcctDebit, m_datiBase.ContoPerditeDiCambio);
            variation.SetFieldText(mov::AcctCredit, account.account);
        } else {
            d = -d;
            textId = 9459;
            variation.SetFieldText(mov::AcctDebit, account.account);
            variation.SetFieldText(mov::AcctCredit, m_datiBase.ContoUtiliDiCambio);
        }
        CStringA description =
            GetCartella() != nullptr ? GetCartella()->LoadString(textId) : CStringA();
        description += " ";
        description += row.FieldText(conto::Description);
        variation.SetFieldText(mov::Description, description);
        CStringA amount;
        amount.SetNumber(d, format, false);
        variation.SetFieldText(mov::Amount, amount);
        out.AddRow(variation);
    }
    return true;
}
