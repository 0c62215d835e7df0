// The books made from the benchmark book (benchbookfile.h; KEL_BOOK_ROWS for fewer rows), as
// a user makes them in its window: File › Convert to new file… into its own type and into the
// type with VAT, Create new year…, and File › Merge file… of the book into a book of its chart
// without transactions, each with its dialogs answered by script. Each run is a
// child process of its own (benchrun.h): the book loaded, then the command timed; copy_s its
// time, peak_MB the child's peak memory and loaded_MB its peak before the command.
#include "benchbookwindow.h"
#include "documents/cartellaappdes.h"
#include "documents/cartellahost.h"
#include "documents/kelcartmgr.h"
#include "exchange/annonuovo.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "platform/dialog.h"
#include "platform/scopedinstall.h"
#include "tables/dlgimpostazioninuova.h"
#include "tables/dlginputboxlista.h"

#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// The copies go to the document manager, without windows of their own: the benchmark times
// the making of the book, not the drawing of it.
class CopyHost : public CartellaHost {
public:
    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA&, int, CStringA&) override { return false; }
    KelCartella* CreateDocument(const CartellaAppDes& type) override {
        KelCartMgr* manager = GetCartMgr();
        return manager != nullptr ? manager->CreateDocument(type).release() : nullptr;
    }
    void AddDocument(KelCartella* document) override {
        made = document;
        if (KelCartMgr* manager = GetCartMgr()) manager->Add(std::unique_ptr<KelCartella>(document));
    }
    KelDataWindow* NewDocumentWindow(KelCartella*) override { return nullptr; }
    KelCartella* made = nullptr;
};

constexpr int kMsgProfitNotAssigned = 4015;
constexpr int kDlgBasicData = 9000;

// The command's rows kept for comparison between builds when KEL_NEWBOOK_SAVE names a prefix.
bool KeepCopy(const char* what, KelCartella& copy) {
    auto* kind = dynamic_cast<ContDoppiaBase*>(copy.GetAction());
    if (kind == nullptr) return false;
    return benchbook::KeepRows("KEL_NEWBOOK_SAVE", what, "accounts",
                               kind->GetAccountsTable()->GetRows()) &&
           benchbook::KeepRows("KEL_NEWBOOK_SAVE", what, "transactions",
                               kind->GetTransactionsTable()->GetRows());
}

// One conversion, in the child: line of the type list (0 the book's own type, 1 with VAT).
void ConvertOnce(const std::string& path, benchrun::Figures& figures, int line,
                 const char* what) {
    benchbook::BookInWindow book;
    CopyHost host;
    ScopedInstall<CartellaHost> installed{&host};
    if (!book.Open(path)) return figures.Fail("load failed");
    book.Ui().ScriptDialog(DlgInputBoxLista::kTemplateId, [line](pl::TDialog& dialog) {
        dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(line);
        dialog.Press(pl::IDOK);
    });
    book.Ui().PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    book.kind->ConvertToNewFile();
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!book.Ui().Unexpected().empty()) return figures.Fail("a question came unasked for");
    if (host.made == nullptr) return figures.Fail("no copy was made");
    auto* copy = dynamic_cast<ContDoppiaBase*>(host.made->GetAction());
    if (copy == nullptr) return figures.Fail("the copy has no accounting");
    figures.count = copy->GetTransactionsTable()->RowCount();
    if (!KeepCopy(what, *host.made)) figures.Fail("the copy could not be kept");
}

// The new year, in the child, its dialogs answered as a user answers them.
void NewYearOnce(const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    CopyHost host;
    ScopedInstall<CartellaHost> installed{&host};
    if (!book.Open(path)) return figures.Fail("load failed");
    if (book.kind->HasExchangeDifferences()) book.Ui().AnswerMessageBox(pl::IDYES);
    if (book.kind->HasAccountingImbalances()) book.Ui().AnswerMessageBox(pl::IDYES);
    book.Ui().PressInDialog(DlgCD_RiportaSaldi::kTemplateId, pl::IDOK);
    // The year's profit is left unassigned, which the new year tells; its basic data accepted.
    book.Ui().PressInDialog(kMsgProfitNotAssigned, pl::IDOK);
    book.Ui().PressInDialog(kDlgBasicData, pl::IDOK);
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    CreateNewYear(*book.kind);
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!book.Ui().Unexpected().empty()) return figures.Fail("a question came unasked for");
    if (host.made == nullptr) return figures.Fail("no new year was made");
    auto* next = dynamic_cast<ContDoppiaBase*>(host.made->GetAction());
    if (next == nullptr) return figures.Fail("the new year has no accounting");
    figures.count = next->GetAccountsTable()->RowCount();
    if (!KeepCopy("newyear", *host.made)) figures.Fail("the new year could not be kept");
}

// The merge, in the child: the book of the chart alone open in its window, the benchmark book
// chosen in the file dialog and the merge confirmed.
void MergeOnce(const std::string& target, const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    if (!book.Open(target)) return figures.Fail("load failed");
    book.Ui().AnswerFileDialog(pl::IDOK, path);
    book.Ui().AnswerMessageBox(pl::IDYES);  // a merge cannot be undone
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool merged = book.doc->MergeFile(nullptr, true);
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!merged) return figures.Fail("the merge did not run");
    if (!book.Ui().Unexpected().empty()) return figures.Fail("a question came unasked for");
    if (book.Ui().PendingAnswers() != 0) return figures.Fail("the merge asked less than answered");
    figures.count = book.kind->GetTransactionsTable()->RowCount();
    if (figures.count < benchbook::SavedBookTransactions()) return figures.Fail("rows were lost");
    if (book.kind->GetDatiBase().DifferenzaDareAvere.HasText())
        return figures.Fail("the merged book does not balance");
    if (!KeepCopy("merge", *book.doc)) figures.Fail("the merged book could not be kept");
}

template <class Job>
void RunTimed(benchmark::State& state, Job job) {
    benchbook::RunOnSavedBook(
        state, "newbook_book", job, [](const benchrun::Figures& f) { return f.seconds[0]; },
        [](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            counters["copy_s"] = f.seconds[0];
            counters["rows"] = f.count;
        });
}

void BM_ConvertToOwnType(benchmark::State& state) {
    RunTimed(state, [](const std::string& path, benchrun::Figures& f) {
        ConvertOnce(path, f, 0, "own");
    });
}
BENCHMARK(BM_ConvertToOwnType)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

void BM_ConvertToVat(benchmark::State& state) {
    RunTimed(state, [](const std::string& path, benchrun::Figures& f) {
        ConvertOnce(path, f, 1, "vat");
    });
}
BENCHMARK(BM_ConvertToVat)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

void BM_CreateNewYear(benchmark::State& state) { RunTimed(state, NewYearOnce); }
BENCHMARK(BM_CreateNewYear)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

void BM_MergeFile(benchmark::State& state) {
    // The book it merges into: the chart, its openings, no transactions.
    const std::string& target = benchrun::FileMadeInChild(
        "newbook_chart", "ac2",
        [](const std::string& path) { return benchbook::WriteSavedBook(path, 0); });
    if (target.empty()) {
        state.SkipWithError("the book of the chart could not be written");
        return;
    }
    RunTimed(state, [&target](const std::string& path, benchrun::Figures& f) {
        MergeOnce(target, path, f);
    });
}
BENCHMARK(BM_MergeFile)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
