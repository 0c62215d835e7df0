// The grid view's printing: the print dialog, printing and previewing the table or the rows
// selected, the view's page setup and the page-break mark of a row.
#include "view/kdtview.h"

#include "base/appprinter.h"
#include "base/msgmgr.h"
#include "documents/datibasecartella.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/passwordprompt.h"
#include "documents/storiaundo.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/dlgstampavai.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/stampatabellahook.h"
#include "view/zonaselezione.h"

#include <string>

namespace {

constexpr int kPageBreakUndo = 3239;  // "Page break"
constexpr int kEditViewUndo = 3240;   // "Edit view"
constexpr int kNotSavedMsg = 3061;    // "Error: saving to disk not possible"
constexpr int kNothingToPrintMsg = 3068;  // "Nothing to print: the pages chosen hold no rows"
// PrintPreview asks for no page range, so it passes pages 1 to this number, both to the preview
// and to the print that may follow it.
constexpr int kPreviewLastPage = 30000;

}  // namespace

// Fills run from the view's stored page setup, the document and the selection, and returns the
// printer to use. Null means there is no host, no printer or no device name; run is then only
// partly filled, so callers test the result before using it.
pl::TPrinter* KDTView::PreparePrint(int fromPage, int toPage, bool selectedRowsOnly, int zoom,
                                    StampaTabella& run) const {
    ColonnaList current;
    m_table->GetViews().GetView(current, m_viewId);
    run.setup = current.GetPageSetup();
    // A zoom of 0 stands for the view's own: with 80 stored, 0 gives 80 and 120 gives 120. The
    // override lasts for this run, as the view is not stored back.
    run.zoom = zoom != 0 ? zoom : run.setup.zoom;
    if (const KelCartella* doc = GetDocument()) {
        run.setup.text3 = doc->GetBasicData().Intestazione1;
        run.setup.text4 = doc->GetBasicData().Intestazione2;
    }
    AppPrinterHost* host = GetAppPrinterHost();
    pl::TPrinter* printer = host != nullptr ? host->GetPrinter() : nullptr;
    if (printer == nullptr || printer->GetSettings().deviceName.empty()) return nullptr;
    pl::PrinterSettings& setup = printer->GetSetup();
    setup.orientation = run.setup.landscape ? pl::DMORIENT_LANDSCAPE : pl::DMORIENT_PORTRAIT;
    // In printer settings of this kind the field bits say which members count, so the orientation
    // needs its bit set; the OR keeps the bits already there.
    setup.fields |= pl::DM_ORIENTATION;
    run.title = m_table->GetName().HasText() ? m_table->GetName() : CStringA("Printer");
    run.fromPage = fromPage;
    run.toPage = toPage;
    // Row numbers start at 0 and both ends are included: ten rows give 0 to 9, and a view without
    // rows gives a last row of -1, below the first.
    if (selectedRowsOnly) {
        run.firstRow = m_selection->GetTopLeft().GetRow();
        run.lastRow = m_selection->GetBottomRight().GetRow();
    } else {
        run.firstRow = 0;
        run.lastRow = GetRowCount() - 1;
    }
    return printer;
}

// Returns 1 only for a run that finished without the user stopping it. A missing printer or hook
// gives 0 without a message.
int KDTView::Print(int fromPage, int toPage, bool selectedRowsOnly, int zoom) {
    StampaTabella run;
    pl::TPrinter* printer = PreparePrint(fromPage, toPage, selectedRowsOnly, zoom, run);
    StampaTabellaHook* hook = GetStampaTabellaHook();
    if (printer == nullptr || hook == nullptr) return 0;
    // The flag stays on the printer between runs; left set by an earlier one, it would turn this
    // run's result into 0.
    printer->SetUserAbort(false);
    const bool done = hook->Print(*this, *printer, run);
    if (!done && printer->GetNothingToPrint()) ShowMessageDialog(kNothingToPrintMsg);
    if (!done && !printer->GetFailedFile().empty()) {
        std::string name;  // as the code page shows it
        pl::Utf8ToAnsi(printer->GetFailedFile(), name);
        ShowItemMessageDialog(CStringA(name.c_str()), kNotSavedMsg);
    }
    return done && !printer->GetUserAbort() ? 1 : 0;
}

int KDTView::PrintOrPreview(int fromPage, int toPage, bool selectedRowsOnly, int zoom,
                            bool& printRequested) {
    // Cleared before the early returns, so the caller can read it whatever the result.
    printRequested = false;
    StampaTabella run;
    pl::TPrinter* printer = PreparePrint(fromPage, toPage, selectedRowsOnly, zoom, run);
    StampaTabellaHook* hook = GetStampaTabellaHook();
    if (printer == nullptr || hook == nullptr) return 0;
    if (!hook->Preview(*this, *printer, run, printRequested)) {
        ShowMessageDialog(kNothingToPrintMsg);
        return 0;
    }
    return 1;
}

// Returns 0 when cancelled or when the preview fails. A preview closed without asking for a print
// counts as 1; otherwise the result is that of Print.
int KDTView::PrintDialog() {
    DlgStampaVai dialog(m_window, this);
    ColonnaList current;
    m_table->GetViews().GetView(current, m_viewId);
    dialog.SetZoom(current.GetPageSetup().zoom);
    // Only the starting choice; what the user leaves in the dialog is read back below.
    dialog.SetSelectedRowsOnly(m_selection->IsRowSelection());
    if (dialog.Execute() != pl::IDOK) return 0;
    const int from = dialog.GetFirstPage(), to = dialog.GetLastPage();
    const bool rows = dialog.GetSelectedRowsOnly();
    const int zoom = dialog.GetZoom();
    if (!dialog.IsPreview()) return Print(from, to, rows, zoom);
    bool printRequested = false;
    if (PrintOrPreview(from, to, rows, zoom, printRequested) == 0) return 0;
    return printRequested ? Print(from, to, rows, zoom) : 1;
}

void KDTView::PrintPreview() {
    ColonnaList current;
    m_table->GetViews().GetView(current, m_viewId);
    const int zoom = current.GetPageSetup().zoom;
    const bool rows = m_selection->IsRowSelection();
    bool printRequested = false;
    if (PrintOrPreview(1, kPreviewLastPage, rows, zoom, printRequested) == 1 && printRequested)
        Print(1, kPreviewLastPage, rows, zoom);
}

void KDTView::PageSetup() {
    ColonnaList current;
    m_table->GetViews().GetView(current, m_viewId);
    DlgDefTabStampa dialog(m_window, current.GetPageSetup());
    if (dialog.Execute() != pl::IDOK) return;
    KelCartella* doc = GetDocument();
    if (doc != nullptr && doc->GetUndoHistory() != nullptr) {
        // Made before the table is marked modified and before StoreView, so the step holds the
        // views as they were.
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::StateOnly, this, m_cursor->GetRow(), 0);
        step->SetName(kEditViewUndo);
        step->SetSavedViews(m_table->GetViews());
        doc->GetUndoHistory()->Push(std::move(step));
    }
    m_table->SetModified(true);
    DefStruTabStampa edited;
    dialog.GetPageSetup(edited);
    // Only the page setup is replaced; the rest of the view goes back as it was read.
    current.SetPageSetup(edited);
    m_table->GetViews().StoreView(current);
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(m_table, HintViewChanged, m_viewId, 0);
}

void KDTView::TogglePageBreak() {
    const int row = m_cursor->GetRow();
    TipoRiga r;
    if (m_table->GetRow(row, r)) {
        KelCartella* doc = GetDocument();
        if (doc != nullptr && doc->GetUndoHistory() != nullptr) {
            auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack, this, row, 0);
            step->SetName(kPageBreakUndo);
            // Saved before the flip, so undo puts the old mark back.
            step->SaveRow(r, row);
            doc->GetUndoHistory()->Push(std::move(step));
        }
        // This changes the local row; the table has it only once SetRow accepts it, and the views
        // are told only then.
        r.SetPageBreak(!r.HasPageBreak());
        if (m_table->SetRow(row, r)) {
            if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(m_table, HintRowsChanged, row, 1);
        }
    }
    m_table->SetModified(true);
}
