// F9 and Shift+F9: what the row hooks cannot keep current (running balances in table order,
// group totals, budget differences, currency-2 amounts of the categories), and the rebuild of
// everything the hooks accumulate.
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/cifrericalcolate.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "cashbook/tipoconticassa.h"
#include "cashbook/tipomovcassa.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

using namespace cassa;

namespace {

constexpr int kMsgRecalculating = 3127;
constexpr int kMsgInterrupted = 3126;

}  // namespace

void ContCassaBase::RecalculateBalances() {
    RecalculateRunningBalances(true);
    RecalculateCategoryTotals();
}

void ContCassaBase::RecalculateRunningBalances(bool checkRows) {
    if (m_registrazioni == nullptr) return;
    const DecimalFormat format = GetAmountFormat();
    RigaList& rows = m_registrazioni->GetRows();
    WaitToolAccess progress(rows.RowCount(), kMsgRecalculating);
    WaitTool* tool = GetWaitTool();
    CStringA balance, balance2;
    TipoMovCassa m(0);
    ForEachRowOf(rows, [&](TipoRiga& row, int index) {
        if (tool != nullptr) tool->Step();
        m.Clear(index);
        ReadTransaction(row, m);
        if (checkRows) ReportTransactionErrors(m);
        row.SetMark(m.status);
        // A row that is not registered moves no cash, as it moves no category: the balance
        // after the last row is the cash balance.
        if (!m.notRegistered) AddAmount(balance, m.gross, kCalcAdd, format);
        if (m_datiBase.conDivise) ConvertBasicToCurrency2(balance, balance2);
        // A row that holds nothing gets no balance and does not break the run of the others.
        if (row.GetFieldStore().HasText()) {
            row.SetFieldText(kTrBalance, balance);
            row.SetFieldText(kTrCurrency2Balance, balance2);
        } else {
            row.RemoveField(kTrBalance);
            row.RemoveField(kTrCurrency2Balance);
        }
    });
    NotifyWholeUnit(m_registrazioni);
}

void ContCassaBase::RecheckCategoryRows() {
    if (m_conti == nullptr) return;
    TipoContiCassa record(0);
    ForEachRowOf(m_conti->GetRows(), [&](TipoRiga& row, int index) {
        record.Clear(index);
        ReadAccount(row, record);
        ReportAccountErrors(record);
        if (record.status != row.GetStatus()) row.SetMark(record.status);
    });
}

void ContCassaBase::ConvertCategoriesToCurrency2() {
    if (m_conti == nullptr) return;
    RigaList& rows = m_conti->GetRows();
    for (int f : {kCatCur2Increase, kCatCur2Decrease, kCatCur2Balance}) rows.RemoveField(f);
    ForEachRowOf(rows, [&](TipoRiga& row, int) {
        CStringA account, basic, converted;
        row.GetFieldText(kCatAccount, account);
        if (!account.HasText()) return;
        const int pairs[][2] = {{kCatBalance, kCatCur2Balance},
                                {kCatIncrease, kCatCur2Increase},
                                {kCatDecrease, kCatCur2Decrease}};
        for (const auto& pair : pairs) {
            row.GetFieldText(pair[0], basic);
            ConvertBasicToCurrency2(basic, converted);
            row.SetFieldText(pair[1], converted);
        }
    });
}

void ContCassaBase::RecalculateCategoryTotals() {
    if (m_conti == nullptr) return;
    RecheckCategoryRows();
    if (m_datiBase.conDivise) ConvertCategoriesToCurrency2();
    const DecimalFormat format = GetAmountFormat();
    TotalizeColumn columns[kTotalizeColumns] = {};
    int n = 0;
    for (int f : {kCatIncrease, kCatDecrease, kCatBalance, kCatBudget, kCatBudgetDiff, kCatPrior,
                  kCatPriorDiff, kCatPeriodBegin, kCatPeriodIncrease, kCatPeriodDecrease,
                  kCatPeriodBalance, kCatPeriodTotal})
        columns[n++] = {f, format};
    if (m_datiBase.conDivise) {
        for (int f : {kCatCur2Increase, kCatCur2Decrease, kCatCur2Balance})
            columns[n++] = {f, m_datiBase.formatoDivisa2};
    }
    m_chartSlip = TotalizeGroups(m_conti, kCatGroup, kCatGr, columns, false, true, 0);
    ComputeColumnDifference(m_conti, kCatBalance, kCatBudget, kCatBudgetDiff, format);
    m_datiBase.DeveRicalcolareTotali = 0;
    NotifyWholeUnit(m_conti);
}

void ContCassaBase::RecheckAccounting() {
    CifreRicalcolate figures(GetCartella(), {m_conti});
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    m_datiBase.DeveRicalcolareTotali = 0;
    m_datiBase.DeveRicalcolareTutto = 0;
    m_datiBase.DifferenzaMovimenti.Clear();
    m_datiBase.SaldoConto.Clear();
    if (m_registrazioni == nullptr || m_conti == nullptr) return;
    WaitToolAccess progress(m_registrazioni->RowCount(), kMsgRecalculating);
    WaitTool* tool = GetWaitTool();
    m_conti->UpdateKeyIndex(true);
    RigaList& categories = m_conti->GetRows();
    for (int f : {kCatIncrease, kCatDecrease, kCatBalance, kCatBudgetDiff}) categories.RemoveField(f);
    ClearPeriodColumns(*m_conti);
    // The hooks post every transaction again, as after a write of the whole row.
    for (int i = 0; i < m_registrazioni->RowCount(); ++i) {
        if (tool != nullptr) tool->Step();
        if (!RowChanged(kIdTransactions, i, -1)) {
            if (MsgMgr* messages = GetMsgMgr())
                messages->ShowMessageAt(m_registrazioni, kMsgInterrupted, Posizione(i, -1));
            return;
        }
    }
    RecalculateRunningBalances(false);
    RecalculateCategoryTotals();
    // Compared once the group rows and the budget differences hold their figures again: the
    // recheck emptied them, so before that every book with a transaction would differ.
    figures.Settle();
    if (KelCartella* doc = GetCartella()) doc->RefreshAllViews();
}
