// The transactions of the benchmark book (benchbookfile.h, 1,000,000 rows; KEL_BOOK_ROWS for
// fewer) sorted by AMOUNT through the grid's command, its dialog answered by script, then the
// sort undone and done again through the grid's Undo and Redo; the document loaded and shown
// in a data window on the headless host (benchbookwindow.h) as the program shows it. Two
// conditions: "saved", the dialog's default, which writes each row's former position, and
// "unsaved", which takes that field away.
// Each run is a child process of its own (benchrun.h): sort_s, undo_s and redo_s are the three
// commands' times, peak_MB the child's peak memory and loaded_MB its peak before the commands.
// KEL_SORT_SAVE keeps, per condition, the rows after each command, the document after the redo
// and the messages, for comparison (bench/byteidentity.sh).
#include "tables/colonnalist.h"
#include "view/cursore.h"

#include "benchbookfile.h"
#include "benchbookwindow.h"
#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kCmSortRows = 2197;
constexpr int kCmUndo = 2169;
constexpr int kCmRedo = 2170;
constexpr int kDialogSort = 4036;
constexpr int kControlSaveOrder = 24;
constexpr int kFieldAmount = 52;
constexpr int kFieldDoc = 11;

struct Condition {
    const char* name;
    bool saveOrder;
};
const Condition kSaved{"saved", true};
const Condition kUnsaved{"unsaved", false};

bool Keep(const Condition& c, const char* what, const RigaList& rows) {
    return benchbook::KeepRows("KEL_SORT_SAVE", c.name, what, rows);
}

CStringA FirstDoc(const KDTabDati& table) {
    CStringA text;
    table.GetCellText(0, kFieldDoc, text);
    return text;
}

// One sort, its undo and its redo, in the child process.
void SortUndoRedoOnce(const Condition& c, const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    KDTabDati& table = *book.kind->GetTransactionsTable();
    int column = -1;
    if (!book.view->GetColumns().FindColumn(kFieldAmount, column))
        return figures.Fail("no AMOUNT column");
    book.view->GetCursor().SetPosition(0, column);
    book.Ui().ScriptDialog(kDialogSort, [&c](pl::TDialog& d) {
        if (!c.saveOrder) d.Press(kControlSaveOrder);
        d.Press(pl::IDOK);
    });
    const CStringA first = FirstDoc(table);
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    auto start = std::chrono::steady_clock::now();
    book.window->RouteCommand(kCmSortRows);
    figures.seconds[0] = benchrun::Since(start);
    if (!book.Ui().Unexpected().empty() || book.Ui().PendingAnswers() != 0)
        return figures.Fail("the sort did not ask what the scene answers");
    const CStringA sorted = FirstDoc(table);
    if (sorted == first) return figures.Fail("nothing moved");
    if (!Keep(c, "sorted", table.GetRows())) return figures.Fail("the rows could not be kept");
    start = std::chrono::steady_clock::now();
    book.window->RouteCommand(kCmUndo);
    figures.seconds[1] = benchrun::Since(start);
    if (FirstDoc(table) != first) return figures.Fail("the undo left the sort");
    if (!Keep(c, "undone", table.GetRows())) return figures.Fail("the rows could not be kept");
    start = std::chrono::steady_clock::now();
    book.window->RouteCommand(kCmRedo);
    figures.seconds[2] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (FirstDoc(table) != sorted) return figures.Fail("the redo did not sort again");
    if (!Keep(c, "redone", table.GetRows())) return figures.Fail("the rows could not be kept");
    if (!benchrun::KeepResults("KEL_SORT_SAVE", c.name, *book.doc, &book.Messages()))
        return figures.Fail("the document could not be kept");
}

void BM_SortUndoRedo(benchmark::State& state, const Condition& c) {
    benchbook::RunOnSavedBook(
        state, "sort_book",
        [&c](const std::string& path, benchrun::Figures& f) { SortUndoRedoOnce(c, path, f); },
        [](const benchrun::Figures& f) { return f.seconds[0] + f.seconds[1]; },
        [](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            counters["sort_s"] = f.seconds[0];
            counters["undo_s"] = f.seconds[1];
            counters["redo_s"] = f.seconds[2];
        });
}

void Register() {
    for (const Condition* c : {&kSaved, &kUnsaved})
        benchrun::OneRunPerChild(benchmark::RegisterBenchmark(
            (std::string("BM_SortUndoRedo/") + c->name).c_str(), BM_SortUndoRedo, *c));
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    RunWithStartedLibrary(argc, argv);
    return 0;
}
