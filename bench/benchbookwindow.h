// The saved benchmark book (benchbookfile.h) loaded as the program loads it and shown in a
// data window on the headless host, for the benchmarks of the jobs a user starts in the
// window: the reports installed as the program installs them, dialogs answered by script, and
// a progress indicator that counts its steps as the program's does but draws nothing.
#pragma once
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/servizireport.h"
#include "platform/headless/scripteduihost.h"
#include "platform/scopedinstall.h"
#include "reports/reportcontdoppia.h"
#include "support/doubleentrykinds.h"
#include "support/gridwindow.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include "benchbookfile.h"
#include "benchrun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchbook {

class BookInWindow {
public:
    BookInWindow() {
        m_grid.msgMgr->SetShowDialogs(false);
        m_manager.SetKindMaker(&m_kinds);
    }
    ~BookInWindow() {
        // The windows go before the document they show.
        m_grid.frame.reset();
        pl::DeleteCondemnedWindows();
        m_manager.DeleteAll();
    }
    BookInWindow(const BookInWindow&) = delete;
    BookInWindow& operator=(const BookInWindow&) = delete;

    // Loads the book and shows its transactions; false when either fails.
    bool Open(const std::string& path) {
        doc = m_manager.OpenFile(path.c_str(), nullptr, false);
        kind = doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
        if (kind == nullptr) return false;
        window = m_grid.Open(*doc, {1280, 1024});
        view = window->ShowTable(kind->GetTransactionsTable()->GetId(), -1, -1, -1);
        return view != nullptr;
    }

    MsgMgr& Messages() { return *m_grid.msgMgr; }
    pl::ScriptedUiHost& Ui() { return m_ui; }

    KelCartella* doc = nullptr;
    ContDoppiaBase* kind = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;

private:
    ScopedSettings m_settings;
    grid::GridWindow m_grid;
    KelCartMgr m_manager;
    ScopedInstall<KelCartMgr> m_installedManager{&m_manager};
    DoubleEntryKinds m_kinds;
    ReportContDoppia m_reports;
    ScopedInstall<ServiziReportContDoppia> m_installedReports{&m_reports};
    pl::ScriptedUiHost m_ui;
    ScopedInstall<pl::UiHost> m_installedUi{&m_ui};
    WaitTool m_progress;
    ScopedInstall<WaitTool> m_installedProgress{&m_progress};
};

// Each iteration of state in a child of its own (benchrun.h) that runs job(path, figures) on
// the saved book of that name; the iteration's time is what time(figures) says, and the
// counters are those report(figures, counters) sets, with the child's peak memory and its peak
// before the job.
template <class Job, class Time, class Report>
void RunOnSavedBook(benchmark::State& state, const std::string& book, Job job, Time time,
                    Report report) {
    const std::string& path = SavedBook(book);
    if (path.empty()) {
        state.SkipWithError("the book could not be written");
        return;
    }
    for (auto _ : state) {
        benchrun::Figures figures;
        double peak = 0;
        auto run = [&](benchrun::Figures& f) { job(path, f); };
        if (!benchrun::RunInChild(run, figures, peak)) {
            state.SkipWithError(figures.error);
            return;
        }
        state.SetIterationTime(time(figures));
        report(figures, state.counters);
        state.counters["faults"] = static_cast<double>(figures.faults);
        state.counters["loaded_MB"] = figures.loadedMB;
        state.counters["peak_MB"] = peak;
    }
}

// Every row of a table as it is held, one line each: its attributes, then the units of its
// values and of its typed texts as the records store them, so that two builds can be
// compared byte for byte.
inline bool WriteRows(const RigaList& rows, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    for (int i = 0; i < rows.RowCount(); ++i) {
        const TipoRiga* row = rows.RowAt(i);
        std::fprintf(f, "%d\t%d\t%d\t%u\t%d\t%d\t%d\t", i, row->GetProtection(), row->GetStyle(),
                     static_cast<unsigned>(row->GetKind()), row->GetOriginalRow(), row->GetStatus(),
                     row->HasPageBreak() ? 1 : 0);
        for (const ContCampo* store : {&row->GetFieldStore(), &row->GetEnteredTexts()}) {
            std::fwrite(store->CStr(), sizeof(*store->CStr()), store->Length(), f);
            std::fputc('\t', f);
        }
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}

// The rows as WriteRows writes them, to <prefix>.<condition>.<what>.rows when the environment
// variable names a prefix, for comparison between builds; true, and nothing written, without it.
inline bool KeepRows(const char* variable, const char* condition, const char* what,
                     const RigaList& rows) {
    const char* prefix = std::getenv(variable);
    if (prefix == nullptr || *prefix == 0) return true;
    return WriteRows(rows, std::string(prefix) + "." + condition + "." + what + ".rows");
}

}  // namespace benchbook
