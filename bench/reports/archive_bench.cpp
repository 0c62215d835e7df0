// The HTML archive of a double-entry document with VAT, 200 accounts and 20,000 transactions,
// every part included: statistics, the tables, the VAT summary and the card of every account.
#include "benchledger.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/dialog.h"
#include "platform/headless/headlessdc.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/headless/scripteduihost.h"
#include "platform/scopedinstall.h"
#include "reports/dlgcd_archiviahtml.h"
#include "reports/reportcontdoppia.h"
#include "reports/zr_archiviahtml.h"
#include "support/doubleentrykinds.h"
#include "support/recordingview.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kAccounts = 200;
constexpr int kTransactions = 20'000;

// The document shown in a window, with every service the archive reaches installed as the
// program installs them.
struct Books {
    Books() {
        ResetSettings();
        messages->SetShowDialogs(false);
        kind = benchledger::Make(doc, kinds, kAccounts, kTransactions, 110);
        if (kind == nullptr) return;
        // Making the kind switches the message dialogs on; the bench answers none.
        messages->SetShowDialogs(false);
        // Every fourth transaction with VAT, so the summary has codes to total.
        RigaList& codes = kind->GetVatCodesTable()->GetRows();
        codes.RemoveAll();
        for (const char* code : {"V8", "V2"}) {
            TipoRiga row;
            row.SetFieldText(11, code);
            row.SetFieldText(12, code);
            row.SetFieldText(16, code[1] == '8' ? "8" : "2.5");
            row.SetFieldText(17, "1010");  // never a side of the transactions below
            codes.AddRow(row);
        }
        kind->GetVatCodesTable()->UpdateKeyIndex(true);
        RigaList& transactions = kind->GetTransactionsTable()->GetRows();
        for (int j = 0; j < transactions.RowCount(); j += 4) {
            TipoRiga row;
            transactions.GetRow(j, row);
            // A purchase (cost against an asset) or a sale (asset against revenue), so the
            // VAT lies on the side the recheck expects and no warning is raised.
            const bool purchase = j % 8 == 0;
            const int base = 1000 + (j / 4 % (kAccounts / 4)) * 40;
            row.SetFieldText(50, benchledger::Text(purchase ? base + 20 : base));
            row.SetFieldText(51, benchledger::Text(purchase ? base : base + 30));
            row.SetFieldText(26, purchase ? "V8" : "-V2");
            transactions.SetRow(j, row);
        }
        kind->RecheckAccounting();
        // The hosts come after the books are made: the recheck's messages go nowhere, as in
        // the other benchmarks, and only the archive's own dialogs are scripted.
        host = std::make_unique<pl::HeadlessWinHost>();
        installedUi = std::make_unique<ScopedInstall<pl::UiHost>>(&ui);
        winMgr->AddWindow(&window);
        doc.SetMainWindow(&window);
    }
    ~Books() {
        if (host) winMgr->RemoveWindow(&window);
    }

    pl::HeadlessGdiHost screen;
    ScopedInstall<pl::GdiHost> installedScreen{&screen};
    pl::ScriptedUiHost ui;
    std::unique_ptr<ScopedInstall<pl::UiHost>> installedUi;
    std::unique_ptr<pl::HeadlessWinHost> host;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<StackNotifyChange> guard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ScopedInstall<ServiziReportContDoppia> reports{std::make_unique<ReportContDoppia>()};
    DoubleEntryKinds kinds;
    KelCartella doc;
    RecordingWindow window{&doc};
    ContDoppiaBase* kind = nullptr;
};

// A fresh folder for the archive, left for the system to clear.
std::string ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kel-archive-XXXXXX").string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

Books& TheBooks() {
    static Books books;
    return books;
}

void BM_ArchiveEveryPart(benchmark::State& state) {
    Books& books = TheBooks();
    if (books.kind == nullptr) {
        state.SkipWithError("the document could not be made");
        return;
    }
    const std::string folder = ScratchFolder();
    if (folder.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = folder + "/archive.html";
    int written = 0;
    for (auto _ : state) {
        books.ui.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [&](pl::TDialog& dialog) {
            dialog.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
            dialog.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
            dialog.Press(pl::IDOK);
        });
        if (written > 0) books.ui.AnswerMessageBox(pl::IDYES);  // the last run's file is replaced
        books.ui.AnswerMessageBox(pl::IDNO);                    // no recheck before the statistics
        if (ZR_ArchiviaHtml(*books.kind).Run()) ++written;
    }
    if (written != static_cast<int>(state.iterations())) state.SkipWithError("an archive was not written");
    std::error_code missing;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, missing));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ArchiveEveryPart)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    RunWithStartedLibrary(argc, argv);
    return 0;
}
