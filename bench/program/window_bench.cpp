// The long jobs of a user with the benchmark book (benchbook.h), run by the whole program in
// its main window, once on the headless host and once on the Qt host (the offscreen platform
// unless QT_QPA_PLATFORM says otherwise), with the status bar and its progress: what the
// window costs on top of the job itself.
// - import: the book's 1,000,000-line text file into its chart, closing recheck included;
// - recheck: loading the saved book and Shift+F9;
// - save: saving it;
// - card: the account card of its busiest account, as the command server asks for it;
// - sort: the transactions sorted by amount, and the sort undone;
// - extract: the transactions of the busiest account as debit extracted, and that undone.
// Each job on each host is a child process of its own (benchrun.h), which starts the program,
// opens what the job needs, then times the job from its command until the program's loop has
// nothing left to do (the window shows the result). headless_s and qt_s are those times,
// ratio is qt_s / headless_s, and the peaks are each child's. still_share is the longest time
// the bar stood still on the Qt host, from the job's start to its first move, between two
// moves or from its last move to the job's end, as a share of the job's time: a move is a
// change of the fill that the status bar's progress display paints. KEL_WINDOW_ROWS makes a
// smaller book, for profiling.
#include "platform/qt/qthost.h"

#include "accounting/dlgbloccaregistrazioni.h"
#include "accounting/transactionlock.h"
#include "base/cstart.h"
#include "base/impostazionibase.h"
#include "base/keldialogwindow.h"
#include "base/msgmgr.h"
#include "base/paramdde.h"
#include "base/waittool.h"
#include "documents/cartellaappdes.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "platform/gdi.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/headless/scripteduihost.h"
#include "platform/reg.h"
#include "platform/res.h"
#include "platform/scopedinstall.h"
#include "platform/uihost.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/statusbarprogress.h"
#include "shell/vt2app.h"
#include "support/doubleentrykinds.h"
#include "tables/dlgscegliordine.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"
#include "view/cursore.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include "benchbook.h"
#include "benchmeasure.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kIdTransactionsTable = 103;
constexpr int kCmImport = 9042;
constexpr int kCmRecalculate = 2258;
constexpr int kCmRecheck = 2259;
constexpr int kCmLock = 5000;
constexpr int kFieldDebit = 50;
constexpr int kFieldAmount = 52;
constexpr const char* kBusiest = "1001";  // the main bank

int Rows() {
    const char* n = std::getenv("KEL_WINDOW_ROWS");
    const int rows = n != nullptr ? std::atoi(n) : 0;
    return rows > 0 ? rows : benchbook::kTransactions;
}

// --- the files, made once by children of this process ------------------------------------

// The book's chart in a new document; with the transactions when count is not 0, rechecked.
bool WriteBook(const std::string& path, int count) {
    CStart library(pl::ProgramModule());
    ResetSettings();
    MsgMgr messages;
    messages.SetShowDialogs(false);
    ScopedInstall<MsgMgr> installMessages(&messages);
    StackNotifyChange guard;
    ScopedInstall<StackNotifyChange> installGuard(&guard);
    DoubleEntryKinds kinds;
    KelCartella doc;
    CartellaAppDes type(100, benchbook::kVariant, 100);
    doc.CreateBasicTable();
    auto* kind = dynamic_cast<ContDoppiaBase*>(kinds.CreateDocumentKind(&doc, type));
    if (kind == nullptr || !kind->CreateTables()) return false;
    doc.GetBasicData().DecimaliImporto.decimals = 2;
    kind->GetDatiBase().DataInizio = "20250101";
    kind->GetDatiBase().DataFine = "20251231";
    benchbook::FillAccounts(*kind->GetAccountsTable());
    if (count > 0) benchbook::FillTransactions(*kind->GetTransactionsTable(), count);
    kind->RecheckAccounting();
    if (kind->GetDatiBase().DifferenzaDareAvere.HasText()) return false;
    doc.WriteBasicData();
    return SaveDocumentFile(doc, path.c_str());
}

struct Files {
    benchrun::TemporaryFile text, chart, book;
};

// Empty paths when a file could not be made.
const Files& TheFiles() {
    static Files files;
    static bool made = false;
    if (made) return files;
    made = true;
    auto make = [](benchrun::TemporaryFile& file, const std::string& path, auto write) {
        benchrun::Figures figures;
        double peak = 0;
        auto run = [&](benchrun::Figures& f) {
            if (!write(path)) f.Fail("a file could not be written");
        };
        if (benchrun::RunInChild(run, figures, peak)) file.path = path;
    };
    make(files.text, benchrun::FilePath("window_import", "txt"),
         [](const std::string& p) { return benchbook::WriteTextFile(p, Rows()); });
    make(files.chart, benchrun::FilePath("window_chart", "ac2"),
         [](const std::string& p) { return WriteBook(p, 0); });
    make(files.book, benchrun::FilePath("window_book", "ac2"),
         [](const std::string& p) { return WriteBook(p, Rows()); });
    return files;
}

// --- the program in a child ---------------------------------------------------------------

// A folder of the child's own for its settings, its command socket and the files it saves.
class ChildFolder {
public:
    ChildFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/kel_window_XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
        ::setenv("XDG_CONFIG_HOME", m_path.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", m_path.c_str(), 1);
        // A program started before asks none of its first-start questions.
        pl::SettingsStore store(m_path + "/kelmor/settings.ini");
        store.SetNumber("Software\\Dravel\\Kelmor\\4.0\\General", "ProgramVersionStarted", 40011);
        m_ok = !m_path.empty() && store.Save();
    }
    ~ChildFolder() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    bool Ok() const { return m_ok; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    bool m_ok = false;
};

// One host, as the program's main makes it, with dialogs and questions answered by script.
class Host {
public:
    explicit Host(bool qt) {
        if (qt) {
            m_qt = std::make_unique<pl::QtHost>(m_argc, m_argv);
        } else {
            m_headless = std::make_unique<pl::HeadlessWinHost>();
            m_previousScreen = pl::SetGdiHost(&m_screen);
        }
        m_previousUi = pl::SetUiHost(&ui);
    }
    ~Host() {
        pl::SetUiHost(m_previousUi);
        if (m_headless) pl::SetGdiHost(m_previousScreen);
    }
    // What the program's loop has pending: posted messages, paints.
    void Flush() {
        if (m_qt)
            pl::QtHost::ProcessEvents();
        else
            m_headless->Flush();
    }

    pl::ScriptedUiHost ui;

private:
    int m_argc = 1;
    char m_name[8] = "kelmor";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<pl::QtHost> m_qt;
    std::unique_ptr<pl::HeadlessWinHost> m_headless;
    pl::HeadlessGdiHost m_screen;
    pl::GdiHost* m_previousScreen = nullptr;
    pl::UiHost* m_previousUi = nullptr;
};

// A menu command as the user picks it; false when disabled or nobody answered.
bool Command(int id) {
    pl::TFrameWindow* frame = pl::GetMainFrame();
    if (frame == nullptr) return false;
    pl::TCommandEnabler enabler(id);
    frame->QueryCommand(enabler);
    return enabler.IsEnabled() && frame->DispatchCommand(id);
}

KelCartella* FirstDocument() {
    KelCartMgr* manager = GetCartMgr();
    return manager != nullptr && manager->Count() > 0 ? manager->GetAt(0) : nullptr;
}

ContDoppiaBase* KindOf(KelCartella* doc) {
    return doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
}

// The transactions in front, the cursor in the column of field.
KDTView* TransactionsAt(KelCartella& doc, int field) {
    KelDataWindow* window = doc.GetMainWindow();
    KDTView* view =
        window != nullptr ? window->ShowTable(kIdTransactionsTable, -1, -1, -1) : nullptr;
    int column = -1;
    if (view == nullptr || !view->GetColumns().FindColumn(field, column)) return nullptr;
    view->GetCursor().SetPosition(0, column);
    return view;
}

CStringA FirstDocNumber(ContDoppiaBase& kind) {
    CStringA text;
    kind.GetTransactionsTable()->GetCellText(0, 11, text);
    return text;
}

struct Job {
    const char* name;
    // Which file the program opens on its command line (none: it starts empty).
    enum class Opens { Nothing, Chart, Book, BookCopy } opens;
    // Untimed preparation, then the job; each false with figures.Fail on a failure.
    std::function<bool(Host&, const std::string& book, benchrun::Figures&)> prepare;
    std::function<bool(Host&, const std::string& book, benchrun::Figures&)> run;
};

bool Nothing(Host&, const std::string&, benchrun::Figures&) { return true; }

const Job kJobs[] = {
    {"import", Job::Opens::Chart, Nothing,
     [](Host& host, const std::string&, benchrun::Figures& f) {
         const std::string text = TheFiles().text.path;
         host.ui.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [text](pl::TDialog& d) {
             d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
             d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(text);
             d.Press(pl::IDOK);
         });
         host.ui.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [](pl::TDialog& d) {
             SetCheckBox(d.GetControl(DlgCD_ImportaMov::kSkipExisting), true);
             d.Press(pl::IDOK);
         });
         if (!Command(kCmImport)) return f.Fail("the import was not taken"), false;
         ContDoppiaBase* kind = KindOf(FirstDocument());
         if (kind == nullptr || kind->GetTransactionsTable()->RowCount() < Rows())
             return f.Fail("rows were lost"), false;
         return true;
     }},
    {"recheck", Job::Opens::Nothing, Nothing,
     [](Host& host, const std::string& book, benchrun::Figures& f) {
         GetClient()->OpenFile(CStringA(book.c_str()));
         host.Flush();
         ContDoppiaBase* kind = KindOf(FirstDocument());
         if (kind == nullptr) return f.Fail("load failed"), false;
         if (!Command(kCmRecheck)) return f.Fail("Shift+F9 was not taken"), false;
         if (kind->GetDatiBase().DifferenzaDareAvere.HasText())
             return f.Fail("the accounting does not balance"), false;
         return true;
     }},
    {"recalculate", Job::Opens::Book, Nothing,
     [](Host&, const std::string&, benchrun::Figures& f) {
         ContDoppiaBase* kind = KindOf(FirstDocument());
         if (kind == nullptr) return f.Fail("load failed"), false;
         if (!Command(kCmRecalculate)) return f.Fail("F9 was not taken"), false;
         if (kind->GetDatiBase().DifferenzaDareAvere.HasText())
             return f.Fail("the accounting does not balance"), false;
         return true;
     }},
    {"lock", Job::Opens::Book,
     [](Host& host, const std::string&, benchrun::Figures& f) {
         if (KindOf(FirstDocument()) == nullptr) return f.Fail("load failed"), false;
         host.Flush();
         host.ui.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [](pl::TDialog& d) {
             d.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText("12/31/2025");
             d.Press(pl::IDOK);
         });
         return true;
     },
     [](Host&, const std::string&, benchrun::Figures& f) {
         ContDoppiaBase* kind = KindOf(FirstDocument());
         if (!Command(kCmLock)) return f.Fail("the lock was not taken"), false;
         if (kind->GetDatiBase().DataMaxBloccoRegistrazioni != CStringA("20251231"))
             return f.Fail("nothing locked"), false;
         if (!VerifyTransactionLock(kind->GetDatiBase(), *kind->GetTransactionsTable()))
             return f.Fail("the lock does not verify"), false;
         return true;
     }},
    {"save", Job::Opens::BookCopy, Nothing,
     [](Host&, const std::string& book, benchrun::Figures& f) {
         KelCartella* doc = FirstDocument();
         if (doc == nullptr) return f.Fail("load failed"), false;
         doc->Save();
         if (doc->IsModified() || FileMegabytes(book) <= 0) return f.Fail("not saved"), false;
         return true;
     }},
    {"card", Job::Opens::Book, Nothing,
     [](Host&, const std::string& book, benchrun::Figures& f) {
         KelCartella* doc = FirstDocument();
         ParamDDE request(CStringA(("ACC_ACCOUNTCARD;" + book + ";" + kBusiest).c_str()));
         if (doc == nullptr || !doc->ExecuteDdeCommand(&request)) return f.Fail("no card"), false;
         if (KindOf(doc)->GetAccountCardTable()->RowCount() < Rows() / 20)
             return f.Fail("the card is short"), false;
         return true;
     }},
    {"sort", Job::Opens::Book,
     [](Host& host, const std::string&, benchrun::Figures& f) {
         KelCartella* doc = FirstDocument();
         if (doc == nullptr || TransactionsAt(*doc, kFieldAmount) == nullptr)
             return f.Fail("no amounts in front"), false;
         host.Flush();
         host.ui.ScriptDialog(DlgScegliCampiPerSort::kTemplateId,
                              [](pl::TDialog& d) { d.Press(pl::IDOK); });
         return true;
     },
     [](Host& host, const std::string&, benchrun::Figures& f) {
         ContDoppiaBase* kind = KindOf(FirstDocument());
         const CStringA first = FirstDocNumber(*kind);
         if (!Command(CmSortRowsId)) return f.Fail("the sort was not taken"), false;
         host.Flush();
         if (FirstDocNumber(*kind) == first) return f.Fail("nothing moved"), false;
         if (!Command(CmUndoId)) return f.Fail("the undo was not taken"), false;
         if (FirstDocNumber(*kind) != first) return f.Fail("the undo left the sort"), false;
         return true;
     }},
    {"extract", Job::Opens::Book,
     [](Host& host, const std::string&, benchrun::Figures& f) {
         KelCartella* doc = FirstDocument();
         if (doc == nullptr || TransactionsAt(*doc, kFieldDebit) == nullptr)
             return f.Fail("no debit accounts in front"), false;
         host.Flush();
         host.ui.ScriptDialog(DlgScegliPerEstrazione::kTemplateId, [](pl::TDialog& d) {
             d.GetControl(DlgScegliPerEstrazione::kOperatorId)->UserSelect(1);  // "="
             d.GetControl(DlgScegliPerEstrazione::kTextId)->UserSetText(kBusiest);
             d.Press(pl::IDOK);
         });
         return true;
     },
     [](Host& host, const std::string&, benchrun::Figures& f) {
         KDTabDati& rows = *KindOf(FirstDocument())->GetTransactionsTable();
         const int before = rows.RowCount();
         if (!Command(CmExtractRowsId)) return f.Fail("the extraction was not taken"), false;
         host.Flush();
         if (rows.RowCount() >= before || rows.RowCount() == 0)
             return f.Fail("nothing extracted"), false;
         if (!Command(CmUndoId)) return f.Fail("the undo was not taken"), false;
         if (rows.RowCount() != before) return f.Fail("the undo lost rows"), false;
         return true;
     }},
};

// Stands between the indicator and the status bar's progress display, and notes when the fill
// the display paints changes.
class BarWatch : public WaitToolDisplay {
public:
    explicit BarWatch(StatusBarProgress& shown) : m_shown(shown) {}
    void Draw(const CStringA& label, int position, int total) override {
        m_shown.Draw(label, position, total);
        const int fill = std::max(0, m_shown.GetLastFill());
        if (fill == m_fill) return;
        m_fill = fill;
        m_moves.push_back(std::chrono::steady_clock::now());
    }
    void Clear() override { m_shown.Clear(); }
    void ResetLayout() override { m_shown.ResetLayout(); }
    // The longest time without a move between from and to.
    double LongestStill(std::chrono::steady_clock::time_point from,
                        std::chrono::steady_clock::time_point to) const {
        double longest = 0;
        for (const auto& move : m_moves) {
            if (move < from) continue;
            longest = std::max(longest, std::chrono::duration<double>(move - from).count());
            from = move;
        }
        return std::max(longest, std::chrono::duration<double>(to - from).count());
    }

private:
    StatusBarProgress& m_shown;
    int m_fill = 0;
    std::vector<std::chrono::steady_clock::time_point> m_moves;
};

// The indicator shows through a watch for the life of the object.
class WatchedBar {
public:
    WatchedBar() {
        auto* frame = dynamic_cast<ShBaseFrame*>(pl::GetMainFrame());
        m_tool = GetWaitTool();
        if (frame == nullptr || frame->GetProgress() == nullptr || m_tool == nullptr) return;
        m_watch = std::make_unique<BarWatch>(*frame->GetProgress());
        m_tool->SetDisplay(m_watch.get());
        m_shown = frame->GetProgress();
    }
    ~WatchedBar() {
        if (m_watch) m_tool->SetDisplay(m_shown);
    }
    const BarWatch* Watch() const { return m_watch.get(); }

private:
    WaitTool* m_tool = nullptr;
    StatusBarProgress* m_shown = nullptr;
    std::unique_ptr<BarWatch> m_watch;
};

// The copy goes to the disk before the job: a save's sync would otherwise wait for its blocks
// too, and the job would be charged with what made it ready.
bool OnDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// seconds[0] is the job's time, seconds[1] the longest the bar stood still meanwhile.
void RunJob(const Job& job, bool qt, benchrun::Figures& figures) {
    ChildFolder folder;
    if (!folder.Ok()) return figures.Fail("no folder for the settings");
    std::string book = TheFiles().book.path;
    if (job.opens == Job::Opens::BookCopy) {
        const std::string copy = folder.File("book.ac2");
        std::error_code error;
        if (!std::filesystem::copy_file(book, copy, error) || !OnDisk(copy))
            return figures.Fail("no copy of the book");
        book = copy;
    }
    Host host(qt);
    Vt2App app;
    std::vector<const char*> argv = {"kelmor"};
    if (job.opens == Job::Opens::Chart) argv.push_back(TheFiles().chart.path.c_str());
    if (job.opens == Job::Opens::Book || job.opens == Job::Opens::BookCopy)
        argv.push_back(book.c_str());
    app.SetArguments(static_cast<int>(argv.size()), argv.data());
    if (!app.Start()) return figures.Fail("the program did not start");
    host.Flush();
    if (job.opens != Job::Opens::Nothing && FirstDocument() == nullptr)
        return figures.Fail("nothing opened");
    if (!job.prepare(host, book, figures)) return;
    WatchedBar bar;
    if (bar.Watch() == nullptr) return figures.Fail("no progress in the status bar");
    const auto start = std::chrono::steady_clock::now();
    if (!job.run(host, book, figures)) return;
    host.Flush();
    const auto end = std::chrono::steady_clock::now();
    figures.seconds[0] = std::chrono::duration<double>(end - start).count();
    figures.seconds[1] = bar.Watch()->LongestStill(start, end);
    if (!host.ui.Unexpected().empty())
        return figures.Fail(("unexpected: " + host.ui.Unexpected().front()).c_str());
    if (host.ui.PendingAnswers() != 0) return figures.Fail("a scripted answer was left");
}

void BM_Window(benchmark::State& state, const Job& job) {
    const Files& files = TheFiles();
    if (files.text.path.empty() || files.chart.path.empty() || files.book.path.empty()) {
        state.SkipWithError("the benchmark book could not be made");
        return;
    }
    double seconds[2] = {}, peaks[2] = {}, still = 0;
    for (auto _ : state) {
        for (const bool qt : {false, true}) {
            benchrun::Figures figures;
            auto run = [&](benchrun::Figures& f) { RunJob(job, qt, f); };
            if (!benchrun::RunInChild(run, figures, peaks[qt])) {
                state.SkipWithError(
                    (std::string(qt ? "Qt host: " : "headless host: ") + figures.error).c_str());
                return;
            }
            seconds[qt] = figures.seconds[0];
            if (qt) still = figures.seconds[0] > 0 ? figures.seconds[1] / figures.seconds[0] : 1;
        }
        state.SetIterationTime(seconds[1]);
    }
    state.counters["headless_s"] = seconds[0];
    state.counters["qt_s"] = seconds[1];
    state.counters["ratio"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
    state.counters["still_share"] = still;
    state.counters["headless_MB"] = peaks[0];
    state.counters["qt_MB"] = peaks[1];
}

}  // namespace

int main(int argc, char** argv) {
    // Without a platform named, Qt would try the display's, which a headless run has not.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (const Job& job : kJobs)
        benchmark::RegisterBenchmark((std::string("BM_Window/") + job.name).c_str(), BM_Window, job)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(benchrun::Repetitions());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
