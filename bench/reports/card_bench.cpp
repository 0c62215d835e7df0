// The reports of a simple double-entry document of 200 accounts and 1,000,000 transactions:
// one account card, and the period totals of every account.
#include "base/cstart.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/res.h"
#include "reports/schedaconto.h"
#include "reports/totaliperiodo.h"
#include "support/doubleentrykinds.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kAccounts = 200;
constexpr int kTransactions = 1'000'000;

CStringA Text(long long n) {
    CStringA text;
    text.SetInt(static_cast<int>(n), false);
    return text;
}

CStringA Amount(std::mt19937& rng) {
    const unsigned cents = static_cast<unsigned>(1 + rng() % 500000);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u.%02u", cents / 100, cents % 100);
    return buffer;
}

// The document, made once from a fixed seed and rechecked, with the objects the kind reaches.
struct Books {
    Books() {
        ResetSettings();
        SetMsgMgr(&messages);
        SetStackNotifyChange(&guard);
        messages.SetShowDialogs(false);
        CartellaAppDes type(100, 100, 100);
        doc.CreateBasicTable();
        kind = dynamic_cast<ContDoppiaBase*>(kinds.CreateDocumentKind(&doc, type));
        if (kind == nullptr || !kind->CreateTables()) return;
        doc.GetBasicData().DecimaliImporto.decimals = 2;
        kind->GetDatiBase().DataInizio = "20250101";
        kind->GetDatiBase().DataFine = "20251231";
        std::mt19937 rng(20250101);
        RigaList& accounts = kind->GetAccountsTable()->GetRows();
        accounts.RemoveAll();
        for (int i = 0; i < kAccounts; ++i) {
            TipoRiga row;
            row.SetFieldText(11, Text(1000 + i * 10));
            row.SetFieldText(12, "Account " + Text(i));
            row.SetFieldText(13, Text(1 + i % 4));
            if (i % 4 < 2) row.SetFieldText(24, Amount(rng));
            accounts.AddRow(row);
        }
        RigaList& transactions = kind->GetTransactionsTable()->GetRows();
        transactions.RemoveAll();
        for (int j = 0; j < kTransactions; ++j) {
            TipoRiga row;
            char date[16];
            std::snprintf(date, sizeof date, "2025%02u%02u", static_cast<unsigned>(1 + rng() % 12),
                          static_cast<unsigned>(1 + rng() % 28));
            row.SetFieldText(10, date);
            row.SetFieldText(11, Text(j + 1));
            row.SetFieldText(12, "Transaction " + Text(j));
            row.SetFieldText(50, Text(1000 + static_cast<long long>(rng() % kAccounts) * 10));
            row.SetFieldText(51, Text(1000 + static_cast<long long>(rng() % kAccounts) * 10));
            row.SetFieldText(52, Amount(rng));
            transactions.AddRow(row);
        }
        kind->RecheckAccounting();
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

// The library is started as the program starts it (string pool, shared empty strings).
int main(int argc, char** argv) {
    CStart library(pl::ProgramModule());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
