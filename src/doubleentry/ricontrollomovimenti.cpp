#include "doubleentry/ricontrollomovimenti.h"

#include "accounting/amountarithmetic.h"
#include "accounting/tableids.h"
#include "base/lavoroinblocchi.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tabellecontrollo.h"
#include "doubleentry/tipomovdoppia.h"
#include "platform/heaphint.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Below this many rows threads cost more than they save.
constexpr int kMinRowsOnHelpers = 64;
constexpr int kMinBlockRows = 16;
constexpr int kMaxBlockRows = 512;
// Rows that took a helper's storage between two returns of freed pages to the system.
constexpr int kReleaseAfter = 65536;

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

CStringA FromUnits(long long units, DecimalFormat format) {
    long double value = static_cast<long double>(units);
    for (int i = 0; i < format.decimals; ++i) value /= 10;
    CStringA text;
    if (units != 0) text.SetNumber(value, format, false);
    return text;
}

// The postings of one transaction in whole units of the last decimal of their formats.
struct Registrazioni {
    struct Voce {
        int row;
        bool credit;
        bool main;  // a main account, which moves the debit-minus-credit total
        bool hasAmount, hasCurrencyAmount;
        long long units, currencyUnits;
    };
    Voce entries[6];
    int count = 0;
};

// What the sums read of the document.
struct Formati {
    int accounts;
    DecimalFormat format, currencyFormat;
    bool currencies, withVat;
};

// False when an amount of the transaction is not exact in its format or a posting names no
// account row: the transaction is then posted through the hooks.
bool ToUnits(const TipoMovDoppia& m, const Formati& f, Registrazioni& out) {
    struct Posting {
        int row;
        bool credit;
        const CStringA* amount;
        const CStringA* currencyAmount;
        bool main;
    };
    Posting postings[6];
    int n = 0;
    if (f.withVat && m.vatOk && m.vatAmount.HasText())
        postings[n++] = {m.vatAccountRow, m.vatInCredit != 0, &m.vatAmount, &m.vatAmount, true};
    if (m.debitOk && (m.debitAmount.HasText() || m.debitCurrencyAmount.HasText()))
        postings[n++] = {m.debitRow, false, &m.debitAmount, &m.debitCurrencyAmount, true};
    if (m.creditOk && (m.creditAmount.HasText() || m.creditCurrencyAmount.HasText()))
        postings[n++] = {m.creditRow, true, &m.creditAmount, &m.creditCurrencyAmount, true};
    for (const TipoMovDoppia::CentroCosto& cc : m.costCentres)
        if (cc.ok && m.amount.HasText())
            postings[n++] = {cc.row, cc.isCredit != 0, &m.amount, &cc.amountInCurrency, false};
    out.count = 0;
    for (int i = 0; i < n; ++i) {
        const Posting& p = postings[i];
        if (p.row < 0 || p.row >= f.accounts) return false;
        Registrazioni::Voce& v = out.entries[i];
        v.row = p.row;
        v.credit = p.credit;
        v.main = p.main;
        v.hasAmount = p.amount->HasText();
        v.hasCurrencyAmount = f.currencies && p.currencyAmount->HasText();
        v.currencyUnits = 0;
        if (!AmountToUnits(*p.amount, f.format.decimals, v.units)) return false;
        if (f.currencies &&
            !AmountToUnits(*p.currencyAmount, f.currencyFormat.decimals, v.currencyUnits))
            return false;
    }
    out.count = n;
    return true;
}

// What the transactions post into one account, summed exactly.
struct AccountSums {
    long long debit = 0, credit = 0, currency = 0;
    bool debitTouched = false, creditTouched = false, currencyTouched = false;
};

// Sums of one pass. Only exact postings are added; at the first that is not, the caller
// writes the sums so far and posts the rest through the hooks, which gives the same cells as
// posting one by one.
class PostingSums {
public:
    explicit PostingSums(const Formati& f)
        : m_sums(static_cast<size_t>(f.accounts > 0 ? f.accounts : 0)), m_f(f) {}

    const Formati& Formats() const { return m_f; }

    // False, and nothing added, when an amount is not exact.
    bool Add(const TipoMovDoppia& m) {
        Registrazioni postings;
        if (!ToUnits(m, m_f, postings)) return false;
        Commit(postings);
        return true;
    }

    void Commit(const Registrazioni& postings) {
        for (int i = 0; i < postings.count; ++i) {
            const Registrazioni::Voce& p = postings.entries[i];
            AccountSums& s = m_sums[static_cast<size_t>(p.row)];
            if (p.hasAmount) {
                (p.credit ? s.credit : s.debit) += p.units;
                (p.credit ? s.creditTouched : s.debitTouched) = true;
                if (p.main) m_difference += p.credit ? -p.units : p.units;
            }
            if (p.hasCurrencyAmount) {
                s.currency += p.credit ? -p.currencyUnits : p.currencyUnits;
                s.currencyTouched = true;
            }
        }
    }

    // Each account cell once, through the calculated write, so its hooks move the totals. Only
    // the change guard can refuse one, and it reports that itself: the other amounts still go in.
    void Flush(KDTabDati& accounts, CStringA& difference) {
        const DecimalFormat format = m_f.format;
        auto add = [&](int row, int field, long long units, DecimalFormat f) {
            (void)accounts.CalcCell(row, field, FromUnits(units, f), f, kCalcAdd);
        };
        for (size_t r = 0; r < m_sums.size(); ++r) {
            AccountSums& s = m_sums[r];
            const int row = static_cast<int>(r);
            if (s.debitTouched) add(row, conto::Debit, s.debit, format);
            if (s.creditTouched) add(row, conto::Credit, s.credit, format);
            if (s.debitTouched || s.creditTouched) add(row, conto::Balance, s.debit - s.credit, format);
            if (s.currencyTouched) add(row, conto::CurrencyBalance, s.currency, m_f.currencyFormat);
            s = AccountSums();
        }
        AddAmount(difference, FromUnits(m_difference, format), kCalcAdd, format);
        m_difference = 0;
    }

private:
    std::vector<AccountSums> m_sums;
    long long m_difference = 0;
    Formati m_f;
};

}  // namespace

// One transaction as a helper left it for the calling thread. What that thread reads of every
// row comes first; the record and the completed row only matter to the rows with something to
// say or to write.
struct RicontrolloMovimenti::RigaPreparata {
    bool oneByOne = false;  // the row is done the hooks' way, on the calling thread
    bool quiet = false;     // no message to give
    bool notRegistered = false;
    bool exact = false;  // postings holds them all
    ContDoppiaBase::Completamento done;
    Registrazioni postings;
    TipoMovDoppia record{0};
    TipoRiga copy;  // completed, when that changed it
};

// What one helper thread keeps for the pass: texts of its own only. Made by the calling thread
// before the helpers start, so no helper ever reads what the kind keeps.
struct RicontrolloMovimenti::Aiutante {
    Aiutante(const TabelleControllo& kept, const Formati& f) : tables(kept.Copy()), formats(f) {}
    TabelleControllo tables;
    const Formati formats;
    const TipoMovDoppia cleared{0};
};

struct RicontrolloMovimenti::Stato {
    Stato(ContDoppiaBase& kind, bool& exactPass, const Formati& f)
        : transactions(*kind.m_registrazioni),
          accounts(*kind.m_conti),
          exact(exactPass),
          sums(f),
          edits(kind.RecheckedTablesEdits()),
          rows(transactions.RowCount()) {}

    KDTabDati& transactions;
    KDTabDati& accounts;
    bool& exact;
    PostingSums sums;
    StackNotifyChange* guard = GetStackNotifyChange();
    // The book as the pass found it.
    const u64 edits;
    const int rows;
    int failedRow = -1;
    // One record serves every row done here: assigning the cleared one empties its texts in
    // their own buffers, which the next row's fields then fill without making texts of their own.
    const TipoMovDoppia cleared{0};
    TipoMovDoppia record{0};
};

bool RicontrolloMovimenti::Run(int& failedRow, bool& exact) {
    ContDoppiaBase& k = m_kind;
    struct Kept {
        explicit Kept(ContDoppiaBase& kind) : tables(kind.m_tabelle) {
            tables.emplace();
            tables->Load(*kind.m_conti, kind.m_datiBase.conIva ? kind.m_codiciIva : nullptr);
        }
        ~Kept() { tables.reset(); }
        std::optional<TabelleControllo>& tables;
    } kept(k);
    const Formati formats{k.m_conti->RowCount(), k.GetAmountFormat(), k.m_datiBase.formatoDivise,
                          k.m_datiBase.conDivise != 0, k.m_datiBase.conIva != 0};
    Stato s(k, exact, formats);
    // Inside another change the guard may refuse a row, and would then refuse the summed
    // postings too: there the rows are posted one by one, as the hooks post them.
    exact = s.guard == nullptr || s.guard->GetDepth() == 0;
    for (int row = 0; row < s.transactions.RowCount(); ++row) {
        if (exact && HelpersFit(s, s.transactions.RowCount() - row)) {
            const int stopped = ReplayOnHelpers(s, row);
            if (stopped < 0) {
                failedRow = s.failedRow;
                return false;
            }
            row = stopped;
            if (row >= s.transactions.RowCount()) break;
        }
        if (!ReplayRow(s, row)) {
            failedRow = row;
            return false;
        }
    }
    s.sums.Flush(s.accounts, k.m_datiBase.DifferenzaDareAvere);
    if (m_taken % kReleaseAfter != 0) pl::ReleaseFreedMemory();
    return true;
}

bool RicontrolloMovimenti::HelpersFit(const Stato& s, int rows) const {
    // Currencies read the rate table through its own row access; a table that tells its views
    // of every change is not being rechecked.
    return rows >= kMinRowsOnHelpers && LavoroInBlocchi::HelperThreads() > 0 &&
           !m_kind.m_datiBase.conDivise && !s.transactions.GetNotifyViews();
}

bool RicontrolloMovimenti::ChangedMeanwhile(const Stato& s) const {
    return m_kind.RecheckedTablesEdits() != s.edits || s.transactions.RowCount() != s.rows;
}

// A change made while a box was up has been posted by its own hooks into balances half
// rebuilt, and the rows read before it may be gone: the pass stops after the row it was at.
bool RicontrolloMovimenti::ReplayRow(Stato& s, int row) {
    ContDoppiaBase& k = m_kind;
    StepProgress();
    if (!s.exact) return k.RowChanged(kIdTransactions, row, -1) && !ChangedMeanwhile(s);
    if (s.guard != nullptr && !s.guard->Push(&s.transactions, row, -1, 0)) {
        s.sums.Flush(s.accounts, k.m_datiBase.DifferenzaDareAvere);
        return false;
    }
    s.record = s.cleared;
    s.record.row = row;
    k.CompleteTransactionRow(row, -1, s.record);
    if (!s.record.notRegistered && !s.sums.Add(s.record)) {
        s.exact = false;
        s.sums.Flush(s.accounts, k.m_datiBase.DifferenzaDareAvere);
        k.PostTransaction(s.record, true);
    }
    if ((s.guard != nullptr && !s.guard->Pop()) || ChangedMeanwhile(s)) {
        s.sums.Flush(s.accounts, k.m_datiBase.DifferenzaDareAvere);
        return false;
    }
    return true;
}

int RicontrolloMovimenti::ReplayOnHelpers(Stato& s, int from) {
    RigaList& rows = s.transactions.GetRows();
    rows.PrepareIndexedAccess();
    const int count = rows.RowCount();
    const int helpers = LavoroInBlocchi::HelperThreads();
    const int blockRows = std::clamp((count - from) / (helpers * 4), kMinBlockRows, kMaxBlockRows);
    const int blocks = (count - from + blockRows - 1) / blockRows;
    const int slots = std::min(blocks, 2 * helpers + 2);
    std::vector<std::vector<RigaPreparata>> prepared(static_cast<size_t>(slots));
    for (std::vector<RigaPreparata>& slot : prepared) slot.resize(static_cast<size_t>(blockRows));
    std::vector<std::unique_ptr<Aiutante>> own;
    for (int h = 0; h < helpers; ++h)
        own.push_back(std::make_unique<Aiutante>(*m_kind.m_tabelle, s.sums.Formats()));
    LavoroInBlocchi work(blocks, slots, helpers);
    int next = from;
    bool failed = false;
    work.Run(
        [&](int helper, int block, int slot) {
            Aiutante& mine = *own[static_cast<size_t>(helper)];
            const int first = from + block * blockRows;
            const int last = std::min(first + blockRows, count);
            for (int r = first; r < last; ++r)
                PrepareRow(mine, *std::as_const(rows).IndexedRow(r), r,
                           prepared[static_cast<size_t>(slot)][static_cast<size_t>(r - first)]);
        },
        [&](int block, int slot) {
            const int first = from + block * blockRows;
            const int last = std::min(first + blockRows, count);
            for (int r = first; r < last; ++r) {
                RigaPreparata& done =
                    prepared[static_cast<size_t>(slot)][static_cast<size_t>(r - first)];
                switch (TakeRow(s, work, *rows.IndexedRow(r), r, done)) {
                case Seguito::Avanti: next = r + 1; break;
                case Seguito::FermaPrima: next = r; return false;
                case Seguito::FermaDopo: next = r + 1; return false;
                case Seguito::Fallita: failed = true; return false;
                }
            }
            return true;
        });
    return failed ? -1 : next;
}

// On a helper thread: the row is only read, and whatever is made is the slot's own.
void RicontrolloMovimenti::PrepareRow(Aiutante& mine, const TipoRiga& source, int row,
                                      RigaPreparata& out) {
    // Completing a row may drop entered texts of the table's own row, which only the calling
    // thread may change.
    out.oneByOne = source.GetEnteredTexts().HasText();
    if (out.oneByOne) return;
    const ContCampo& values = source.GetFieldStore();
    out.copy.GetFieldStore().AssignChars(values.CStr(), values.Length());
    out.copy.SetKind(source.GetKind());
    out.copy.SetProtection(source.GetProtection());
    out.copy.SetMark(source.GetStatus());
    out.record = mine.cleared;
    out.record.row = row;
    out.done = m_kind.CompleteTransactionCopy(out.copy, -1, out.record, &mine.tables);
    out.quiet = !out.done.vatAboveAmount && !out.record.HasFindings();
    out.notRegistered = out.record.notRegistered != 0;
    out.exact = out.notRegistered || ToUnits(out.record, mine.formats, out.postings);
}

// On the calling thread, in row order: what the hooks' way does after completing the row.
RicontrolloMovimenti::Seguito RicontrolloMovimenti::TakeRow(Stato& s, LavoroInBlocchi& work,
                                                            TipoRiga& target, int row,
                                                            RigaPreparata& prepared) {
    MsgMgr* messages = GetMsgMgr();
    // A message may come with a box, whose loop may run anything: no helper reads a row
    // meanwhile, nor after it once the pass stops, since the rows may have changed.
    const bool mayAsk =
        messages != nullptr && messages->GetShowDialogs() && (prepared.oneByOne || !prepared.quiet);
    std::optional<LavoroInBlocchi::Pausa> pause;
    if (mayAsk) pause.emplace(work);
    const Seguito next = TakePrepared(s, target, row, prepared);
    if (next != Seguito::Avanti) work.Stop();  // before the pause ends
    return next;
}

RicontrolloMovimenti::Seguito RicontrolloMovimenti::TakePrepared(Stato& s, TipoRiga& target,
                                                                 int row, RigaPreparata& prepared) {
    ContDoppiaBase& k = m_kind;
    if (prepared.oneByOne) {
        if (!ReplayRow(s, row)) {
            s.failedRow = row;
            return Seguito::Fallita;
        }
        return s.exact ? Seguito::Avanti : Seguito::FermaDopo;
    }
    if (!prepared.exact) return Seguito::FermaPrima;
    StepProgress();
    if (s.guard != nullptr && !s.guard->Push(&s.transactions, row, -1, 0)) {
        s.sums.Flush(s.accounts, k.m_datiBase.DifferenzaDareAvere);
        s.failedRow = row;
        return Seguito::Fallita;
    }
    // The row goes in before its messages, as the hooks' way writes it: what a box's loop
    // changes in it stays.
    Install(target, row, prepared);
    if (!prepared.quiet)
        k.ReportCompletedTransaction(prepared.record, prepared.done.vatAboveAmount);
    if (!prepared.notRegistered) s.sums.Commit(prepared.postings);
    // A quiet row showed no box, so nothing else ran meanwhile.
    if ((s.guard != nullptr && !s.guard->Pop()) || (!prepared.quiet && ChangedMeanwhile(s))) {
        s.sums.Flush(s.accounts, k.m_datiBase.DifferenzaDareAvere);
        s.failedRow = row;
        return Seguito::Fallita;
    }
    return Seguito::Avanti;
}

// The completed cells and the mark into the table's row, as writing back the whole copy would.
void RicontrolloMovimenti::Install(TipoRiga& target, int row, RigaPreparata& prepared) {
    if (prepared.done.changed) {
        // Into the row's own storage when that has room; else the row takes the helper's, made
        // on the helper with its page faults, and lets its own go. That storage came from this
        // thread's heap, which the helpers do not reuse, so its pages go back to the system
        // now and then: an import rewrites every row.
        ContCampo& values = target.GetFieldStore();
        values = prepared.copy.GetFieldStore();
        if (values.Buffer() == prepared.copy.GetFieldStore().Buffer() && ++m_taken % kReleaseAfter == 0)
            pl::ReleaseFreedMemory();
        prepared.copy.GetFieldStore().Clear();  // the slot's claim goes here, on this thread
    }
    if (!prepared.done.markChanged) return;
    target.SetMark(prepared.record.level);
    if (KelDataViewMgr* views = GetDataViewMgr())
        views->NotifyViews(m_kind.m_registrazioni, HintRowsChanged, row, 0);
}
