#include "reports/totaliperiodo.h"

#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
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
#include "reports/importiscalati.h"
#include "reports/prospetto.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kIdRecalculation = 3127;
constexpr int kIdExternalReport = 151;
constexpr int kIdExternalReportName = 9192;
constexpr int kReportTab = 99;
constexpr int kCopyProtection = 1;
constexpr u32 kTotalsRowKind = 2;

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

// The sums of one account's postings, in units of the amount format, added into its cells
// once at the end: the same cells as one validated addition per posting, without a write
// per posting.
struct SommePeriodo {
    i64 begin = 0, debit = 0, credit = 0;
    bool any = false;
};

void Accumulate(std::vector<SommePeriodo>& sums, bool before, int row, bool credit, i64 amount) {
    if (row < 0 || row >= static_cast<int>(sums.size()) || amount == 0) return;
    SommePeriodo& s = sums[static_cast<std::size_t>(row)];
    if (before)
        s.begin += credit ? -amount : amount;
    else if (credit)
        s.credit += amount;
    else
        s.debit += amount;
    s.any = true;
}

void AddSum(KDTabDati& accounts, int row, int field, i64 units, DecimalFormat format) {
    if (units == 0) return;
    (void)accounts.CalcCell(row, field, ScaledText(units, format), format, kCalcAdd);
}

// A row of a document without VAT and currencies whose accounts and cost centres all exist
// and whose date the checks accept: the decoding would find nothing to say about it and would
// post exactly its accounts' amounts. Its postings go into sums; false leaves the row to the
// full decoding.
class LetturaSemplice {
public:
    LetturaSemplice(ContDoppiaBase& kind, int decimals)
        : m_kind(kind), m_base(kind.GetDatiBase()), m_decimals(decimals) {}

    bool Post(const TipoRiga& row, const CStringA& date, bool before,
              std::vector<SommePeriodo>& sums) {
        if (!date.HasText()) return false;
        if (m_base.DataInizio.HasText() && std::strcmp(m_base.DataInizio.CStr(), date.CStr()) > 0)
            return false;
        if (m_base.DataFine.HasText() && std::strcmp(m_base.DataFine.CStr(), date.CStr()) < 0)
            return false;
        if (m_base.DataMaxBloccoRegistrazioni.HasText() &&
            std::strcmp(date.CStr(), m_base.DataMaxBloccoRegistrazioni.CStr()) <= 0 &&
            !row.FieldText(mov::LockNum).HasText())
            return false;
        int debitRow = -1, creditRow = -1;
        if (!Find(row, mov::AcctDebit, debitRow) || !Find(row, mov::AcctCredit, creditRow))
            return false;
        const struct {
            int field;
            char prefix;
        } centres[] = {{mov::Cc1, '.'}, {mov::Cc2, ','}, {mov::CcThird, ';'}};
        int centreRows[3];
        bool centreCredit[3];
        for (int c = 0; c < 3; ++c) {
            row.GetFieldText(centres[c].field, m_code);
            // As the decoding names a cost centre: with its prefix, a leading "-" taken off.
            centreCredit[c] = m_code.HasText() && TakeMinusSign(m_code, centres[c].prefix);
            centreRows[c] = -1;
            if (m_code.HasText() && (centreRows[c] = m_kind.FindAccountRow(m_code)) < 0)
                return false;
        }
        if (debitRow >= 0)
            Accumulate(sums, before, debitRow, false, Amount(row, mov::DebitPosting));
        if (creditRow >= 0)
            Accumulate(sums, before, creditRow, true, Amount(row, mov::CreditPosting));
        const i64 amount = Amount(row, mov::Amount);
        for (int c = 0; c < 3; ++c)
            if (centreRows[c] >= 0)
                Accumulate(sums, before, centreRows[c], centreCredit[c], amount);
        return true;
    }

private:
    bool Find(const TipoRiga& row, int field, int& found) {
        row.GetFieldText(field, m_code);
        found = -1;
        return !m_code.HasText() || (found = m_kind.FindAccountRow(m_code)) >= 0;
    }
    i64 Amount(const TipoRiga& row, int field) {
        row.GetFieldText(field, m_amount);
        return ScaledAmount(m_amount.View(), m_decimals);
    }

    ContDoppiaBase& m_kind;
    const DatiBaseConta& m_base;
    int m_decimals;
    CStringA m_code, m_amount;
};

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
    const int decimals = format.decimals;
    const bool simple = !base.conIva && !base.conDivise;
    LetturaSemplice quick(kind, decimals);
    TipoMovDoppia m(0);
    CStringA date, amount;
    int index = 0;
    ForEachRowOf(rows, [&](const TipoRiga& stored, int) {
        const int i = index++;
        StepProgress();
        stored.GetFieldText(mov::Date, date);
        stored.GetFieldText(mov::Amount, amount);
        if (!amount.HasText()) return;
        if (end.HasText() && std::strcmp(date.CStr(), end.CStr()) > 0) return;
        if (base.DataRegistrazioneObbligatoria && !date.HasText()) return;
        const bool before =
            start.HasText() && (!date.HasText() || std::strcmp(date.CStr(), start.CStr()) < 0);
        if (simple && stored.GetKind() != kTotalsRowKind && quick.Post(stored, date, before, sums))
            return;
        TipoRiga row = stored;
        m.Clear(i);
        kind.ReadTransaction(&row, &m);
        kind.ReportTransactionErrors(transactions, &m);
        auto units = [&](const CStringA& text) { return ScaledAmount(text.View(), decimals); };
        if (m.debitOk) Accumulate(sums, before, m.debitRow, false, units(m.debitAmount));
        if (m.creditOk) Accumulate(sums, before, m.creditRow, true, units(m.creditAmount));
        if (m.vatOk)
            Accumulate(sums, before, m.vatAccountRow, m.vatInCredit != 0, units(m.vatAmount));
        for (int cc : {TipoMovDoppia::Cc1, TipoMovDoppia::Cc2, TipoMovDoppia::CcThird}) {
            const TipoMovDoppia::CentroCosto& centre = m.costCentres[cc];
            if (centre.ok)
                Accumulate(sums, before, centre.row, centre.isCredit != 0, units(m.amount));
        }
    });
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
