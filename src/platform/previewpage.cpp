/*
 * Shows one page of a printout by recording it into a display list and playing that list into the
 * client area. SetPageNumber only marks the recording stale; the next GetPage, HasPage or Paint
 * renders it.
 */
#include "platform/previewpage.h"

namespace pl {

TPreviewPage::TPreviewPage(TWindow* parent, TPrintout& printout, const PrinterSettings& printer, int page)
    : TWindow(parent), m_printout(printout), m_printer(printer), m_page(page) {
    SetBkgndColor(TColor::White);
}

void TPreviewPage::SetPageNumber(int page) {
    m_page = page;
    m_rendered = false;
    Invalidate();
}

// Each page is a run of its own: the printout may be asked for pages in any order.
void TPreviewPage::Render() {
    // Set before the work, so a missing printer or page is not tried again at every paint until
    // SetPageNumber clears it.
    m_rendered = true;
    m_has = false;
    m_list = DisplayList();
    std::unique_ptr<RecordingDC> dc = CreatePrinterDC(m_printer);
    if (dc == nullptr || m_page < 1) return;
    const TSize extent(dc->GetCaps().horzRes, dc->GetCaps().vertRes);
    m_printout.SetPrintParams(dc.get(), extent);
    if (m_printout.HasPage(m_page)) {
        m_has = true;
        m_printout.BeginPrinting();
        m_printout.BeginDocument(m_page, m_page, 0);
        TRect band(0, 0, extent.cx, extent.cy);
        m_printout.PrintPage(m_page, band, 0);
        m_printout.EndDocument();
        m_printout.EndPrinting();
    }
    // The printout was given a bare pointer to dc, which is destroyed on return, so it is taken
    // back here.
    m_printout.SetPrintParams(nullptr, {});
    m_list = dc->TakePage();
}

const DisplayList& TPreviewPage::GetPage() {
    if (!m_rendered) Render();
    return m_list;
}

bool TPreviewPage::HasPage() {
    if (!m_rendered) Render();
    return m_has;
}

void TPreviewPage::Paint(TDC& dc, bool, TRect&) {
    const TRect all = GetClientRect();
    dc.FillRect(all, TBrush(TColor::White));
    if (HasPage()) m_list.Play(dc, all.Size());
}

}  // namespace pl
