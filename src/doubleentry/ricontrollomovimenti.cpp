#include "doubleentry/ricontrollomovimenti.h"

#include "accounting/tableids.h"
#include "base/lavoroinblocchi.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/postingsums.h"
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

// Rows that took a helper's storage between two returns of freed pages to the system.
constexpr int kReleaseAfter = 65536;

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step(1);
}

using Formati = PostingSums::Formati;
using Registrazioni = PostingSums::Registrazioni;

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
    const ContDoppiaBase::TabelleTenute kept(k);
    const Formati formats = PostingSums::FormatsOf(k, m_inHookOrder);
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
    return rows >= LavoroInBlocchi::kMinRowsOnHelpers && LavoroInBlocchi::HelperThreads() > 0 &&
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
    const int helpers = LavoroInBlocchi::HelperThreads();
    std::vector<std::unique_ptr<Aiutante>> own;
    for (int h = 0; h < helpers; ++h)
        own.push_back(std::make_unique<Aiutante>(*m_kind.m_tabelle, s.sums.Formats()));
    int next = from;
    bool failed = false;
    LavoroInBlocchi::OverRows<RigaPreparata>(
        from, rows.RowCount(), helpers,
        [&](int helper, int r, RigaPreparata& out) {
            PrepareRow(*own[static_cast<size_t>(helper)], *std::as_const(rows).IndexedRow(r), r,
                       out);
        },
        [&](LavoroInBlocchi& work, int r, RigaPreparata& done) {
            switch (TakeRow(s, work, *rows.IndexedRow(r), r, done)) {
            case Seguito::Avanti: next = r + 1; return true;
            case Seguito::FermaPrima: next = r; return false;
            case Seguito::FermaDopo: next = r + 1; return false;
            case Seguito::Fallita: failed = true; return false;
            }
            return false;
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
    out.exact = out.notRegistered || PostingSums::ToUnits(out.record, mine.formats, out.postings);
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
    // This thread does it again and goes on the hooks' way from there.
    if (!prepared.exact || (!prepared.notRegistered && !s.sums.Fits(prepared.postings)))
        return Seguito::FermaPrima;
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
