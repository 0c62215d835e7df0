// The reports of a simple double-entry document of 200 accounts and 1,000,000 transactions:
// one account card, and the period totals of every account.
#include "benchledger.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "reports/schedaconto.h"
#include "reports/totaliperiodo.h"
#include "support/doubleentrykinds.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kAccounts = 200;
constexpr int kTransactions = 1'000'000;

// The document, made once from a fixed seed and rechecked, with the objects the kind reaches.
struct Books {
    Books() {
        ResetSettings();
        SetMsgMgr(&messages);
        SetStackNotifyChange(&guard);
        messages.SetShowDialogs(false);
        kind = benchledger::Make(doc, kinds, kAccounts, kTransactions);
    }
    ~Books() {
        SetStackNotifyChange(nullptr);
        SetMsgMgr(nullptr);
    }
    MsgMgr messages;
    StackNotifyChange guard;
    DoubleEntryKinds kinds;
    KelCartella doc;
    ContDoppiaBase* kind = nullptr;
};

Books& TheBooks() {
    static Books books;
    return books;
}

void BM_AccountCard(benchmark::State& state) {
    Books& books = TheBooks();
    if (books.kind == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    books.kind->GetDatiBase().campoSortCorrente = 10;
    books.kind->GetDatiBase().soloPeriodoCorrente = 0;
    for (auto _ : state) BuildAccountCard(*books.kind, "1500");
    state.counters["card_rows"] = books.kind->GetAccountCardTable()->RowCount();
    if (books.kind->GetDatiBase().DeveRicalcolareTutto)
        state.SkipWithError("the card does not match the balance");
}
BENCHMARK(BM_AccountCard)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeriodTotals(benchmark::State& state) {
    Books& books = TheBooks();
    if (books.kind == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    for (auto _ : state) CalculatePeriodTotals(*books.kind, "20250401", "20250930");
}
BENCHMARK(BM_PeriodTotals)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
