// One page of a printout shown on screen: the page is drawn on a printer's recording context
// (so it is laid out with the printer's metrics) and played, scaled, into the window. A page the
// printout does not have shows white.
#pragma once
#include "platform/displaylist.h"
#include "platform/printer.h"
#include "platform/window.h"

namespace pl {

class TPreviewPage : public TWindow {
public:
    TPreviewPage(TWindow* parent, TPrintout& printout, const PrinterSettings& printer, int page);

    int GetPageNumber() const { return m_page; }
    void SetPageNumber(int page);
    // The page as drawn last; empty when the printout lacks it.
    const DisplayList& GetPage();
    bool HasPage();

protected:
    void Paint(TDC& dc, bool erase, TRect& rect) override;

private:
    void Render();

    TPrintout& m_printout;
    PrinterSettings m_printer;
    int m_page;
    bool m_rendered = false;
    bool m_has = false;
    DisplayList m_list;
};

}  // namespace pl
