#include "reports/totaliperiodo.h"

#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/servizireport.h"
#include "doubleentry/tipocontidoppia.h"
#include "doubleentry/tipomovdoppia.h"
#include "reports/prospetto.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <vector>

namespace {

constexpr int kIdRecalculation = 3127;
constexpr int kIdExternalReport = 151;
constexpr int kIdExternalReportName = 9192;
constexpr int kReportTab = 99;
constexpr int kCopyProtection = 1;

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

// The sums of one account's postings, added into its cells once at the end: the same cells
// as one validated addition per posting, without a write per posting.
struct SommePeriodo {
    long double begin = 0, debit = 0, credit = 0;
    bool any = false;
};

void Accumulate(std::vector<SommePeriodo>& sums, bool before, int row, bool credit,
                const CStringA& amount) {
    if (row < 0 || row >= static_cast<int>(sums.size()) || !amount.HasText()) return;
    SommePeriodo& s = sums[static_cast<std::size_t>(row)];
    const long double value = amount.ToLongDouble();
    if (before)
        s.begin += credit ? -value : value;
    else if (credit)
        s.credit += value;
    else
        s.debit += value;
    s.any = true;
}

void AddSum(KDTabDati& accounts, int row, int field, long double value, DecimalFormat format) {
    if (value == 0) return;
    CStringA text;
    text.SetNumber(value, format, false);
    (void)accounts.CalcCell(row, field, text, format, kCalcAdd);
}

}  // namespace

void AddPeriodAmount(ContDoppiaBase& kind, bool beforePeriod, int accountRow, bool credit,
                     const CStringA& amount) {
    KDTabDati* accounts = kind.GetAccountsTable();
    if (accounts == nullptr || accountRow < 0) return;
    const DecimalFormat format = kind.GetAmountFormat();
    if (beforePeriod)
        (void)accounts->CalcCell(accountRow, conto::PeriodBegin, amount, format,
                                 credit ? kCalcSubtract : kCalcAdd);
    else
        (void)accounts->CalcCell(accountRow, credit ? conto::PeriodCredit : conto::PeriodDebit,
                                 amount, format, kCalcAdd);
}

void CalculatePeriodTotals(ContDoppiaBase& kind, const CStringA& start, const CStringA& end) {
    KDTabDati* accounts = kind.GetAccountsTable();
    KDTabDati* transactions = kind.GetTransactionsTable();
    if (accounts == nullptr || transactions == nullptr) return;
    MsgMgr* messages = GetMsgMgr();
    if (messages != nullptr) messages->ClearMessages();
    const DatiBaseConta& base = kind.GetDatiBase();
    RigaList& accountRows = accounts->GetRows();
    const RigaList& rows = transactions->GetRows();
    WaitToolAccess progress(rows.RowCount() + 2 * accountRows.RowCount(), kIdRecalculation);
    accounts->UpdateKeyIndex(true);
    for (int f = conto::PeriodBegin; f <= conto::PeriodTotal; ++f) accountRows.RemoveField(f);
    if (base.conIva && kind.GetVatCodesTable() != nullptr)
        kind.GetVatCodesTable()->UpdateKeyIndex(true);

    const DecimalFormat format = kind.GetAmountFormat();
    for (int i = 0; i < accountRows.RowCount(); ++i) {
        StepProgress();
        CStringA opening;
        accountRows.GetCellText(i, conto::Opening, opening);
        if (opening.HasText()) (void)accounts->SetCellText(i, conto::PeriodBegin, opening);
    }

    std::vector<SommePeriodo> sums(static_cast<std::size_t>(accountRows.RowCount()));
    TipoMovDoppia m(0);
    CStringA date, amount;
    for (int i = 0; i < rows.RowCount(); ++i) {
        StepProgress();
        rows.GetCellText(i, mov::Date, date);
        rows.GetCellText(i, mov::Amount, amount);
        if (!amount.HasText()) continue;
        if (end.HasText() && date > end) continue;
        if (base.DataRegistrazioneObbligatoria && !date.HasText()) continue;
        TipoRiga row;
        if (!rows.GetRow(i, row)) continue;
        m.Clear(i);
        kind.ReadTransaction(&row, &m);
        kind.ReportTransactionErrors(transactions, &m);
        const bool before = start.HasText() && (!date.HasText() || date < start);
        if (m.debitOk) Accumulate(sums, before, m.debitRow, false, m.debitAmount);
        if (m.creditOk) Accumulate(sums, before, m.creditRow, true, m.creditAmount);
        if (m.vatOk) Accumulate(sums, before, m.vatAccountRow, m.vatInCredit != 0, m.vatAmount);
        for (int cc : {TipoMovDoppia::Cc1, TipoMovDoppia::Cc2, TipoMovDoppia::CcThird}) {
            const TipoMovDoppia::CentroCosto& centre = m.costCentres[cc];
            if (centre.ok) Accumulate(sums, before, centre.row, centre.isCredit != 0, m.amount);
        }
    }
    for (int i = 0; i < accountRows.RowCount(); ++i) {
        const SommePeriodo& s = sums[static_cast<std::size_t>(i)];
        if (!s.any) continue;
        AddSum(*accounts, i, conto::PeriodBegin, s.begin, format);
        AddSum(*accounts, i, conto::PeriodDebit, s.debit, format);
        AddSum(*accounts, i, conto::PeriodCredit, s.credit, format);
    }

    for (int i = 0; i < accountRows.RowCount(); ++i) {
        StepProgress();
        CStringA begin, debit, credit;
        accountRows.GetCellText(i, conto::PeriodBegin, begin);
        accountRows.GetCellText(i, conto::PeriodDebit, debit);
        accountRows.GetCellText(i, conto::PeriodCredit, credit);
        if (begin.HasText()) (void)accounts->SetCellText(i, conto::PeriodBalance, begin);
        if (debit.HasText()) {
            (void)accounts->CalcCell(i, conto::PeriodBalance, debit, format, kCalcAdd);
            (void)accounts->CalcCell(i, conto::PeriodTotal, debit, format, kCalcAdd);
        }
        if (credit.HasText()) {
            (void)accounts->CalcCell(i, conto::PeriodBalance, credit, format, kCalcSubtract);
            (void)accounts->CalcCell(i, conto::PeriodTotal, credit, format, kCalcSubtract);
        }
    }
}

KDTabDati* MakeReportTable(ContDoppiaBase& kind) {
    KelCartella* doc = kind.GetCartella();
    KDTabDati* report =
        doc != nullptr ? doc->CreateDerivedTable(kIdExternalReport, kIdAccounts) : nullptr;
    if (report == nullptr) return nullptr;
    report->SetReportBaseId(kIdAccounts);
    report->SetNamesFromResource(kIdExternalReportName);
    return report;
}

void ShowReportTable(ContDoppiaBase& kind, KDTabDati& report) {
    KelCartella* doc = kind.GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    report.SetOrder(kReportTab);
    window->ShowTable(kIdExternalReport, -1, -1, -1);
}

void BalanceByClasses(ContDoppiaBase& kind) {
    KDTabDati* report = MakeReportTable(kind);
    KDTabDati* totals = kind.GetTotalsTable();
    if (report == nullptr || totals == nullptr) return;
    RigaList& rows = report->GetRows();
    rows.RemoveAll();
    for (int i = 0; i < totals->RowCount(); ++i) {
        TipoRiga row;
        if (totals->GetRow(i, row)) rows.AddRow(row);
    }
    ProspettoParam param;
    param.Clear();
    param.reportNumber = -1;
    param.NcdCampoConti = conto::BClass;
    BuildExternalReport(kind, *report, param);
}

void AccountsWithBalance(ContDoppiaBase& kind) {
    KDTabDati* accounts = kind.GetAccountsTable();
    if (accounts == nullptr) return;
    kind.RecalculateGroups(accounts);
    kind.RecheckAccounts(accounts);
    KDTabDati* report = MakeReportTable(kind);
    if (report == nullptr) return;
    RigaList& out = report->GetRows();
    out.RemoveAll();
    const RigaList& rows = accounts->GetRows();
    for (int i = 0; i < rows.RowCount(); ++i) {
        TipoRiga row;
        if (!rows.GetRow(i, row)) continue;
        TipoContiDoppia account(i);
        kind.ReadAccount(accounts, &row, &account);
        const bool named =
            row.FieldText(conto::Group).HasText() || row.FieldText(conto::Account).HasText();
        if (named && !account.HasBalance() && !account.HasMovement(&row)) continue;
        row.SetProtection(kCopyProtection);
        row.SetOriginalRow(i);
        out.AddRow(row);
    }
    ShowReportTable(kind, *report);
}
