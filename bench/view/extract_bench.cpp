// An extraction from the transactions of the benchmark book (benchbookfile.h, 1,000,000 rows;
// KEL_BOOK_ROWS for fewer) through the grid's command, its dialog answered by script, then its
// undo through the grid's Undo; the document loaded and shown in a data window on the headless
// host (benchbookwindow.h) as the program shows it. Two conditions:
// - "account": the rows whose debit account is the busiest account, about a tenth of them;
// - "date": the rows from February on, most of them.
// Each run is a child process of its own (benchrun.h): extract_s and undo_s are the two
// commands' times, peak_MB the child's peak memory and loaded_MB its peak before the
// commands. KEL_EXTRACT_SAVE keeps, per condition, the extracted rows, the rows after the
// undo, the document after the undo and the messages, for comparison (bench/byteidentity.sh).
#include "documents/storagetype.h"
#include "documents/storiaundo.h"
#include "tables/colonnalist.h"
#include "tables/strurigheestrai.h"

#include "benchbookfile.h"
#include "benchbookwindow.h"
#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int kCmExtractRows = 2199;
constexpr int kCmUndo = 2169;
constexpr int kDialogExtraction = 4037;
constexpr int kControlField = 10, kControlOperator = 11, kControlText = 12;

struct Condition {
    const char* name;
    int field;
    int op;
    const char* text;
};
const Condition kAccount{"account", 50, StruRigheEstrai::Uguale, "1001"};
const Condition kDate{"date", 10, StruRigheEstrai::MaggioreUguale, "20250201"};

// The extraction dialog answered with the condition.
void AnswerExtraction(benchbook::BookInWindow& book, const Condition& c) {
    int position = 0;
    book.view->GetTabDati()->GetColumnList().FindColumn(c.field, position);
    book.Ui().ScriptDialog(kDialogExtraction, [&c, position](pl::TDialog& d) {
        d.GetControl(kControlField)->UserSelect(position + 1);  // after the empty entry
        d.GetControl(kControlOperator)->UserSelect(c.op);
        d.GetControl(kControlText)->UserSetText(c.text);
        d.Press(pl::IDOK);
    });
}

bool Keep(const Condition& c, const char* what, const RigaList& rows) {
    return benchbook::KeepRows("KEL_EXTRACT_SAVE", c.name, what, rows);
}

// One extraction and its undo, in the child process.
void ExtractAndUndoOnce(const Condition& c, const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    KDTabDati& table = *book.kind->GetTransactionsTable();
    const int before = table.RowCount();
    AnswerExtraction(book, c);
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    auto start = std::chrono::steady_clock::now();
    book.window->RouteCommand(kCmExtractRows);
    figures.seconds[0] = benchrun::Since(start);
    const int kept = table.RowCount();
    if (!book.Ui().Unexpected().empty() || book.Ui().PendingAnswers() != 0)
        return figures.Fail("the extraction did not ask what the scene answers");
    if (kept == 0 || kept == before) return figures.Fail("the condition kept all rows or none");
    if (!Keep(c, "extracted", table.GetRows())) return figures.Fail("the rows could not be kept");
    start = std::chrono::steady_clock::now();
    book.window->RouteCommand(kCmUndo);
    figures.seconds[1] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    figures.count = kept;
    if (table.RowCount() != before) return figures.Fail("the undo did not bring every row back");
    if (book.kind->GetDatiBase().DifferenzaDareAvere.HasText())
        return figures.Fail("the accounting does not balance after the undo");
    if (!Keep(c, "undone", table.GetRows())) return figures.Fail("the rows could not be kept");
    if (!benchrun::KeepResults("KEL_EXTRACT_SAVE", c.name, *book.doc, &book.Messages()))
        return figures.Fail("the document could not be kept");
}

void BM_ExtractAndUndo(benchmark::State& state, const Condition& c) {
    benchbook::RunOnSavedBook(
        state, "extract_book",
        [&c](const std::string& path, benchrun::Figures& f) { ExtractAndUndoOnce(c, path, f); },
        [](const benchrun::Figures& f) { return f.seconds[0] + f.seconds[1]; },
        [](const benchrun::Figures& f, benchmark::UserCounters& counters) {
            counters["extract_s"] = f.seconds[0];
            counters["undo_s"] = f.seconds[1];
            counters["kept_rows"] = f.count;
        });
}

void Register() {
    for (const Condition* c : {&kAccount, &kDate})
        benchrun::OneRunPerChild(benchmark::RegisterBenchmark(
            (std::string("BM_ExtractAndUndo/") + c->name).c_str(), BM_ExtractAndUndo, *c));
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    RunWithStartedLibrary(argc, argv);
    return 0;
}
