#include "reports/totaliperiodo.h"

#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/sommainunita.h"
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

#include <algorithm>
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

// One posting of a transaction into the period columns of an account row.
struct Registrazione {
    int row;
    bool credit;
    const CStringA* amount;
};

// The postings of the transactions summed per account, in units of the amount format, and
// added into the account cells once at the end: the same cells as one validated addition per
// posting while whole units stand for the texts' sums. From the first transaction for which
// they would not (an amount finer than the format or of too many digits, or sums that would
// leave that range) the sums so far go in and every posting is added on its own.
class SommePeriodo {
public:
    SommePeriodo(ContDoppiaBase& kind, const KDTabDati& accounts, DecimalFormat format)
        : m_kind(kind),
          m_sums(static_cast<std::size_t>(accounts.RowCount())),
          m_format(format),
          m_reach(kExactSumUnits, LargestOpening(accounts, format)) {}

    void Post(bool before, const Registrazione* postings, int count) {
        if (!m_oneByOne && !Sum(before, postings, count)) {
            Flush();
            m_oneByOne = true;
        }
        if (m_oneByOne)
            for (int i = 0; i < count; ++i)
                if (postings[i].row >= 0)
                    AddPeriodAmount(m_kind, before, postings[i].row, postings[i].credit,
                                    *postings[i].amount);
    }

    // The sums into the account cells.
    void Flush() {
        KDTabDati& accounts = *m_kind.GetAccountsTable();
        for (std::size_t r = 0; r < m_sums.size(); ++r) {
            const Somme& s = m_sums[r];
            if (!s.any) continue;
            const int row = static_cast<int>(r);
            Add(accounts, row, conto::PeriodBegin, s.begin);
            Add(accounts, row, conto::PeriodDebit, s.debit);
            Add(accounts, row, conto::PeriodCredit, s.credit);
            m_sums[r] = Somme();
        }
    }

private:
    struct Somme {
        long long begin = 0, debit = 0, credit = 0;
        bool any = false;
    };

    // The openings are the cells the postings into the period's opening start from.
    static long long LargestOpening(const KDTabDati& accounts, DecimalFormat format) {
        long long largest = 0;
        CStringA begin;
        for (int r = 0; r < accounts.RowCount(); ++r) {
            accounts.GetCellText(r, conto::PeriodBegin, begin);
            largest = std::max(largest, UnitsMagnitude(begin, format.decimals));
        }
        return largest;
    }

    // False, and nothing summed, when the postings cannot be.
    bool Sum(bool before, const Registrazione* postings, int count) {
        long long units[6];
        long long reach = 0;
        for (int i = 0; i < count; ++i) {
            long long read = 0;
            if (postings[i].row >= 0 &&
                !AmountToUnits(*postings[i].amount, m_format.decimals, read))
                return false;
            units[i] = read;
            reach += SommaInUnita::Magnitude(read);  // each below 10^15: no overflow
        }
        if (!m_reach.Add(reach, reach)) return false;
        for (int i = 0; i < count; ++i) {
            const Registrazione& p = postings[i];
            if (p.row < 0 || p.row >= static_cast<int>(m_sums.size()) || units[i] == 0) continue;
            Somme& s = m_sums[static_cast<std::size_t>(p.row)];
            if (before)
                s.begin += p.credit ? -units[i] : units[i];
            else
                (p.credit ? s.credit : s.debit) += units[i];
            s.any = true;
        }
        return true;
    }

    void Add(KDTabDati& accounts, int row, int field, long long units) const {
        if (units != 0)
            (void)accounts.CalcCell(row, field, UnitsText(units, m_format), m_format, kCalcAdd);
    }

    ContDoppiaBase& m_kind;
    std::vector<Somme> m_sums;
    DecimalFormat m_format;
    // No cell, and no sum, is further from zero than the largest opening and every posting
    // so far together; each posting is one addition to one cell.
    SommaInUnita m_reach;
    bool m_oneByOne = false;
};

// A row of a document without VAT and currencies whose accounts and cost centres all exist
// and whose date the checks accept: the decoding would find nothing to say about it and would
// post exactly its accounts' amounts. Its postings go into sums; false leaves the row to the
// full decoding.
class LetturaSemplice {
public:
    explicit LetturaSemplice(ContDoppiaBase& kind)
        : m_kind(kind), m_base(kind.GetDatiBase()), m_format(kind.GetAmountFormat()) {}

    bool Post(const TipoRiga& row, const CStringA& date, bool before, SommePeriodo& sums) {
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
        Registrazione postings[5];
        int n = 0;
        for (const auto& centre : centres) {
            row.GetFieldText(centre.field, m_code);
            // As the decoding names a cost centre: with its prefix, a leading "-" taken off.
            const bool credit = m_code.HasText() && TakeMinusSign(m_code, centre.prefix);
            int found = -1;
            if (m_code.HasText() && (found = m_kind.FindAccountRow(m_code)) < 0) return false;
            if (found >= 0) postings[2 + n++] = {found, credit, &m_amount};
        }
        // At the values the decoding reads.
        row.GetFieldText(mov::DebitPosting, m_debit);
        row.GetFieldText(mov::CreditPosting, m_credit);
        row.GetFieldText(mov::Amount, m_amount);
        for (CStringA* amount : {&m_debit, &m_credit, &m_amount})
            RoundAmountToFormat(*amount, m_format);
        postings[0] = {debitRow, false, &m_debit};
        postings[1] = {creditRow, true, &m_credit};
        sums.Post(before, postings, 2 + n);
        return true;
    }

private:
    bool Find(const TipoRiga& row, int field, int& found) {
        row.GetFieldText(field, m_code);
        found = -1;
        return !m_code.HasText() || (found = m_kind.FindAccountRow(m_code)) >= 0;
    }

    ContDoppiaBase& m_kind;
    const DatiBaseConta& m_base;
    const DecimalFormat m_format;
    CStringA m_code, m_debit, m_credit, m_amount;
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

    SommePeriodo sums(kind, *accounts, format);
    const bool simple = !base.conIva && !base.conDivise;
    LetturaSemplice quick(kind);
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
        // A row the recheck leaves out of the balances (within the lock, or undated while a
        // lock date is set) stays out of the period too.
        if (m.notRegistered) return;
        Registrazione postings[6];
        int n = 0;
        if (m.debitOk) postings[n++] = {m.debitRow, false, &m.debitAmount};
        if (m.creditOk) postings[n++] = {m.creditRow, true, &m.creditAmount};
        if (m.vatOk) postings[n++] = {m.vatAccountRow, m.vatInCredit != 0, &m.vatAmount};
        for (int cc : {TipoMovDoppia::Cc1, TipoMovDoppia::Cc2, TipoMovDoppia::CcThird}) {
            const TipoMovDoppia::CentroCosto& centre = m.costCentres[cc];
            if (centre.ok) postings[n++] = {centre.row, centre.isCredit != 0, &m.amount};
        }
        sums.Post(before, postings, n);
    });
    sums.Flush();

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
    const KDTabDati* accounts = doc != nullptr ? doc->FindTable(kIdAccounts) : nullptr;
    if (report == nullptr || accounts == nullptr) return nullptr;
    report->SetReportBase(*accounts);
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
    {
        // What the accounts' check finds is listed in the Messages pane, not a box for each.
        const RigheNelPannello pane;
        kind.RecalculateGroups(accounts);
        kind.RecheckAccounts(accounts);
    }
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
