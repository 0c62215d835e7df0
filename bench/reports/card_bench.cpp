// The reports of a simple double-entry document of 200 accounts and 1,000,000 transactions:
// one account card, and the period totals of every account. Beside them, the card of the
// busiest account of the benchmark book (benchbookfile.h; KEL_BOOK_ROWS for fewer rows) asked
// for as another program asks for it (ACC_ACCOUNTCARD), and Account1 › Calculate period… as
// the user gives it, the book loaded and shown in a data window on the headless host
// (benchbookwindow.h): each run a child process of its own (benchrun.h), card_s and period_s
// their times, peak_MB the child's peak memory and loaded_MB its peak before the job.
// KEL_CARD_SAVE keeps the card's rows and the messages for comparison.
#include "benchbookfile.h"
#include "benchbookwindow.h"
#include "benchledger.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/dlgdateperiodo.h"
#include "base/paramdde.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiacampi.h"
#include "platform/dialog.h"
#include "doubleentry/contdoppiabase.h"
#include "reports/schedaconto.h"
#include "reports/totaliperiodo.h"
#include "support/doubleentrykinds.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// The benchmark book's busiest account: its main bank.
constexpr const char* kBusiestAccount = "1001";

// One card, in the child process.
void BusiestAccountCardOnce(const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    ParamDDE request(CStringA("ACC_ACCOUNTCARD;;") + kBusiestAccount);
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool answered = book.kind->ExecuteDdeCommand(&request);
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    const KDTabDati& card = *book.kind->GetAccountCardTable();
    figures.count = card.RowCount();
    if (!answered || !request.IsDone()) return figures.Fail("the command was not carried out");
    if (book.window->GetCurrentDataUnit() != &card) return figures.Fail("the card is not shown");
    if (book.kind->GetDatiBase().DeveRicalcolareTutto)
        return figures.Fail("the card does not match the balance");
    const char* prefix = std::getenv("KEL_CARD_SAVE");
    if (prefix == nullptr || *prefix == 0) return;
    const std::string base = std::string(prefix) + ".book";
    if (!benchbook::WriteRows(card.GetRows(), base + ".card.rows") ||
        !benchrun::WriteMessages(book.Messages(), base + ".messages"))
        figures.Fail("the card could not be kept");
}

void BM_BusiestAccountCard(benchmark::State& state) {
    benchbook::RunOnSavedBook(
        state, "card_book", BusiestAccountCardOnce,
        [](const benchrun::Figures& f) { return f.seconds[0]; },
        [](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            counters["card_s"] = f.seconds[0];
            counters["card_rows"] = f.count;
        });
}
BENCHMARK(BM_BusiestAccountCard)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

// Account1 › Calculate period… of April to September, its dialog answered as the user answers
// it: the period columns of every account, the groups totalled, what the rows tell listed in
// the Messages pane and the accounts shown in their period view.
void CalculatePeriodOnce(const std::string& path, benchrun::Figures& figures) {
    constexpr int kCmCalculatePeriod = 9010;
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    book.Ui().ScriptDialog(DlgDatePeriodo::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(DlgDatePeriodo::kStartId)->UserSetText("20250401");
        dialog.GetControl(DlgDatePeriodo::kEndId)->UserSetText("20250930");
        dialog.Press(pl::IDOK);
    });
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool ran = RunKindCommand(*book.kind, kCmCalculatePeriod);
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!ran || book.Ui().PendingAnswers() != 0 || !book.Ui().Unexpected().empty())
        return figures.Fail("the command did not run as the user gives it");
    const KDTabDati& accounts = *book.kind->GetAccountsTable();
    if (book.window->GetCurrentDataUnit() != &accounts)
        return figures.Fail("the accounts are not shown");
    int moved = 0;
    for (int r = 0; r < accounts.RowCount(); ++r)
        if (accounts.GetRows().RowAt(r)->FieldText(conto::PeriodTotal).HasText()) ++moved;
    figures.count = moved;
    if (moved == 0) figures.Fail("no account moved in the period");
}

void BM_CalculatePeriodCommand(benchmark::State& state) {
    benchbook::RunOnSavedBook(
        state, "card_book", CalculatePeriodOnce,
        [](const benchrun::Figures& f) { return f.seconds[0]; },
        [](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            counters["period_s"] = f.seconds[0];
            counters["accounts_moved"] = f.count;
        });
}
BENCHMARK(BM_CalculatePeriodCommand)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
