// F6 on a new row at the end of the benchmark book (benchbookfile.h; KEL_BOOK_ROWS for fewer
// rows), loaded as the program loads it and shown in a data window on the headless host: in its
// Doc, the next document number, and in its Description with the start of a text typed, the
// values of the first row whose description begins with it. Each run is a child process of its
// own (benchrun.h); f6_s is the command's time from the key to the row written.
#include "benchbookwindow.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/tiporiga.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kDoc = 11, kDescription = 12;

// The view's column of the field; -1 when it shows none.
int ColumnOf(const KDTView& view, int field) {
    for (int c = 0; c < view.GetColumns().GetColumnCount(); ++c) {
        int f = 0;
        if (view.GetColumns().GetFieldNumberAt(c, f) && f == field) return c;
    }
    return -1;
}

// A row added after the last, the cursor in the field's cell, and F6 with the text typed there.
void F6Once(const std::string& path, benchrun::Figures& figures, int field, const char* typed) {
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    KDTabDati& transactions = *book.kind->GetTransactionsTable();
    const int column = ColumnOf(*book.view, field);
    if (column < 0) return figures.Fail("the view shows no such column");
    book.view->GoToCell(transactions.RowCount() - 1, column);
    book.window->RouteCommand(CmAddRowId);
    const int row = transactions.RowCount() - 1;
    book.view->GoToCell(row, column);
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool ran = book.view->ExecuteCommand(CStringA(typed));
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    CStringA written;
    transactions.GetCellText(row, field, written);
    figures.count = transactions.RowCount();
    if (!ran || !written.HasText()) return figures.Fail("F6 wrote nothing into the new row");
    // The book's documents are numbered 1 to the number of its transactions.
    if (field == kDoc && written.ToInt() != benchbook::SavedBookTransactions() + 1)
        return figures.Fail("not the next number");
}

void RunF6(benchmark::State& state, int field, const char* typed) {
    benchbook::RunOnSavedBook(
        state, "f6_book",
        [field, typed](const std::string& path, benchrun::Figures& f) {
            F6Once(path, f, field, typed);
        },
        [](const benchrun::Figures& f) { return f.seconds[0]; },
        [](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            counters["f6_s"] = f.seconds[0];
            counters["rows"] = f.count;
        });
}

void BM_F6ProgressiveNumber(benchmark::State& state) { RunF6(state, kDoc, ""); }
BENCHMARK(BM_F6ProgressiveNumber)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

void BM_F6SimilarRow(benchmark::State& state) { RunF6(state, kDescription, "Insurance"); }
BENCHMARK(BM_F6SimilarRow)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
