// File > Convert to new file... of the benchmark book (benchbookfile.h; KEL_BOOK_ROWS for fewer
// rows) into its own type, the book loaded and shown in a data window on the headless host
// (benchbookwindow.h) and the command's two dialogs answered by script: each run a child
// process of its own (benchrun.h), convert_s the command's time (the copy made, fitted and
// rechecked), peak_MB the child's peak memory and loaded_MB its peak before the command.
// KEL_CONVERT_SAVE keeps the copy and the messages for comparison.
#include "benchbookfile.h"
#include "benchbookwindow.h"
#include "documents/cartellahost.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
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

// The copy is made through the document manager, as the program's client makes it, and gets
// no window of its own.
class ManagerHost : public CartellaHost {
public:
    pl::TWindow* GetClientWindow() override { return nullptr; }
    bool AskInputValue(pl::TWindow*, const CStringA&, int, CStringA&) override { return false; }
    KelCartella* CreateDocument(const CartellaAppDes& type) override {
        KelCartMgr* manager = GetCartMgr();
        return manager != nullptr ? manager->CreateDocument(type).release() : nullptr;
    }
    void AddDocument(KelCartella* document) override {
        if (KelCartMgr* manager = GetCartMgr())
            manager->Add(std::unique_ptr<KelCartella>(document));
    }
    KelDataWindow* NewDocumentWindow(KelCartella* document) override {
        copy = document;
        return nullptr;
    }
    KelCartella* copy = nullptr;
};

// One conversion, in the child process.
void ConvertOnce(const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    ManagerHost host;
    ScopedInstall<CartellaHost> installed{&host};
    // The list's first line is the book's own type.
    book.Ui().ScriptDialog(DlgInputBoxLista::kTemplateId, [](pl::TDialog& dialog) {
        dialog.GetControl(DlgInputBoxLista::kListId)->UserSelect(0);
        dialog.Press(pl::IDOK);
    });
    book.Ui().PressInDialog(DlgImpostazioniNuova::kTemplateId, pl::IDOK);
    KindCommand command{2235, {}};
    if (!book.kind->Find(command) || !command.handler)
        return figures.Fail("the kind has no conversion");
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    command.handler();
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!book.Ui().Unexpected().empty())
        return figures.Fail(("unexpected: " + book.Ui().Unexpected().front()).c_str());
    if (book.Ui().PendingAnswers() != 0) return figures.Fail("the command asked less");
    auto* copy =
        host.copy != nullptr ? dynamic_cast<ContDoppiaBase*>(host.copy->GetAction()) : nullptr;
    if (copy == nullptr) return figures.Fail("no copy was made");
    figures.count = copy->GetTransactionsTable()->RowCount();
    if (copy->GetDatiBase().DifferenzaDareAvere.HasText())
        return figures.Fail("the copy does not balance");
    if (!benchrun::KeepResults("KEL_CONVERT_SAVE", "book", *host.copy, &book.Messages()))
        return figures.Fail("the copy could not be kept");
}

void BM_ConvertToNewFile(benchmark::State& state) {
    benchbook::RunOnSavedBook(
        state, "convert_book", ConvertOnce, [](const benchrun::Figures& f) { return f.seconds[0]; },
        [](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            counters["convert_s"] = f.seconds[0];
            counters["rows"] = f.count;
        });
}
BENCHMARK(BM_ConvertToNewFile)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
