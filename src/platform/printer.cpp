#include "platform/printer.h"

#include "platform/core.h"
#include "platform/uihost.h"

namespace pl {

TSize PrinterSettings::PaperTenthsMm() const {
    switch (paperSize) {
    case DMPAPER_LETTER: return {2159, 2794};
    case DMPAPER_LEGAL: return {2159, 3556};
    case DMPAPER_A3: return {2970, 4200};
    case DMPAPER_A5: return {1480, 2100};
    default: return {2100, 2970};
    }
}

TSize PrinterSettings::PageTenthsMm() const {
    const TSize p = PaperTenthsMm();
    return orientation == DMORIENT_LANDSCAPE ? TSize(p.cy, p.cx) : p;
}

TSize PrinterSettings::PagePixels() const {
    const TSize p = PageTenthsMm();
    return {MulDiv(p.cx, resolution, 254), MulDiv(p.cy, resolution, 254)};
}

bool TPrinter::Setup(TWindow* parent) {
    PrinterSettings copy = m_settings;
    UiHost* ui = GetUiHost();
    if (ui == nullptr || ui->PrintSetup(parent, copy) != IDOK) return false;
    m_settings = copy;
    return true;
}

}  // namespace pl
