// The last page of a long table drawn as the print preview draws it: printing begins anew, the
// pages before are walked without drawing, the page is recorded and played into the window.
#include "output/tabdatistampa.h"
#include "platform/headless/recordingprinter.h"
#include "platform/previewpage.h"
#include "platform/scopedinstall.h"
#include "support/gridwindow.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 200'000;

// Members are destroyed in reverse order, so the printout goes before the view, document and
// window it was made from, and the print host is uninstalled before the printer it points to.
struct Scene {
    grid::GridWindow gw;
    KelCartella doc;
    KDTView* view = nullptr;
    pl::RecordingPrinter printer;
    ScopedInstall<pl::PrintHost> install{&printer};
    pl::PrinterSettings a4;
    std::unique_ptr<TabDatiStampa> printout;
    int lastPage = 1;

    Scene() {
        KDTabDati* table = grid::AddTable(doc, 103, "Transactions",
                                          {{"Date", 10, TipoDefCampo::Date, 200},
                                           {"Doc", 11, TipoDefCampo::Text, 150},
                                           {"Description", 12, TipoDefCampo::Text, 600},
                                           {"Amount", 15, TipoDefCampo::Amount, 250}},
                                          1);
        grid::FillRows(*table, kRows);
        view = gw.Open(doc)->ShowTable(103, -1, -1, -1);
        a4.deviceName = "Virtual A4";
        DefStruTabStampa setup;
        setup.includeGrid = 1;
        setup.includeRowNumbers = 1;
        printout = std::make_unique<TabDatiStampa>("Transactions", *view, setup);
        printout->SetScalePercent(setup.zoom);
        // Both ends are included, so the last row is 199,999.
        printout->SetRowRange(0, kRows - 1);
        std::unique_ptr<pl::RecordingDC> dc = pl::CreatePrinterDC(a4);
        printout->SetPrintParams(dc.get(), pl::TSize(dc->GetCaps().horzRes, dc->GetCaps().vertRes));
        // Counting starts at page 1 and asks for the next page until there is none: with three
        // pages, 2 and 3 succeed, 4 fails and lastPage stays 3.
        printout->BeginPrinting();
        while (printout->SkipToPage(lastPage + 1)) ++lastPage;
        // The printer DC dies with this constructor, so the printout must give up its plain
        // pointer first.
        printout->SetPrintParams(nullptr, {});
    }
};

// Built on the first call and then kept, so filling the rows and counting the pages stay outside
// the timed loop.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_PreviewLastPage(benchmark::State& state) {
    Scene& s = TheScene();
    pl::PixelImage image(496, 701);
    pl::HeadlessDC screen(image);
    for (auto _ : state) {
        // A new page object for each pass, so that no recording from the pass before is reused.
        pl::TPreviewPage page(nullptr, *s.printout, s.a4, s.lastPage);
        const pl::DisplayList& list = page.GetPage();
        list.Play(screen, pl::TSize(image.width, image.height));
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetLabel("page " + std::to_string(s.lastPage));
}
BENCHMARK(BM_PreviewLastPage)->Unit(benchmark::kMillisecond);

}  // namespace
