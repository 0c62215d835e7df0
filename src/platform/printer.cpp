/*
 * Turns printer settings into page geometry and drives a printout through recording contexts,
 * collecting one display list per page for the installed print host. Print works in passes: it
 * asks for the page range, probes the first page, settles the PDF file, then draws and hands over
 * the result. Between BeginRun and EndRun, PDF jobs pile up their pages in the printer object and
 * only the outermost EndRun outputs them. The host and the file guard are process-wide pointers,
 * and the code copes with either being null.
 */
#include "platform/printer.h"

#include "platform/core.h"
#include "platform/modalloops.h"
#include "platform/text.h"
#include "platform/uihost.h"

namespace pl {

namespace {
// Both pointers are borrowed: nothing here deletes them, so an installed object must outlive its
// installation.
PrintHost* g_printHost = nullptr;
PrintFileGuard* g_printFileGuard = nullptr;
}

PrintHost* SetPrintHost(PrintHost* host) {
    PrintHost* previous = g_printHost;
    g_printHost = host;
    return previous;
}

PrintHost* GetPrintHost() { return g_printHost; }

PrintFileGuard* SetPrintFileGuard(PrintFileGuard* guard) {
    PrintFileGuard* previous = g_printFileGuard;
    g_printFileGuard = guard;
    return previous;
}

PrintFileGuard* GetPrintFileGuard() { return g_printFileGuard; }

TSize PrinterSettings::PaperTenthsMm() const {
    switch (paperSize) {
    case DMPAPER_LETTER: return {2159, 2794};
    case DMPAPER_LEGAL: return {2159, 3556};
    case DMPAPER_A3: return {2970, 4200};
    case DMPAPER_A5: return {1480, 2100};
    // Any other code, DMPAPER_A4 included, is taken as A4.
    default: return {2100, 2970};
    }
}

TSize PrinterSettings::PageTenthsMm() const {
    const TSize p = PaperTenthsMm();
    return orientation == DMORIENT_LANDSCAPE ? TSize(p.cy, p.cx) : p;
}

TSize PrinterSettings::PagePixels() const {
    const TSize p = PageTenthsMm();
    // A resolution of zero or less counts as 600. Being long long, it also widens the products
    // below, so they cannot overflow an int. A4 at 600 dpi gives 2100 * 600 / 254 = 4960 by 7015
    // pixels.
    const long long dpi = resolution > 0 ? resolution : 600;
    return {static_cast<int>(p.cx * dpi / 254), static_cast<int>(p.cy * dpi / 254)};
}

PrinterCaps PrinterSettings::Caps() const {
    PrinterCaps c;
    const int dpi = resolution > 0 ? resolution : 600;
    const TSize paper = PagePixels();
    // An offset that is negative, or that taken from both sides would use up the sheet, is dropped
    // to 0, so the printable size stays positive. On a 4960 pixel width an offset of 100 leaves
    // 4760.
    const int ox = offsetX > 0 && offsetX * 2 < paper.cx ? offsetX : 0;
    const int oy = offsetY > 0 && offsetY * 2 < paper.cy ? offsetY : 0;
    c.physicalWidth = paper.cx;
    c.physicalHeight = paper.cy;
    c.physicalOffsetX = ox;
    c.physicalOffsetY = oy;
    c.horzRes = paper.cx - 2 * ox;
    c.vertRes = paper.cy - 2 * oy;
    c.logPixelsX = c.logPixelsY = dpi;
    // Millimetres rounded: 4960 pixels at 600 dpi are the 210 mm of an A4 sheet.
    c.horzSize = static_cast<int>((c.horzRes * 254LL + dpi * 5) / (dpi * 10LL));
    c.vertSize = static_cast<int>((c.vertRes * 254LL + dpi * 5) / (dpi * 10LL));
    return c;
}

std::unique_ptr<RecordingDC> CreatePrinterDC(const PrinterSettings& settings) {
    PrintHost* host = GetPrintHost();
    if (host == nullptr || settings.deviceName.empty()) return nullptr;
    return std::make_unique<RecordingDC>(settings.Caps(), host->CreateMeasuringDC(settings));
}

bool PrintoutHasPage(const PrinterSettings& settings, TPrintout& printout, int page) {
    std::unique_ptr<RecordingDC> dc = CreatePrinterDC(settings);
    if (!dc) return false;
    // The page size given to the printout is the printable area, not the whole sheet.
    printout.SetPrintParams(dc.get(), TSize(dc->GetCaps().horzRes, dc->GetCaps().vertRes));
    printout.BeginPrinting();
    const bool has = printout.HasPage(page);
    printout.EndPrinting();
    // The context dies when this function returns, so the printout must not keep a pointer to it.
    printout.SetPrintParams(nullptr, {});
    return has;
}

TPrinter::TPrinter() { ClearDevice(); }

void TPrinter::ClearDevice() {
    m_settings = PrinterSettings();
    // Without a host the settings stay at their defaults, whose empty device name means no
    // printer.
    if (PrintHost* host = GetPrintHost()) host->DefaultPrinter(m_settings);
}

bool TPrinter::Setup(TWindow* parent) {
    PrinterSettings copy = m_settings;
    UiHost* ui = GetUiHost();
    // An unattended program has nobody to answer a dialog, so this counts as a cancel.
    if (ui == nullptr || Unattended::Active()) return false;
    ModalLoop loop;
    if (ui->PrintSetup(parent, copy) != IDOK) return false;
    m_settings = copy;
    return true;
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt) {
    m_failedFile.clear();
    m_nothingToPrint = false;
    if (prompt && !Setup(parent)) return false;
    PrintHost* host = GetPrintHost();
    if (host == nullptr || m_settings.deviceName.empty()) return false;
    PrinterSettings settings = m_settings;

    std::unique_ptr<RecordingDC> dc = CreatePrinterDC(settings);
    // The context cannot be null here: the host and device name checks above are the ones
    // CreatePrinterDC makes.
    printout.SetPrintParams(dc.get(), TSize(dc->GetCaps().horzRes, dc->GetCaps().vertRes));
    int minPage = 1, maxPage = 1, from = 0, to = 0;
    printout.GetDialogInfo(minPage, maxPage, from, to);
    // Detached again because PrintoutHasPage below makes and clears a context of its own; the
    // drawing pass attaches this one anew.
    printout.SetPrintParams(nullptr, {});
    if (from <= 0) {
        from = minPage;
        to = maxPage;
    }
    if (from < minPage) from = minPage;
    // With pages 1 to 5, a selection of 3 to 9 becomes 3 to 5, and 3 to 2 also becomes 3 to 5. A
    // start past the end is left alone and caught by the probe below.
    if (to > maxPage || to < from) to = maxPage;
    // Pages chosen past the printout's end print nothing: the caller says so, and no file is
    // asked for or written.
    if (!PrintoutHasPage(settings, printout, from)) {
        m_nothingToPrint = true;
        return false;
    }
    // Only PDF jobs are gathered. Within a run, a job without a file of its own takes the one
    // chosen earlier, so the chooser opens once.
    const bool gathered = m_runs > 0 && settings.deviceName == kPdfDevice;
    if (gathered && settings.port.empty()) settings.port = m_runSettings.port;
    if (settings.deviceName == kPdfDevice && settings.port.empty()) {
        FileDialogData file;
        file.save = true;
        file.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
        file.filter = "PDF (*.pdf)|*.pdf|";
        file.defaultExt = "pdf";
        if (ChooseFile(parent, file) != IDOK || file.fileName.empty()) return false;
        // The chooser speaks the program's 8-bit text; the file system, UTF-8.
        settings.port = AnsiToUtf8(file.fileName);
    }
    if (gathered) m_runSettings.port = settings.port;
    // Whether chosen now or named by the set-up, the file is looked at before any page is drawn.
    if (settings.deviceName == kPdfDevice && g_printFileGuard != nullptr &&
        g_printFileGuard->RefuseFile(settings.port))
        return false;

    std::vector<DisplayList> pages;
    printout.SetPrintParams(dc.get(), TSize(dc->GetCaps().horzRes, dc->GetCaps().vertRes));
    printout.BeginPrinting();
    printout.BeginDocument(from, to, 0);
    // The printout may end before the last page asked for, so HasPage is put to it before each
    // page. An abort takes effect between pages, after the current one is complete.
    for (int page = from; page <= to && !m_userAbort && printout.HasPage(page); ++page) {
        TRect band(0, 0, dc->GetCaps().horzRes, dc->GetCaps().vertRes);
        printout.PrintPage(page, band, 0);
        pages.push_back(dc->TakePage());
        if (host->QueryAbort(static_cast<int>(pages.size()))) m_userAbort = true;
    }
    printout.EndDocument();
    printout.EndPrinting();
    printout.SetPrintParams(nullptr, {});
    // Output has not been called yet, so an abort drops every page of this job.
    if (m_userAbort) return false;
    if (pages.empty()) {
        m_nothingToPrint = true;
        return false;
    }
    if (gathered) {
        // The first job that yields pages sets the settings and title for the whole output; later
        // jobs only append their pages.
        if (m_runPages.empty()) {
            m_runSettings = settings;
            m_runTitle = printout.GetTitle();
        }
        for (DisplayList& page : pages) m_runPages.push_back(std::move(page));
        return true;
    }
    if (!host->Output(settings, printout.GetTitle(), pages)) {
        if (settings.deviceName == kPdfDevice) m_failedFile = settings.port;
        return false;
    }
    return true;
}

void TPrinter::BeginRun() {
    // Only the outermost call clears the run's state; a nested one must keep the pages already
    // gathered.
    if (m_runs++ > 0) return;
    m_failedFile.clear();
    m_runSettings = PrinterSettings();
    m_runTitle.clear();
    m_runPages.clear();
}

bool TPrinter::EndRun() {
    // An inner EndRun, or one without a matching BeginRun, has nothing to output and reports
    // success.
    if (m_runs == 0 || --m_runs > 0) return true;
    std::vector<DisplayList> pages = std::move(m_runPages);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly for the next run.
    m_runPages.clear();
    if (pages.empty()) return true;
    PrintHost* host = GetPrintHost();
    if (host != nullptr && host->Output(m_runSettings, m_runTitle, pages)) return true;
    m_failedFile = m_runSettings.port;
    return false;
}

}  // namespace pl
