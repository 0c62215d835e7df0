/*
 * Shows a printout on screen in a modal window with one or two pages side by side. SetupWindow
 * asks the printout for its page range and creates the first page; the commands then move
 * m_fromPage, the number of the left page, and the right page, when there is one, shows the number
 * after it. Closing and printing both just end the modal loop, and ShowPrintPreview reads
 * afterwards whether printing was asked for. The printout holds a printer context only during a
 * query, so each SetPrintParams with a context is paired with one that clears it.
 */
#include "output/prevwin.h"

#include "base/loadresstring.h"
#include "platform/uihost.h"
#include "platform/winhost.h"

#include <climits>
#include <stdexcept>

namespace {

constexpr int kMargin = 15;   // around page 1, in the client
constexpr int kBetween = 30;  // between the two pages

}  // namespace

void MoveWindowToRect(pl::TWindow& window, const pl::TRect& r, unsigned) { window.MoveWindow(r, true); }

DovraPreviewWin::DovraPreviewWin(pl::TWindow* parent, pl::TPrinter& printer, pl::TPrintout& printout,
                                 const char* title, pl::TWindow* client)
    : pl::TFrameWindow(parent, title != nullptr ? title : "", client),
      m_printer(&printer),
      m_printout(&printout),
      m_settings(printer.GetSettings()),
      m_client(client) {
    // The pages are created inside the client and laid out by its size, so the window cannot work
    // without one.
    if (client == nullptr) throw std::logic_error("client != 0");
    const pl::PrinterCaps caps = m_settings.Caps();
    // The printable area in printer pixels; it serves as the page size for the printout and gives
    // the proportions of the pages on screen.
    m_printExtent = pl::TSize(caps.horzRes, caps.vertRes);
    m_client->SetBkgndColor(pl::GetSysColor(pl::COLOR_APPWORKSPACE));
    CreateControlBar();
    if (parent != nullptr) {
        const pl::TRect area = parent->GetClientRect();
        Attr.X = 0;
        // One pixel higher and one taller than the parent's client area: the top edge lies just
        // outside it and the bottom edge still meets its lower end.
        Attr.Y = -1;
        Attr.W = area.Width();
        Attr.H = area.Height() + 1;
    }
    LoadAcceleratorTable(kAcceleratorTable);
}

DovraPreviewWin::~DovraPreviewWin() = default;

void DovraPreviewWin::CreateControlBar() {
    // 10 points at 96 dots per inch make 13 pixels; the minus sign asks for character height
    // rather than cell height.
    const pl::TFont font("MS Sans Serif", -pl::MulDiv(10, 96, 72));
    m_bar = new pl::TControlBar(this, &font);
    using B = pl::TButtonGadget;
    m_bar->Insert(std::make_unique<B>(CmPreviousPage, CmPreviousPage, B::Type::Command));
    m_bar->Insert(std::make_unique<B>(CmNextPage, CmNextPage, B::Type::Command));
    m_bar->Insert(std::make_unique<pl::TSeparatorGadget>(6));
    // Starts pressed because SetupWindow creates a single page.
    m_bar->Insert(std::make_unique<B>(CmOnePage, CmOnePage, B::Type::Exclusive, false, B::State::Down));
    m_bar->Insert(std::make_unique<B>(CmTwoPages, CmTwoPages, B::Type::Exclusive));
    m_bar->Insert(std::make_unique<pl::TSeparatorGadget>(6));
    // GetPageText and UpdatePageText find this gadget again by its id PageText.
    auto text = std::make_unique<pl::TTextGadget>(PageText, pl::TGadget::Border::Recessed, 8);
    text->SetText(std::string(LoadResString(kPageString).View()) + " 1");
    m_bar->Insert(std::move(text));
    m_bar->Insert(std::make_unique<pl::TSeparatorGadget>(10));
    m_bar->Insert(std::make_unique<B>(PrintGlyph, CmPrint, B::Type::Command));
    m_bar->Insert(std::make_unique<pl::TSeparatorGadget>(10));
    m_bar->Insert(std::make_unique<B>(CmClosePreview, CmClosePreview, B::Type::Command));
    Insert(*m_bar, Location::Top);
}

void DovraPreviewWin::SetupWindow() {
    pl::TFrameWindow::SetupWindow();
    // Without a printer context the page range keeps the values it had, and the first page is
    // created all the same.
    if (std::unique_ptr<pl::RecordingDC> dc = pl::CreatePrinterDC(m_settings)) {
        m_printout->SetPrintParams(dc.get(), m_printExtent);
        m_printout->GetDialogInfo(m_minPage, m_maxPage, m_fromPage, m_toPage);
        // Detached before dc goes out of scope, or the printout would keep a pointer to a
        // destroyed context.
        m_printout->SetPrintParams(nullptr, {});
    }
    if (m_fromPage < 1) m_fromPage = 1;
    m_page1 = GetNewPreviewPage(m_client, *m_printout, m_fromPage);
    m_page1->Create();
    LayoutPages();
}

pl::TPreviewPage* DovraPreviewWin::GetNewPreviewPage(pl::TWindow* parent, pl::TPrintout& printout, int page) {
    return new pl::TPreviewPage(parent, printout, m_settings, page);
}

// The pages keep the paper's proportions: their width follows the client's height.
void DovraPreviewWin::LayoutPages() {
    // A size event can reach this before SetupWindow has created the first page.
    if (m_page1 == nullptr) return;
    const pl::TRect area = m_client->GetClientRect();
    const int height = area.Height() - 2 * kMargin;
    // Whole percent, truncated: an extent of 4760 by 6800 gives 66, so a page 800 high becomes 528
    // wide. An extent without height gives width 0 instead of a division by zero.
    const int percent = m_printExtent.cy > 0 ? m_printExtent.cx * 95 / m_printExtent.cy : 0;
    const int width = height * percent / 100;
    const pl::TRect first(area.left + kMargin, area.top + kMargin, area.left + kMargin + width,
                          area.bottom - kMargin);
    m_page1->MoveWindow(first, true);
    if (m_page2 != nullptr)
        m_page2->MoveWindow(pl::TRect(first.right + kBetween, first.top, first.right + kBetween + width, first.bottom), true);
}

void DovraPreviewWin::EvSize(u32 sizeType, pl::TSize size) {
    pl::TFrameWindow::EvSize(sizeType, size);
    LayoutPages();
}

std::string DovraPreviewWin::GetPageText() const {
    const auto* text = m_bar != nullptr ? dynamic_cast<pl::TTextGadget*>(m_bar->GadgetWithId(PageText)) : nullptr;
    return text != nullptr ? text->GetText() : std::string();
}

// Shows one number, or both as in "3 - 4". The numbers come from the pages themselves, so this has
// to follow any change to them.
void DovraPreviewWin::UpdatePageText() {
    auto* text = dynamic_cast<pl::TTextGadget*>(m_bar->GadgetWithId(PageText));
    if (text == nullptr || m_page1 == nullptr) return;
    std::string s = std::string(LoadResString(kPageString).View()) + " " + std::to_string(m_page1->GetPageNumber());
    if (m_page2 != nullptr) s += " - " + std::to_string(m_page2->GetPageNumber());
    text->SetText(s);
}

bool DovraPreviewWin::Find(pl::TEventInfo& ev) {
    using Self = DovraPreviewWin;
    // Built once and shared by all preview windows, which works because Dispatch is given the
    // object. The key commands lead to the same handlers as the buttons, and what the table does
    // not take goes to the frame window.
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(CmPreviousPage, &Self::CmPrevious)
                                  .Command(CmKeyPageUp, &Self::CmPrevious)
                                  .Command(CmNextPage, &Self::CmNext)
                                  .Command(CmKeyPageDown, &Self::CmNext)
                                  .Command(CmOnePage, &Self::CmOne)
                                  .Command(CmTwoPages, &Self::CmTwo)
                                  .Command(CmPrint, &Self::CmPrintIt)
                                  .Command(CmClosePreview, &Self::CmClose)
                                  .Command(CmKeyEscape, &Self::CmClose)
                                  .Enabler(CmPreviousPage, &Self::CePrevious)
                                  .Enabler(CmKeyPageUp, &Self::CePrevious)
                                  .Enabler(CmNextPage, &Self::CeNext)
                                  .Enabler(CmKeyPageDown, &Self::CeNext)
                                  .Enabler(CmTwoPages, &Self::CeTwo);
    return table.Dispatch(*this, ev) || pl::TFrameWindow::Find(ev);
}

// Brings the pages in line with m_fromPage; callers change that first. The right page is always
// one further.
void DovraPreviewWin::ShowPages() {
    m_page1->SetPageNumber(m_fromPage);
    if (m_page2 != nullptr) m_page2->SetPageNumber(m_fromPage + 1);
    UpdatePageText();
}

void DovraPreviewWin::CmPrevious() {
    if (m_fromPage <= m_minPage) return;
    --m_fromPage;
    ShowPages();
}

// The printout knows whether a page follows only once the page before is laid out.
bool DovraPreviewWin::PrintoutHasPageAfter(int page) {
    std::unique_ptr<pl::RecordingDC> dc = pl::CreatePrinterDC(m_settings);
    if (dc == nullptr) return false;
    m_printout->SetPrintParams(dc.get(), m_printExtent);
    m_printout->BeginPrinting();
    bool has = false;
    // Printing the page over its full extent makes the printout lay it out, and only then is the
    // question about the next page asked. If the page itself does not exist, the answer stays
    // false.
    if (m_printout->HasPage(page)) {
        pl::TRect band(0, 0, m_printExtent.cx, m_printExtent.cy);
        m_printout->PrintPage(page, band, 0);
        has = m_printout->HasPage(page + 1);
    }
    // Reached whether or not the page existed, so BeginPrinting is always matched, and the context
    // is detached before it is destroyed on return.
    m_printout->EndPrinting();
    m_printout->SetPrintParams(nullptr, {});
    return has;
}

void DovraPreviewWin::CmNext() {
    // The last page on view. With pages 3 and 4 shown, n is 4, and the step to 4 and 5 needs a
    // page 5.
    const int n = m_page2 != nullptr ? m_fromPage + 1 : m_fromPage;
    // The bound is tested first because the second test lays out a whole page.
    if (n >= m_maxPage || !PrintoutHasPageAfter(n)) return;
    ++m_fromPage;
    ShowPages();
}

void DovraPreviewWin::CmOne() {
    if (m_page2 == nullptr) return;
    m_page2->Destroy();
    delete m_page2;
    // A null m_page2 is what marks the one-page view for layout, page text and paging, so it must
    // not keep the deleted pointer.
    m_page2 = nullptr;
    LayoutPages();
    UpdatePageText();
}

void DovraPreviewWin::CmTwo() {
    if (m_page2 != nullptr) return;
    m_page2 = GetNewPreviewPage(m_client, *m_printout, m_page1->GetPageNumber() + 1);
    m_page2->Create();
    // At the last page the two pages move back one, when there is a page before.
    if (m_fromPage == m_maxPage && m_fromPage >= 2) {
        // With 5 as the last page and 5 on view, the new page was created for 6; stepping back
        // shows 4 and 5. Both numbers must be set again, as both pages already exist.
        --m_fromPage;
        m_page1->SetPageNumber(m_fromPage);
        m_page2->SetPageNumber(m_fromPage + 1);
    }
    LayoutPages();
    UpdatePageText();
}

void DovraPreviewWin::CmPrintIt() {
    // Set before the loop ends, as ShowPrintPreview reads it right after RunModal.
    m_printRequested = true;
    End();
}

void DovraPreviewWin::CmClose() { End(); }

void DovraPreviewWin::EvClose() { End(); }

void DovraPreviewWin::End() {
    // The result is IDOK for closing and printing alike, so only m_printRequested tells them
    // apart.
    if (pl::WindowHost* host = pl::GetWindowHost()) host->EndModal(*this, pl::IDOK);
}

void DovraPreviewWin::CePrevious(pl::TCommandEnabler& ce) { ce.Enable(m_page1 != nullptr && m_page1->GetPageNumber() > 1); }

void DovraPreviewWin::CeNext(pl::TCommandEnabler& ce) {
    const int n = m_page2 != nullptr ? m_fromPage + 1 : m_fromPage;
    // Tests only the upper bound; whether a page really follows is left to CmNext, since finding
    // out means laying out a page.
    ce.Enable(n < m_maxPage);
}

// Two pages are offered only when the paper is at least as high as it is wide.
void DovraPreviewWin::CeTwo(pl::TCommandEnabler& ce) { ce.Enable(m_printExtent.cy >= m_printExtent.cx); }

// Returns only when the preview has been closed. Without a main frame the preview still runs, and
// the steps that hide and restore the main window are skipped.
void ShowPrintPreview(pl::TPrinter& printer, pl::TPrintout& printout, const char* title, bool& printRequested) {
    pl::TFrameWindow* main = pl::GetMainFrame();
    // A window of its own rather than a child of the main window, which is hidden meanwhile.
    auto preview = std::make_unique<DovraPreviewWin>(nullptr, printer, printout, title, new pl::TWindow(nullptr));
    // Set before Create, which makes the window with these styles; this one gives it a taskbar
    // button of its own while the main window is hidden.
    preview->Attr.ExStyle |= pl::WS_EX_APPWINDOW;
    preview->Create();
    // Over a maximized main window the preview is maximized as well: the rectangle a window
    // gives while maximized is the one it returns to.
    if (main != nullptr) MoveWindowToRect(*preview, main->GetWindowRect(), 0);
    preview->Show(main != nullptr && main->IsZoomed() ? static_cast<int>(pl::SW_SHOWMAXIMIZED) : static_cast<int>(pl::SW_SHOW));
    preview->SetFocus();
    if (main != nullptr) {
        // Hidden only once the preview is on screen, and disabled so that it takes no input during
        // the modal loop.
        main->Show(pl::SW_HIDE);
        main->EnableWindow(false);
    }
    pl::RunModal(*preview);
    printRequested = preview->GetPrintRequested();
    if (main != nullptr) {
        main->EnableWindow(true);
        // The main window takes over the place and the maximized state the user left the preview
        // in, so both are read while the preview still exists.
        const bool zoomed = preview->IsZoomed();
        MoveWindowToRect(*main, preview->GetWindowRect(), 0);
        main->Show(zoomed ? pl::SW_SHOWMAXIMIZED : pl::SW_SHOWNORMAL);
    }
    // Comes after the main window is back on view and after the print request has been read from
    // the preview.
    preview->Destroy();
}
