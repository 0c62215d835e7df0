// Whole-document passes of the double-entry kind: group totals (F9), the recheck that rebuilds
// every computed account column from the rows (Shift+F9), the predicates over their results,
// and the transaction commands beside them.
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/cifrericalcolate.h"
#include "accounting/riassuntoiva.h"
#include "accounting/rowhelpers.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/ricontrollomovimenti.h"
#include "doubleentry/tipocontidoppia.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <vector>

namespace {

// A calculated write of the hooks. Only the change guard can refuse it, and the guard reports
// its refusal itself, so the hook goes on with the other amounts.
void Calc(KDTabDati& table, int row, int field, const CStringA& operand, DecimalFormat format,
          int op) {
    (void)table.CalcCell(row, field, operand, format, op);
}

constexpr int kLabelRecalculation = 3127;

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

MsgMgr* Messages() { return GetMsgMgr(); }

}  // namespace

// ---- group totals ----

CStringA ContDoppiaBase::RecalculateGroups(KDTabDati* table) {
    // A null table means the chart of accounts. Only the chart clears DeveRicalcolareTotali and
    // keeps its slip, so totalling another table leaves the chart's state alone.
    if (table == nullptr) table = m_conti;
    if (table == nullptr) return CStringA();
    const bool currencies = m_datiBase.conDivise != 0;
    if (table == m_conti) {
        // Runs first because it fills BalanceCalc, ExchangeDiff and the second-currency columns on
        // the account rows, which are summed into the groups below.
        if (currencies) RecalculateExchangeDifferences(table);
        m_datiBase.DeveRicalcolareTotali = 0;
    }
    const DecimalFormat format = GetAmountFormat();
    TotalizeColumn columns[kTotalizeColumns];
    if (currencies) {
        // A group gathers accounts of different currencies: their currency amounts never add up.
        columns[0].field = conto::CurrencyOpen;
        columns[1].field = conto::CurrencyBalance;
        ClearGroupTotals(table, conto::Group, columns);
        columns[0] = columns[1] = TotalizeColumn();
    }
    const int amounts[] = {conto::Opening,     conto::Debit,        conto::Credit,
                           conto::Balance,     conto::Budget,       conto::BudgetDiff,
                           conto::Prior,       conto::PriorDiff,    conto::PeriodBegin,
                           conto::PeriodDebit, conto::PeriodCredit, conto::PeriodBalance,
                           conto::PeriodTotal};
    // The thirteen amounts fill slots 0 to 12; with currencies on, the fixed slots 13 and 14 and
    // then 15 to 19 follow. Another entry in the list above means moving those indexes, and
    // kTotalizeColumns has to cover the last slot.
    int n = 0;
    for (int field : amounts) columns[n++] = {field, format};
    if (currencies) {
        columns[13] = {conto::BalanceCalc, format};
        columns[14] = {conto::ExchangeDiff, format};
        const int second[] = {conto::Cur2Open, conto::Cur2Debit, conto::Cur2Credit,
                              conto::Cur2Balance, conto::Cur2BalanceCalc};
        for (int i = 0; i < 5; ++i) columns[15 + i] = {second[i], m_datiBase.Currency2FigureFormat()};
    }
    const CStringA slip =
        TotalizeGroups(table, conto::Group, conto::Gr, columns, false, false, conto::GroupTotalled);
    // Worked out after the totals, so that a group's difference comes from its own summed Balance
    // and Budget.
    ComputeColumnDifference(table, conto::Balance, conto::Budget, conto::BudgetDiff, format);
    ComputeColumnDifference(table, conto::Balance, conto::Prior, conto::PriorDiff, format);
    NotifyWholeUnit(table);
    if (table == m_conti) m_chartSlip = slip;
    return slip;
}

// Works in two passes with a booking between them. The first writes each account's calculated
// balance and exchange difference and sums the differences; the sum then goes to the loss or gain
// account; the second converts the finished figures to the second currency. The conversion has to
// come last, or Cur2BalanceCalc would miss the sum booked on the exchange account.
void ContDoppiaBase::RecalculateExchangeDifferences(KDTabDati* accounts) {
    if (!m_datiBase.conDivise) return;
    if (accounts == nullptr) accounts = m_conti;
    if (accounts == nullptr) return;
    RefreshCurrency2Rate();
    RigaList& rows = accounts->GetRows();
    for (int f : {conto::BalanceCalc, conto::ExchangeDiff, conto::Cur2Open, conto::Cur2Debit,
                  conto::Cur2Credit, conto::Cur2Balance})
        rows.RemoveField(f);
    accounts->UpdateKeyIndex(true);
    if (m_cambi != nullptr) m_cambi->UpdateKeyIndex(true);
    const DecimalFormat format = GetAmountFormat();
    CStringA total;
    {
        WaitToolAccess progress(rows.RowCount());
        for (int i = 0; i < rows.RowCount(); ++i) {
            StepProgress();
            TipoRiga row;
            rows.GetRow(i, row);
            TipoContiDoppia account(i);
            ReadAccount(accounts, &row, &account);
            if (!account.account.HasText()) continue;
            rows.SetCellText(i, conto::BalanceCalc, account.balanceBasic);
            rows.SetCellText(i, conto::ExchangeDiff, account.exchangeDifference);
            // An account without a valid class still shows its own difference but adds nothing to
            // the total.
            if (account.HasValidClass() && account.exchangeDifference.HasText())
                AddAmount(total, account.exchangeDifference, kCalcAdd, format);
        }
    }
    if (total.HasText()) {
        // A total of 30 goes to ContoPerditeDiCambio as +30, a debit; a total of -30 goes to
        // ContoUtiliDiCambio as -30, a credit.
        const CStringA& exchangeAccount = total.ToLongDouble() >= 0
                                              ? m_datiBase.ContoPerditeDiCambio
                                              : m_datiBase.ContoUtiliDiCambio;
        // If the exchange account is not set or not in the table, the total stays unbooked and
        // message 9414 names the account.
        int found = -1;
        if (exchangeAccount.HasText() &&
            accounts->FindRowByKey(conto::Account, exchangeAccount, found) && found >= 0)
            Calc(*accounts, found, conto::BalanceCalc, total, format, kCalcAdd);
        else if (MsgMgr* messages = Messages())
            messages->ShowItemMessageAt(accounts, exchangeAccount, 9414, Posizione());
    }
    const CStringA basic = m_datiBase.DivisaBase;
    // Every account's figures in the second currency are in that one currency, rounded to its
    // decimals: its columns are of those decimals, not the foreign-amount format's zeros.
    const DecimalFormat second = m_datiBase.Currency2FigureFormat();
    for (int f : {conto::Cur2Open, conto::Cur2Debit, conto::Cur2Credit, conto::Cur2Balance,
                  conto::Cur2BalanceCalc})
        accounts->GetViews().SetColumnDecimals(f, second.decimals);
    for (int i = 0; i < rows.RowCount(); ++i) {
        TipoRiga row;
        rows.GetRow(i, row);
        if (!row.FieldText(conto::Account).HasText()) continue;
        const CStringA currency = row.FieldText(conto::Currency);
        // Opening and balance also have a figure in the account's own currency, so they convert
        // from that one with the basic amount beside it. Debit, credit and the calculated balance
        // start from the basic currency and pass the same field twice.
        const struct {
            int target;
            const CStringA& currency;
            int amount, basicAmount;
        } conversions[] = {
            {conto::Cur2Open, currency, conto::CurrencyOpen, conto::Opening},
            {conto::Cur2Balance, currency, conto::CurrencyBalance, conto::Balance},
            {conto::Cur2Debit, basic, conto::Debit, conto::Debit},
            {conto::Cur2Credit, basic, conto::Credit, conto::Credit},
            {conto::Cur2BalanceCalc, basic, conto::BalanceCalc, conto::BalanceCalc},
        };
        for (const auto& c : conversions) {
            CStringA out;
            ConvertToCurrency2(c.currency, row.FieldText(c.amount), row.FieldText(c.basicAmount), out);
            DropZerosPast(out, second.decimals);
            rows.SetCellText(i, c.target, out);
        }
    }
}

void ContDoppiaBase::RecheckAccounts(KDTabDati* accounts) {
    if (accounts == nullptr) return;
    RigaList& rows = accounts->GetRows();
    WaitToolAccess progress(rows.RowCount(), kLabelRecalculation);
    for (int i = 0; i < rows.RowCount(); ++i) {
        StepProgress();
        TipoRiga row;
        rows.GetRow(i, row);
        TipoContiDoppia account(i);
        ReadAccount(accounts, &row, &account);
        ReportAccountErrors(accounts, &account);
        if (row.GetStatus() != account.level) rows.SetRowMark(i, account.level);
    }
}

void ContDoppiaBase::RecalculateAccountGroups() {
    RecalculateGroups(m_conti);
    RecheckAccounts(m_conti);
}

// ---- Shift+F9 ----

void ContDoppiaBase::RecheckAll() { RecheckAccounting(); }

// Switching on does not bring back an earlier state: each table in the list that exists is simply
// set to notify. The VAT codes take part only with VAT on.
void ContDoppiaBase::SetRecheckNotifications(bool on) {
    for (KDTabDati* table :
         {m_conti, m_registrazioni, m_datiBase.conIva ? m_codiciIva : nullptr, m_totali})
        if (table != nullptr) table->SetNotifyViews(on);
}

// The sum serves as a stamp: the recheck takes it before the opening loop and compares it after
// each account, so an edit counted by one of these tables shows without asking which.
u64 ContDoppiaBase::RecheckedTablesEdits() const {
    u64 edits = 0;
    for (const KDTabDati* table : {m_conti, m_registrazioni, m_codiciIva, m_cambi, m_totali})
        if (table != nullptr) edits += table->GetEditCount();
    return edits;
}

namespace {

// Switches the notifications of the rechecked tables off for its life, so the thousands of
// writes of a recheck repaint nothing, and back on at every way out.
class NotificationsOff {
public:
    explicit NotificationsOff(ContDoppiaBase& kind, void (ContDoppiaBase::*set)(bool))
        : m_kind(kind), m_set(set) {
        (m_kind.*m_set)(false);
    }
    ~NotificationsOff() { (m_kind.*m_set)(true); }
    // A copy's destructor would switch the notifications on while the recheck is still running.
    NotificationsOff(const NotificationsOff&) = delete;
    NotificationsOff& operator=(const NotificationsOff&) = delete;

private:
    ContDoppiaBase& m_kind;
    void (ContDoppiaBase::*m_set)(bool);
};

}  // namespace

// Empties the computed columns, then builds them up again much as typing does: first each
// account's opening, then the transactions, then the group totals. Since the hooks add to what is
// there, a column left full would count its amounts twice. A refused row stops the rebuild, skips
// the later steps and is reported at the end.
void ContDoppiaBase::RecheckAccounting() {
    if (m_conti == nullptr || m_registrazioni == nullptr || m_totali == nullptr) return;
    // Created before the columns are emptied, because Settle() later compares the rebuilt figures
    // with the earlier ones.
    CifreRicalcolate figures(GetCartella(), {m_conti, m_totali});
    m_datiBase.DeveRicalcolareTotali = 0;
    m_datiBase.DeveRicalcolareTutto = 0;
    // The opening and posting hooks add into these two sums, so they have to start empty.
    m_datiBase.DifferenzaSaldiIniziali.Clear();
    m_datiBase.DifferenzaDareAvere.Clear();
    if (MsgMgr* messages = Messages()) {
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    KDTabDati* failedTable = nullptr;
    int failedRow = -1;
    {
        // The block ends before the failure message and the refresh, so by then the tables notify
        // again.
        NotificationsOff quiet(*this, &ContDoppiaBase::SetRecheckNotifications);
        const bool currencies = m_datiBase.conDivise != 0;
        m_conti->UpdateKeyIndex(true);
        RigaList& accounts = m_conti->GetRows();
        for (int f : {conto::Debit, conto::Credit, conto::Balance}) accounts.RemoveField(f);
        // With currencies on, Opening is derived from CurrencyOpen and can be rebuilt. Without
        // them it is the source of the rebuild and must not be removed.
        if (currencies)
            for (int f : {conto::CurrencyBalance, conto::Opening, conto::BalanceCalc})
                accounts.RemoveField(f);
        if (m_datiBase.conIva && m_codiciIva != nullptr) m_codiciIva->UpdateKeyIndex(true);
        if (m_cambi != nullptr) m_cambi->UpdateKeyIndex(true);
        ClearPeriodColumns(*m_conti);
        m_totali->UpdateKeyIndex(true);
        for (int f : {tot::Balance, tot::Opening}) m_totali->GetRows().RemoveField(f);

        WaitToolAccess progress(m_registrazioni->RowCount() + m_conti->RowCount(),
                                kLabelRecalculation);
        // This column's hook carries the opening on: with Balance emptied, an Opening of 500 gives
        // a Balance of 500 and adds 500 to the totals row of the account's class. With currencies
        // on, the hook of CurrencyOpen sets Opening first and goes on from there.
        const int openingColumn = currencies ? conto::CurrencyOpen : conto::Opening;
        const u64 edits = RecheckedTablesEdits();
        for (int i = 0; i < m_conti->RowCount() && failedTable == nullptr; ++i) {
            StepProgress();
            // A change made while an account's box was up was posted by its own hooks into
            // balances half rebuilt: the transactions' replay would post it once more.
            if (!RowChanged(kIdAccounts, i, openingColumn) || RecheckedTablesEdits() != edits) {
                failedTable = m_conti;
                failedRow = i;
            }
        }
        bool exact = true;
        // Transactions are replayed only over complete openings; a refusal leaves its row in
        // failedRow for the message.
        if (failedTable == nullptr && !ReplayTransactionsInOnePass(failedRow, exact))
            failedTable = m_registrazioni;
        // Compared once the group rows hold their totals again: the recheck emptied theirs
        // with every other row's, so before that every book with a transaction would differ.
        if (failedTable == nullptr) RecalculateGroups(m_conti);
        figures.Settle();
    }
    if (failedTable != nullptr) {
        // A half-done recheck leaves its trace, so the row information asks for another one.
        m_datiBase.DeveRicalcolareTutto = 1;
        if (MsgMgr* messages = Messages())
            messages->ShowMessageAt(failedTable, 3126, Posizione(failedRow, -1));
    }
    // The tables were silent during the rebuild, so the views are refreshed here, after success
    // and failure alike.
    if (KelCartella* doc = GetCartella()) doc->RefreshAllViews();
}

// Reads the accounts, and the VAT codes when VAT is on, into one set of lookup tables for many
// rows. m_conti is dereferenced, so it must not be null here.
ContDoppiaBase::TabelleTenute::TabelleTenute(ContDoppiaBase& kind) : m_kind(kind) {
    kind.m_tabelle.emplace();
    kind.m_tabelle->Load(*kind.m_conti, kind.m_datiBase.conIva ? kind.m_codiciIva : nullptr);
}

// False means that a row was refused; failedRow then holds its index, and the rows after it have
// not been posted.
bool ContDoppiaBase::ReplayTransactionsInOnePass(int& failedRow, bool& exact) {
    return RicontrolloMovimenti(*this).Run(failedRow, exact);
}

// ---- predicates ----

bool ContDoppiaBase::HasExchangeDifferences() {
    if (!m_datiBase.conDivise || m_conti == nullptr) return false;
    if (m_cambi != nullptr) m_cambi->UpdateKeyIndex(true);
    // Decodes the accounts afresh instead of reading the ExchangeDiff column, so the answer does
    // not depend on an earlier recalculation. It stops at the first account with a valid class and
    // a difference.
    for (int i = 0; i < m_conti->RowCount(); ++i) {
        TipoRiga row;
        m_conti->GetRow(i, row);
        TipoContiDoppia account(i);
        ReadAccount(m_conti, &row, &account);
        if (account.account.HasText() && account.HasValidClass() &&
            account.exchangeDifference.HasText())
            return true;
    }
    return false;
}

namespace {

CStringA TotalsBalance(KDTabDati* totals, int row, int field = tot::Balance) {
    CStringA text;
    totals->GetCellText(row, field, text);
    return text;
}

}  // namespace

// The keys of the result rows are texts of the document's language, as the rows were made.
CStringA ContDoppiaBase::TotalsKey(int stringId) const {
    return LoadResStringLang(static_cast<u32>(stringId), Language());
}

bool ContDoppiaBase::IsProfitLossUnregistered() {
    if (m_totali == nullptr) return true;
    const int r01 = FindTotalsRow(TotalsKey(9239));
    const int r02 = FindTotalsRow(TotalsKey(9241));
    const int r00 = FindTotalsRow(TotalsKey(9243));
    // A missing row, or a balance left in the r00 row, answers true at once, so the two results
    // are compared only when that balance is empty.
    if (r01 < 0 || r02 < 0 || r00 < 0 || TotalsBalance(m_totali, r00).HasText()) return true;
    CStringA result01 = TotalsBalance(m_totali, r01);
    if (result01.CharAt(0) == '-') result01.DeleteFirst();
    CStringA result02 = TotalsBalance(m_totali, r02);
    if (result02.CharAt(0) == '-')
        result02.DeleteFirst();
    else
        result02.Insert("-", 0);
    return result01 != result02;
}

bool ContDoppiaBase::HasAccountingImbalances() {
    const int r00 = m_totali != nullptr ? FindTotalsRow(TotalsKey(9243)) : -1;
    if (r00 < 0) return true;
    // Each HasText() asks whether something is left over: in the balance and opening of the r00
    // row, and in the two running sums kept by the hooks. One remainder is enough, and a missing
    // r00 row already counts as an imbalance.
    return TotalsBalance(m_totali, r00).HasText() ||
           TotalsBalance(m_totali, r00, tot::Opening).HasText() ||
           m_datiBase.DifferenzaDareAvere.HasText() || m_datiBase.DifferenzaSaldiIniziali.HasText();
}

// ---- transaction commands ----

bool ContDoppiaBase::CheckAllTransactionsForLock() {
    if (MsgMgr* messages = Messages()) {
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    if (m_registrazioni == nullptr) return false;
    // Each faulty row is listed in the Messages pane; the refusal that follows comes in a box.
    const RigheNelPannello pane;
    const u8 obligatory = m_datiBase.DataRegistrazioneObbligatoria;
    // For this pass ReadTransaction sees the date as obligatory, whatever the book's setting. The
    // loop has no early exit, and one added there would have to put the old value back first.
    m_datiBase.DataRegistrazioneObbligatoria = 1;
    bool errors = false;
    RigaList& rows = m_registrazioni->GetRows();
    for (int j = 0; j < rows.RowCount(); ++j) {
        TipoRiga row;
        rows.GetRow(j, row);
        TipoMovDoppia record(j);
        ReadTransaction(&row, &record);
        // Level 2 is the one that blocks the lock; rows of other levels are neither reported nor
        // marked here.
        if (record.level != 2) continue;
        ReportTransactionErrors(m_registrazioni, &record);
        rows.SetRowMark(j, 2);
        errors = true;
    }
    m_datiBase.DataRegistrazioneObbligatoria = obligatory;
    return errors;
}

void ContDoppiaBase::SortByDate() {
    if (m_registrazioni != nullptr) SortTransactionsByDate(*m_registrazioni);
}

void ContDoppiaBase::LockTransactionsCommand() {
    if (MsgMgr* messages = Messages()) messages->ClearMessages();
    // True means that faulty rows were found: nothing is locked, and message 5158 follows the rows
    // already listed.
    if (CheckAllTransactionsForLock()) {
        if (MsgMgr* messages = Messages())
            messages->ShowMessageAt(m_registrazioni, 5158, Posizione());
        return;
    }
    LockTransactions(m_datiBase, m_registrazioni, mov::Amount, 0);
}

void ContDoppiaBase::UnlockTransactionsCommand() {
    UnlockTransactions(m_datiBase, m_registrazioni);
}

// The summary's dialog choices are kept; the rest of the base data stays the kind's own.
void ContDoppiaBase::RunVatSummary(const CStringA& single) {
    RiassuntoIva summary(GetCartella(), m_datiBase, single);
    summary.SetContDoppia(this);
    // A run that returns false leaves the choices in m_datiBase as they were.
    if (!summary.Run()) return;
    m_datiBase.TakeVatSummaryChoices(summary.GetBaseData());
}

void ContDoppiaBase::ShowVatReport() { RunVatSummary(CStringA()); }
