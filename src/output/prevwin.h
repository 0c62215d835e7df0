// The print preview: a window of its own over the main window, showing one or two pages of a
// printout with a bar to page through them, print or close. It runs modally while the main
// window is hidden, and answers whether the user asked to print.
#pragma once
#include "platform/frame.h"
#include "platform/gadgets.h"
#include "platform/previewpage.h"
#include "platform/printer.h"

#include <memory>
#include <string>

class DovraPreviewWin : public pl::TFrameWindow {
public:
    enum Comando : int {
        CmPreviousPage = 24500, CmNextPage = 24501, CmOnePage = 24502, CmTwoPages = 24503,
        PageText = 24504, CmClosePreview = 24505, PrintGlyph = 24506, CmPrint = 24337,
        CmKeyPageUp = 2531, CmKeyPageDown = 2532, CmKeyEscape = 2549,
    };
    static constexpr int kAcceleratorTable = 2500;
    static constexpr int kPageString = 3203;  // "Page"

    // The client (made without a parent) must not be null; the frame owns it.
    DovraPreviewWin(pl::TWindow* parent, pl::TPrinter& printer, pl::TPrintout& printout,
                    const char* title, pl::TWindow* client);
    ~DovraPreviewWin() override;

    bool GetPrintRequested() const { return m_printRequested; }
    int GetFromPage() const { return m_fromPage; }
    int GetMinPage() const { return m_minPage; }
    int GetMaxPage() const { return m_maxPage; }
    pl::TSize GetPrintExtent() const { return m_printExtent; }
    pl::TPreviewPage* GetPage1() const { return m_page1; }
    pl::TPreviewPage* GetPage2() const { return m_page2; }
    pl::TControlBar* GetControlBar() const { return m_bar; }
    std::string GetPageText() const;

    virtual void LayoutPages();
    virtual pl::TPreviewPage* GetNewPreviewPage(pl::TWindow* parent, pl::TPrintout& printout, int page);
    virtual void CreateControlBar();
    virtual void UpdatePageText();

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void EvSize(u32 sizeType, pl::TSize size) override;
    void EvClose() override;

private:
    void CmPrevious();
    void CmNext();
    void CmOne();
    void CmTwo();
    void CmPrintIt();
    void CmClose();
    void CePrevious(pl::TCommandEnabler& ce);
    void CeNext(pl::TCommandEnabler& ce);
    void CeTwo(pl::TCommandEnabler& ce);
    void ShowPages();
    bool PrintoutHasPageAfter(int page);
    void End();

    bool m_printRequested = false;
    pl::TPrinter* m_printer;
    pl::TPrintout* m_printout;
    pl::PrinterSettings m_settings;
    pl::TSize m_printExtent;
    pl::TControlBar* m_bar = nullptr;
    pl::TPreviewPage* m_page1 = nullptr;
    pl::TPreviewPage* m_page2 = nullptr;
    pl::TWindow* m_client;
    int m_fromPage = 1, m_minPage = 1, m_maxPage = 1, m_toPage = 1;
};

// Shows the printout in the preview, modally, over the main window; printRequested tells
// whether the user pressed print. The main window ends where the preview was.
void ShowPrintPreview(pl::TPrinter& printer, pl::TPrintout& printout, const char* title,
                      bool& printRequested);

void MoveWindowToRect(pl::TWindow& window, const pl::TRect& r, unsigned flags);
