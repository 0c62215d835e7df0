/*
 * Answers the grid view's print and preview requests by building one printout per request from the
 * run's title, setup, page range, zoom and rows. The printout lives only for the call: Print hands
 * it to the printer, while Preview first asks whether its opening page exists.
 */
#include "output/tabdatistampahook.h"

#include "base/waittool.h"
#include "output/prevwin.h"
#include "output/tabdatistampa.h"
#include "platform/printer.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include <algorithm>
#include <string>

namespace {

std::unique_ptr<TabDatiStampa> MakePrintout(KDTView& view, const StampaTabella& run) {
    auto printout = std::make_unique<TabDatiStampa>(run.title, view, run.setup);
    printout->SetPageRange(run.fromPage, run.toPage);
    printout->SetScalePercent(run.zoom);
    printout->SetRowRange(run.firstRow, run.lastRow);
    return printout;
}

}  // namespace

bool TabDatiStampaHook::Print(KDTView& view, pl::TPrinter& printer, const StampaTabella& run) {
    WaitToolAccess busy(0);
    const std::unique_ptr<TabDatiStampa> printout = MakePrintout(view, run);
    return printer.Print(view.GetWindow(), *printout, false);
}

bool TabDatiStampaHook::Preview(KDTView& view, pl::TPrinter& printer, const StampaTabella& run,
                                bool& printRequested) {
    // Cleared before the early return below, so a refused preview leaves no stale request with the
    // caller.
    printRequested = false;
    // A fromPage of 0 tests page 1, and 3 tests page 3.
    const std::unique_ptr<TabDatiStampa> printout = MakePrintout(view, run);
    // The preview opens at the first page chosen; past the end it would show blank pages.
    if (!pl::PrintoutHasPage(printer.GetSettings(), *printout, std::max(1, run.fromPage)))
        return false;
    const std::string title(run.title.View());
    ShowPrintPreview(printer, *printout, title.c_str(), printRequested);
    return true;
}
