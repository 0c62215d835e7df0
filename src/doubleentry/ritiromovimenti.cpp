#include "doubleentry/ritiromovimenti.h"

#include "accounting/tableids.h"
#include "base/lavoroinblocchi.h"
#include "base/waittool.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/postingsums.h"
#include "doubleentry/tabellecontrollo.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr u8 kPhaseChanging = 1;  // as the hooks push a change before its write

}  // namespace

// One transaction as a helper left it for the calling thread.
struct RitiroMovimenti::RigaLetta {
    bool notRegistered = false;
    bool exact = false;  // postings holds them all
    PostingSums::Registrazioni postings;
};

bool RitiroMovimenti::Run() {
    ContDoppiaBase& k = m_kind;
    StackNotifyChange* guard = GetStackNotifyChange();
    if ((guard != nullptr && guard->GetDepth() != 0) || k.GetCartella() == nullptr) return false;
    const ContDoppiaBase::TabelleTenute kept(k);
    PostingSums sums(PostingSums::FormatsOf(k, true));
    KDTabDati& transactions = *k.m_registrazioni;
    RigaList& rows = transactions.GetRows();
    rows.PrepareIndexedAccess();
    const int count = rows.RowCount();
    const int from = HelpersFit(count) ? TakeOutOnHelpers(sums, guard) : 0;
    WaitTool* progress = GetWaitTool();
    TipoMovDoppia record(0);
    const TipoMovDoppia cleared(0);
    bool summed = true;
    for (int r = from; r < count; ++r) {
        if (progress != nullptr) progress->Step(1);
        // From the first posting that is not exact on, the rows go out through the hooks.
        if (!summed) {
            k.NotifyRowChanging(kIdTransactions, r);
            continue;
        }
        if (guard != nullptr && !guard->Push(&transactions, r, -1, kPhaseChanging)) continue;
        record = cleared;
        record.row = r;
        k.ReadTransaction(*rows.IndexedRow(r), &record, k.KeptTables());
        if (!record.notRegistered && !sums.Remove(record)) {
            summed = false;
            sums.Flush(*k.m_conti, k.m_datiBase.DifferenzaDareAvere);
            k.PostTransaction(record, false);
        }
        if (guard != nullptr) guard->Pop();
    }
    if (summed) sums.Flush(*k.m_conti, k.m_datiBase.DifferenzaDareAvere);
    return true;
}

bool RitiroMovimenti::HelpersFit(int rows) const {
    // Currencies read the rate table through its own row access.
    return rows >= LavoroInBlocchi::kMinRowsOnHelpers && LavoroInBlocchi::HelperThreads() > 0 &&
           !m_kind.m_datiBase.conDivise;
}

int RitiroMovimenti::TakeOutOnHelpers(PostingSums& sums, StackNotifyChange* guard) {
    ContDoppiaBase& k = m_kind;
    KDTabDati& transactions = *k.m_registrazioni;
    const RigaList& rows = transactions.GetRows();
    const int helpers = LavoroInBlocchi::HelperThreads();
    // Each helper decodes with tables and a record of its own, made here, so that no helper
    // reads a text that another thread holds.
    struct Aiutante {
        explicit Aiutante(const TabelleControllo& kept) : tables(kept.Copy()) {}
        TabelleControllo tables;
        TipoMovDoppia record{0};
        const TipoMovDoppia cleared{0};
    };
    std::vector<std::unique_ptr<Aiutante>> own;
    for (int h = 0; h < helpers; ++h) own.push_back(std::make_unique<Aiutante>(*k.m_tabelle));
    const PostingSums::Formati formats = sums.Formats();
    WaitTool* progress = GetWaitTool();
    int next = 0;
    LavoroInBlocchi::OverRows<RigaLetta>(
        0, rows.RowCount(), helpers,
        [&](int helper, int r, RigaLetta& out) {
            Aiutante& mine = *own[static_cast<size_t>(helper)];
            mine.record = mine.cleared;
            mine.record.row = r;
            k.ReadTransaction(*rows.IndexedRow(r), &mine.record, &mine.tables);
            out.notRegistered = mine.record.notRegistered != 0;
            out.exact =
                out.notRegistered || PostingSums::ToUnits(mine.record, formats, out.postings);
        },
        [&](LavoroInBlocchi&, int r, const RigaLetta& done) {
            // This thread decodes it again and goes on the hooks' way from there.
            if (!done.exact || (!done.notRegistered && !sums.Fits(done.postings))) return false;
            next = r + 1;
            if (progress != nullptr) progress->Step(1);
            if (guard != nullptr && !guard->Push(&transactions, r, -1, kPhaseChanging)) return true;
            if (!done.notRegistered) sums.Commit(done.postings, -1);
            if (guard != nullptr) guard->Pop();
            return true;
        });
    return next;
}
