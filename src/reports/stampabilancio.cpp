/*
 * Runs the enhanced balance sheet from stored choices to paper, and moves its stored wording on
 * for a new year. The kind's three option records are the state both entry points share: one loads
 * them into the dialog's options and writes them back on any result but cancel, the other edits
 * them in place. Only after that write is the report built into an item list, which the printout
 * then takes for preview or printing.
 */
#include "reports/stampabilancio.h"

#include "base/appprinter.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "output/prevwin.h"
#include "output/reportitem.h"
#include "output/reportstampa.h"
#include "platform/printer.h"
#include "reports/dlgreportbilancio.h"
#include "reports/reportbilancio.h"
#include "platform/dialog.h"
#include "tables/kelwinmgr.h"

namespace {

// The kind's three records of the report's choices.
enum : int { kStoredOptions = 0, kMargins = 1, kTexts = 2 };

// Takes the date by value because the formatting changes it in place; the document's own dates
// stay as they are.
CStringA LongDate(CStringA date) {
    date.FormatDateLong();
    return date;
}

ReportBilancioOpzioni LoadOptions(ContDoppiaBase& kind, const KelCartella& doc) {
    ReportBilancioOpzioni options(&doc);
    // An empty texts record: the report never ran on this document.
    if (kind.GetOptionRecord(kTexts).MaxTag() != 0) {
        options.margins = kind.GetOptionRecord(kMargins);
        options.texts = kind.GetOptionRecord(kTexts);
        options.FromStoredForm(kind.GetOptionRecord(kStoredOptions));
    }
    // The first header line alone decides: when it is blank, even in kept choices, the second line
    // and both column titles are replaced along with it.
    if (!options.row1.HasText()) {
        options.row1 = doc.GetBasicData().Intestazione1;
        options.row2 = doc.GetBasicData().Intestazione2;
        options.balanceColumn = LongDate(kind.GetDatiBase().DataFine);
        options.previousColumn = LongDate(kind.GetDatiBase().DataInizio);
    }
    return options;
}

}  // namespace

void EnhancedBalanceSheet(ContDoppiaBase& kind) {
    KelCartella* doc = kind.GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    Dlg_ReportBilancio dialog(window->GetWindow(), LoadOptions(kind, *doc));
    dialog.SetMultiCurrency(kind.GetDatiBase().conDivise != 0);
    // Cancelling returns before any record is touched, so the previous choices stay.
    if (dialog.Execute() != pl::IDOK) return;

    // The choices are kept whichever button ended the dialog; they are no edit to undo.
    const ReportBilancioOpzioni& chosen = dialog.GetOptions();
    doc->SetModified(true);
    kind.GetOptionRecord(kTexts) = chosen.texts;
    kind.GetOptionRecord(kStoredOptions) = chosen.ToStoredForm();
    kind.GetOptionRecord(kMargins) = chosen.margins;
    const int pressed = dialog.GetPressed();
    if (pressed == Dlg_ReportBilancio::kApply) return;

    ReportItemList items;
    ReportBilancio builder(&kind, &items);
    builder.Options() = chosen;
    if (!builder.Build()) return;

    AppPrinterHost* host = GetAppPrinterHost();
    pl::TPrinter* printer = host != nullptr ? host->GetPrinter() : nullptr;
    // The preview needs the printer too, so without a named device neither it nor printing
    // happens, though the choices are already stored.
    if (printer == nullptr || printer->GetSettings().deviceName.empty()) return;
    printer->GetSetup().orientation = pl::DMORIENT_PORTRAIT;
    // The orientation counts only when its bit is set in the fields mask.
    printer->GetSetup().fields |= pl::DM_ORIENTATION;

    ReportStampa printout("Report Kelmor", items);
    // Starts true for Print alone; after a preview, its value at that point decides whether
    // printing follows.
    bool print = pressed == Dlg_ReportBilancio::kPrint;
    if (pressed == Dlg_ReportBilancio::kPreview)
        ShowPrintPreview(*printer, printout, "Report kelmor", print);
    if (!print) return;
    CartellaHost* shell = GetCartellaHost();
    printer->Print(shell != nullptr ? shell->GetClientWindow() : nullptr, printout, false);
}

// The margins record is left alone.
void CarryEnhancedBalanceSheetIntoNewYear(ContDoppiaBase& kind, const CambioAnno& change) {
    ReportBilancioOpzioni::MoveTitles(kind.GetOptionRecord(kStoredOptions), change);
    ReportBilancioOpzioni::MoveTexts(kind.GetOptionRecord(kTexts), change);
}
