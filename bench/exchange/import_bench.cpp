// Transactions text files of 1,000,000 lines imported through the import command (its dialogs
// answered by script, leaving out rows already there) into a new document, closing recheck
// included:
// - "vat": the layout of a document with VAT, into the small chart of the tests' ledger;
// - "book": the benchmark book (benchbook.h), a document without VAT with its chart of about
//   200 accounts in groups and classes;
// - "book_de": the same under German settings, whose column of amounts the import looks at
//   once more for the form of its point.
// BM_ImportCashBook takes a cash book with VAT of as many rows, locked to the end of March,
// into a new document of the benchmark book's chart (without VAT) the same way, one row by one
// ("rows") or summed by month ("months").
// Each run is a child process of its own (benchrun.h): import_s is its time, peak_MB its peak
// memory. KEL_IMPORT_LINES makes smaller files, for profiling on a busy machine;
// KEL_IMPORT_SAVE keeps each imported document and its messages for comparison.
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/storiaundo.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "exchange/dlgcd_riprendicassa.h"
#include "accounting/kindregistry.h"
#include "accounting/transactionlock.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartmgr.h"
#include "support/cashbookkinds.h"
#include "platform/gdi.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/scripteduihost.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"

#include "benchbook.h"
#include "benchbookfile.h"
#include "benchmain.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

int Lines() {
    const char* n = std::getenv("KEL_IMPORT_LINES");
    const int lines = n != nullptr ? std::atoi(n) : 0;
    return lines > 0 ? lines : 1'000'000;
}

// Valid rows: accounts and the VAT code of the ledger's chart, dates of the year.
bool WriteVatFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::mt19937 rng(20250101);
    const char* debit[] = {"1000", "1100", "4000", "4200"};
    const char* credit[] = {"3000", "2000", "1010", "2800"};  // never the debit account
    const int lines = Lines();
    for (int i = 0; i < lines; ++i) {
        const unsigned cents = 1 + rng() % 500000;
        // The day is drawn before the month, as the file has always been made.
        const auto day = static_cast<unsigned>(1 + rng() % 28);
        const auto month = static_cast<unsigned>(1 + rng() % 12);
        std::fprintf(f, "2025%02u%02u\t%d\tTransaction %d\t%s\t%s\t%u.%02u\tV1\t\t\t\r\n", month,
                     day, i + 1, i, debit[i % 4], credit[(i / 4) % 4], cents / 100, cents % 100);
    }
    return std::fclose(f) == 0;
}

struct Book {
    const char* name;
    int variant;
    bool (*write)(const std::string& path);
    void (*chart)(DoubleEntryLedger& ledger);
    // The checks of the rows give findings: they are listed in the Messages pane, and the
    // accounting need not balance.
    bool warns;
    const char* settings = nullptr;  // the settings' name; none: the platform's defaults
};

const Book kVat{"vat", 110, WriteVatFile, [](DoubleEntryLedger& l) { l.AddChartOfAccounts(); },
                true};
const Book kBook{"book", benchbook::kVariant,
                 [](const std::string& p) { return benchbook::WriteTextFile(p, Lines()); },
                 [](DoubleEntryLedger& l) { benchbook::FillAccounts(l.Accounts()); }, false};
const Book kBookGerman{"book_de", kBook.variant, kBook.write, kBook.chart, false, "de_DE"};

// Each text file once, by the program; it goes when the program ends.
const std::string& TextFile(const Book& book) {
    static benchrun::TemporaryFile files[2];
    benchrun::TemporaryFile& file = files[std::string(book.name) == kVat.name ? 0 : 1];
    if (file.path.empty()) {
        const std::string path = benchrun::FilePath(std::string("import_") + book.name, "txt");
        if (book.write(path)) file.path = path;
    }
    return file.path;
}

// The kinds a cash book's import opens and makes.
class Kinds : public KindRegistry {
public:
    Kinds() {
        RegisterDoubleEntryKinds(*this);
        RegisterCashBookKinds(*this);
    }
};

// A cash book with VAT of Lines() rows over the year, its categories naming accounts of the
// benchmark book's chart, a code of VAT on a third of its rows (due, recoverable within the
// amount, recoverable on the net), rechecked, locked to the end of March and saved.
bool WriteCashBook(const std::string& path) {
    benchbook::Globals globals;
    NewCashBook book(110);
    if (!book.created) return false;
    DatiBaseConta& base = book.kind->GetDatiBase();
    base.DataInizio = "20250101";
    base.DataFine = "20251231";
    auto row = [](std::initializer_list<std::pair<int, const char*>> cells) {
        TipoRiga r;
        for (const auto& [field, text] : cells) r.SetFieldText(field, text);
        return r;
    };
    RigaList& categories = book.kind->GetCategoriesTable()->GetRows();
    categories.RemoveAll();
    const char* const chart[][3] = {{"SALES", "Sales", "3000"},    {"SERVICES", "Services", "3200"},
                                    {"GOODS", "Goods", "4000"},    {"RENT", "Rent", "6000"},
                                    {"OFFICE", "Office", "6500"},  {"VATACC", "VAT", "2100"}};
    for (const auto& c : chart) categories.AddRow(row({{11, c[0]}, {12, c[1]}, {50, c[2]}}));
    book.kind->GetCategoriesTable()->UpdateKeyIndex(true);
    RigaList& codes = book.kind->GetVatCodesTable()->GetRows();
    codes.RemoveAll();
    codes.AddRow(row({{11, "S8"}, {12, "Due"}, {15, "1"}, {16, "8"}, {17, "VATACC"}}));
    codes.AddRow(row({{11, "V8"}, {12, "Recoverable"}, {16, "8"}, {17, "VATACC"}}));
    codes.AddRow(row({{11, "N25"}, {12, "Recoverable net"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}}));
    book.kind->GetVatCodesTable()->UpdateKeyIndex(true);
    KDTabDati& transactions = *book.kind->GetTransactionsTable();
    RigaList& rows = transactions.GetRows();
    rows.RemoveAll();
    std::mt19937 rng(20250401);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int lines = Lines();
    for (int i = 0; i < lines; ++i) {
        int day = static_cast<int>(static_cast<long long>(i) * 365 / lines), month = 0;
        while (day >= kDays[month]) day -= kDays[month++];
        char date[16], amount[32];
        std::snprintf(date, sizeof date, "2025%02d%02d", month + 1, day + 1);
        const unsigned cents = 1 + rng() % 500000;
        std::snprintf(amount, sizeof amount, "%u.%02u", cents / 100, cents % 100);
        const unsigned pick = rng() % 5;
        const bool income = pick < 2;
        TipoRiga r = row({{10, date}, {12, "Cash row"}, {50, chart[pick][0]}});
        r.SetFieldText(income ? 51 : 52, amount);
        if (i % 3 == 0) r.SetFieldText(26, income ? "S8" : i % 2 == 0 ? "V8" : "N25");
        rows.AddRow(r);
    }
    book.kind->RecheckAccounting();
    if (!ApplyTransactionLock(base, transactions, "20250331", 51, 52)) return false;
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, path.c_str());
}

struct Scene {
    explicit Scene(const char* settingsName = nullptr)
        : locale(settingsName != nullptr ? pl::LocaleForPosixName(settingsName)
                                         : pl::LocaleValues()) {
        messages->SetShowDialogs(false);
        manager->SetKindMaker(&kinds);
    }
    ScopedSettings settings;
    ScopedUserLocale locale;
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<StackNotifyChange> guard;
    ScopedInstall<KelWinMgr> windows;
    pl::ScriptedUiHost ui;
    ScopedInstall<pl::UiHost> host{&ui};
    pl::HeadlessGdiHost screen;  // dialogs lay themselves out with its fonts
    pl::GdiHost* previousScreen = pl::SetGdiHost(&screen);
    Kinds kinds;
    ScopedInstall<KelCartMgr> manager;
    ~Scene() {
        manager->DeleteAll();
        pl::SetGdiHost(previousScreen);
    }
};

// The import command, timed; false, with the reason in the figures, when it failed or asked
// otherwise than the scene answers.
bool TimedImport(Scene& scene, DoubleEntryLedger& ledger, benchrun::Figures& figures) {
    const long faults = benchrun::PageFaults();
    const auto start = std::chrono::steady_clock::now();
    const bool imported = ImportAccountingFile(*ledger.kind);
    figures.seconds[0] = benchrun::Since(start);
    figures.faults = benchrun::PageFaults() - faults;
    if (!imported)
        figures.Fail("the import failed");
    else if (!scene.ui.Unexpected().empty())
        figures.Fail(("unexpected: " + scene.ui.Unexpected().front()).c_str());
    else if (scene.ui.PendingAnswers() != 0)
        figures.Fail("the import did not ask what the scene answers");
    else
        return true;
    return false;
}

// One import into a new document, in the child process.
void ImportOnce(const Book& book, const std::string& path, benchrun::Figures& figures) {
    Scene scene(book.settings);
    DoubleEntryLedger ledger(book.variant);
    book.chart(ledger);
    ledger.doc.GetUndoHistory()->SetMaxLevels(10);
    RecordingWindow window(&ledger.doc);
    scene.windows->AddWindow(&window);
    ledger.doc.SetMainWindow(&window);
    scene.ui.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
        d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
        d.Press(pl::IDOK);
    });
    scene.ui.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [](pl::TDialog& d) {
        SetCheckBox(d.GetControl(DlgCD_ImportaMov::kSkipExisting), true);
        d.Press(pl::IDOK);
    });
    if (!TimedImport(scene, ledger, figures)) return;
    if (ledger.Transactions().RowCount() < Lines()) return figures.Fail("rows were lost");
    if (!book.warns && ledger.kind->GetDatiBase().DifferenzaDareAvere.HasText())
        return figures.Fail("the accounting does not balance");
    if (!benchrun::KeepResults("KEL_IMPORT_SAVE", book.name, ledger.doc, scene.messages.Get()))
        return figures.Fail("the document could not be kept");
    ledger.doc.SetMainWindow(nullptr);
    scene.windows->RemoveWindow(&window);
}

// Each iteration of state an import run by job in a child of its own, timed as the child
// timed it; the last run's figures and its peak memory come back. False, the benchmark told
// why, when a run failed.
template <class Job>
bool RunImports(benchmark::State& state, Job job, benchrun::Figures& last, double& peak) {
    for (auto _ : state) {
        double runPeak = 0;
        if (!benchrun::RunInChild(job, last, runPeak)) {
            state.SkipWithError(last.error);
            return false;
        }
        state.SetIterationTime(last.seconds[0]);
        state.counters["import_s"] = last.seconds[0];
        state.counters["faults"] = static_cast<double>(last.faults);
        peak = runPeak;
    }
    return true;
}

void BM_Import(benchmark::State& state, const Book& book) {
    const std::string& path = TextFile(book);
    if (path.empty()) {
        state.SkipWithError("the text file could not be written");
        return;
    }
    benchrun::Figures figures;
    double peak = 0;
    if (!RunImports(state, [&](benchrun::Figures& f) { ImportOnce(book, path, f); }, figures, peak))
        return;
    state.counters["rows"] = Lines();
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = FileMegabytes(path);
}

// One import of the cash book into a new document of the benchmark book's chart, in the child:
// every row (months 0) or the rows summed by month, into the first bank account.
void ImportCashOnce(const std::string& path, int months, benchrun::Figures& figures) {
    Scene scene;
    DoubleEntryLedger ledger(benchbook::kVariant);
    benchbook::FillAccounts(ledger.Accounts());
    ledger.doc.GetUndoHistory()->SetMaxLevels(10);
    RecordingWindow window(&ledger.doc);
    scene.windows->AddWindow(&window);
    ledger.doc.SetMainWindow(&window);
    scene.ui.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
        d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(0);
        d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
        d.Press(pl::IDOK);
    });
    scene.ui.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [months](pl::TDialog& d) {
        d.GetControl(months == 0 ? DlgCD_RiprendiCassa::kAllTransactions
                                 : DlgCD_RiprendiCassa::kMonthly)
            ->UserClick();
        d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText("1000");
        d.Press(pl::IDOK);
    });
    const int before = ledger.Transactions().RowCount();
    if (!TimedImport(scene, ledger, figures)) return;
    figures.count = ledger.Transactions().RowCount() - before;
    if (figures.count < (months == 0 ? Lines() : 12)) return figures.Fail("rows were lost");
    if (ledger.kind->GetDatiBase().DifferenzaDareAvere.HasText())
        return figures.Fail("the accounting does not balance");
    if (!benchrun::KeepResults("KEL_IMPORT_SAVE", months == 0 ? "cash_rows" : "cash_months",
                               ledger.doc, scene.messages.Get()))
        return figures.Fail("the document could not be kept");
    ledger.doc.SetMainWindow(nullptr);
    scene.windows->RemoveWindow(&window);
}

void BM_ImportCashBook(benchmark::State& state, int months) {
    const std::string& path = benchrun::FileMadeInChild("import_cash", "ac2", WriteCashBook);
    if (path.empty()) {
        state.SkipWithError("the cash book could not be written");
        return;
    }
    benchrun::Figures figures;
    double peak = 0;
    if (!RunImports(state, [&](benchrun::Figures& f) { ImportCashOnce(path, months, f); }, figures,
                    peak))
        return;
    state.counters["rows"] = figures.count;
    state.counters["peak_MB"] = peak;
}

void Register() {
    for (const Book* book : {&kBook, &kVat, &kBookGerman})
        benchmark::RegisterBenchmark((std::string("BM_Import/") + book->name).c_str(), BM_Import,
                                     *book)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(benchrun::Repetitions());
    for (const auto& [name, months] : {std::pair<const char*, int>{"rows", 0}, {"months", 1}})
        benchmark::RegisterBenchmark((std::string("BM_ImportCashBook/") + name).c_str(),
                                     BM_ImportCashBook, months)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(benchrun::Repetitions());
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    RunWithStartedLibrary(argc, argv);
    return 0;
}
