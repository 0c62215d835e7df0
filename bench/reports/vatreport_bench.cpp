// The VAT report of the benchmark book (benchbook.h; KEL_BOOK_ROWS for fewer rows) kept as a
// double entry with VAT: the same chart and transactions, every third one with a VAT code
// (due at 8 %, recoverable at 8 %, recoverable at 2.5 % of the net amount, in turn), rechecked
// and saved once by a child process. VAT1 › VAT Report… of every transaction, Complete, as the
// user gives it in the book's data window on the headless host: each run a child process of
// its own (benchrun.h), report_s its time, report_rows the rows it made, peak_MB the child's
// peak memory and loaded_MB its peak before the command. KEL_VATREPORT_SAVE keeps the report's
// rows and the messages for comparison between builds.
#include "accounting/dlgcalcolaiva.h"
#include "benchbookfile.h"
#include "benchbookwindow.h"
#include "documents/kelaction.h"
#include "platform/dialog.h"

#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr int kVatVariant = 110;  // double entry with VAT
constexpr int kVatAccount = 2100;
constexpr int kCmVatReport = 5004;

TipoRiga CodeRow(const char* code, const char* description, const char* due, const char* rate,
                 const char* net) {
    TipoRiga row;
    row.SetFieldText(11, code);
    row.SetFieldText(12, description);
    row.SetFieldText(15, due);
    row.SetFieldText(16, rate);
    row.SetFieldText(17, std::to_string(kVatAccount).c_str());
    row.SetFieldText(18, net);
    return row;
}

// The book with VAT, rechecked and saved at path; false when it does not balance or cannot be
// written.
bool WriteVatBook(const std::string& path, int transactions) {
    benchbook::Globals globals;
    KelCartella doc;
    CartellaAppDes type(100, kVatVariant, 100);
    doc.CreateBasicTable();
    auto* kind = dynamic_cast<ContDoppiaBase*>(globals.kinds.CreateDocumentKind(&doc, type));
    if (kind == nullptr || !kind->CreateTables() || kind->GetVatCodesTable() == nullptr)
        return false;
    doc.GetBasicData().DecimaliImporto.decimals = 2;
    kind->GetDatiBase().DataInizio = "20250101";
    kind->GetDatiBase().DataFine = "20251231";
    benchbook::FillAccounts(*kind->GetAccountsTable());
    RigaList& codes = kind->GetVatCodesTable()->GetRows();
    codes.RemoveAll();
    codes.AddRow(CodeRow("S8", "Due", "1", "8", ""));
    codes.AddRow(CodeRow("V8", "Recoverable", "", "8", ""));
    codes.AddRow(CodeRow("N25", "Recoverable net", "", "2.5", "1"));
    kind->GetVatCodesTable()->UpdateKeyIndex(true);
    benchbook::FillTransactions(*kind->GetTransactionsTable(), transactions);
    RigaList& rows = kind->GetTransactionsTable()->GetRows();
    const char* const inTurn[] = {"S8", "V8", "N25"};
    for (int r = 0; r < rows.RowCount(); r += 3) rows.RowAt(r)->SetFieldText(26, inTurn[r / 3 % 3]);
    {
        // The codes fall on any pair of accounts: what the checks warn of goes to no box.
        const AvvisiNelPannello pane;
        kind->RecheckAccounting();
    }
    if (kind->GetDatiBase().DifferenzaDareAvere.HasText() ||
        kind->GetDatiBase().DifferenzaSaldiIniziali.HasText())
        return false;
    doc.WriteBasicData();
    return SaveDocumentFile(doc, path.c_str());
}

// One report, in the child.
void VatReportOnce(const std::string& path, benchrun::Figures& figures) {
    benchbook::BookInWindow book;
    if (!book.Open(path)) return figures.Fail("load failed");
    book.Ui().ScriptDialog(DlgCalcolaIva::kTemplateId, [](pl::TDialog& dialog) {
        dialog.Press(DlgCalcolaIva::kRadioAll);
        dialog.Press(DlgCalcolaIva::kButtonComplete);
    });
    figures.loadedMB = PeakMegabytes();
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool ran = RunKindCommand(*book.kind, kCmVatReport);
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!ran || book.Ui().PendingAnswers() != 0 || !book.Ui().Unexpected().empty())
        return figures.Fail("the command did not run as the user gives it");
    const KDTabDati& report = *book.kind->GetVatReportTable();
    if (book.window->GetCurrentDataUnit() != &report)
        return figures.Fail("the report is not shown");
    figures.count = report.RowCount();
    if (report.RowCount() < benchbook::SavedBookTransactions() / 3)
        return figures.Fail("the report lacks rows");
    if (!benchbook::KeepRows("KEL_VATREPORT_SAVE", "book", "vatreport", report.GetRows()))
        return figures.Fail("the report could not be kept");
    const char* prefix = std::getenv("KEL_VATREPORT_SAVE");
    if (prefix != nullptr && *prefix != 0 &&
        !benchrun::WriteMessages(book.Messages(), std::string(prefix) + ".book.messages"))
        figures.Fail("the messages could not be kept");
}

void BM_VatReportCommand(benchmark::State& state) {
    const std::string& path = benchrun::FileMadeInChild(
        "vat_book", "ac2",
        [](const std::string& p) { return WriteVatBook(p, benchbook::SavedBookTransactions()); });
    if (path.empty()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    for (auto _ : state) {
        benchrun::Figures figures;
        double peak = 0;
        auto run = [&](benchrun::Figures& f) { VatReportOnce(path, f); };
        if (!benchrun::RunInChild(run, figures, peak)) {
            state.SkipWithError(figures.error);
            return;
        }
        state.SetIterationTime(figures.seconds[0]);
        state.counters["report_s"] = figures.seconds[0];
        state.counters["report_rows"] = figures.count;
        state.counters["faults"] = static_cast<double>(figures.faults);
        state.counters["loaded_MB"] = figures.loadedMB;
        state.counters["peak_MB"] = peak;
    }
}
BENCHMARK(BM_VatReportCommand)->Apply([](benchmark::internal::Benchmark* b) {
    benchrun::OneRunPerChild(b);
});

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
