#include "tables/dlgdeftabstampa.h"

#include "base/appprinter.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "platform/printer.h"
#include "tables/stileriga.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <memory>

namespace {

// The include flags in the order of their check boxes.
struct Flag {
    int control;
    u8 DefStruTabStampa::*member;
};
constexpr Flag kFlags[] = {
    {DlgDefTabStampa::FileHeader, &DefStruTabStampa::includeFileHeader},
    {DlgDefTabStampa::TableHeader, &DefStruTabStampa::includeTableHeader},
    {DlgDefTabStampa::Autotext, &DefStruTabStampa::includeAutotext},
    {DlgDefTabStampa::ColumnHeaders, &DefStruTabStampa::includeColumnHeaders},
    {DlgDefTabStampa::PageNumbers, &DefStruTabStampa::includePageNumbers},
    {DlgDefTabStampa::PrintTime, &DefStruTabStampa::includePrintTime},
    {DlgDefTabStampa::PrintDate, &DefStruTabStampa::includePrintDate},
    {DlgDefTabStampa::RowNumbers, &DefStruTabStampa::includeRowNumbers},
    {DlgDefTabStampa::Grid, &DefStruTabStampa::includeGrid},
    {DlgDefTabStampa::Landscape, &DefStruTabStampa::landscape},
};

struct Margin {
    int control;
    int label;
    i32 DefStruTabStampa::*member;
};
constexpr Margin kMargins[] = {
    {DlgDefTabStampa::MarginLeft, DlgDefTabStampa::LabelLeft, &DefStruTabStampa::marginLeft},
    {DlgDefTabStampa::MarginRight, DlgDefTabStampa::LabelRight, &DefStruTabStampa::marginRight},
    {DlgDefTabStampa::MarginTop, DlgDefTabStampa::LabelTop, &DefStruTabStampa::marginTop},
    {DlgDefTabStampa::MarginBottom, DlgDefTabStampa::LabelBottom, &DefStruTabStampa::marginBottom},
};

constexpr u32 kNoRoomForRow = 3382;  // "No room left on the page for a row"

// The sheet of the printer in use, turned as the dialog says; A4 without a printer.
pl::PrinterSettings Sheet(bool landscape) {
    pl::PrinterSettings sheet;
    if (AppPrinterHost* host = GetAppPrinterHost())
        if (const pl::TPrinter* printer = host->GetPrinter()) sheet = printer->GetSettings();
    sheet.orientation = landscape ? pl::DMORIENT_LANDSCAPE : pl::DMORIENT_PORTRAIT;
    return sheet;
}

// A line of the table's normal print style at the zoom, in tenths of a millimetre, as the
// printer (else the screen) measures it; 0 with neither.
long LineTenthsMm(const pl::PrinterSettings& sheet, int zoom) {
    std::unique_ptr<pl::TDC> dc = pl::CreatePrinterDC(sheet);
    if (!dc) dc = pl::CreateScreenDC();
    const int dpi = dc ? dc->GetDeviceCaps(pl::LOGPIXELSY) : 0;
    if (dpi <= 0) return 0;
    const ImpostazioniBase* settings = GetSettings();
    const StileRiga normal(*dc, 0, settings != nullptr ? settings->FontName : CStringA(), zoom);
    return (static_cast<long>(normal.GetLineHeight()) * 254 + dpi - 1) / dpi;
}

// Where the printer cannot print, at the sheet's edges, in tenths of a millimetre.
pl::TSize UnprintableTenthsMm(const pl::PrinterSettings& sheet) {
    const long dpi = sheet.resolution > 0 ? sheet.resolution : 600;
    return {static_cast<int>(sheet.offsetX * 254L / dpi), static_cast<int>(sheet.offsetY * 254L / dpi)};
}

}  // namespace

DlgDefTabStampa::DlgDefTabStampa(pl::TWindow* parent, const DefStruTabStampa& setup)
    : KelDialogWindow(parent, kTemplateId), m_setup(setup) {
    SetHelpId(kHelpId);
}

void DlgDefTabStampa::SetupWindow() {
    KelDialogWindow::SetupWindow();
    // The header texts are edited elsewhere; hidden here, they pass through unchanged.
    ShowItem(Header1, false);
    ShowItem(Header2, false);
    SetItemText(Header1, m_setup.header1);
    SetItemText(Header2, m_setup.header2);
    for (const Margin& m : kMargins) {
        SetItemText(m.control, CentimetresShown(m_setup.*m.member));
    }
    CStringA zoom;
    zoom.SetInt(std::abs(m_setup.zoom), false);
    SetItemText(Zoom, zoom);
    CheckButton(ReduceToWidth, m_setup.zoom < 0);
    for (const Flag& f : kFlags) CheckButton(f.control, m_setup.*f.member != 0);
}

void DlgDefTabStampa::CmOk() {
    DefStruTabStampa edited = m_setup;
    edited.header1 = GetItemText(Header1);
    edited.header2 = GetItemText(Header2);
    // The margins are typed in centimetres and kept in tenths of a millimetre.
    for (const Margin& m : kMargins) {
        if (!ReadCentimetresField(m.label, m.control, edited.*m.member)) return;
    }
    // An empty zoom is the least, as the print dialog takes it.
    long long zoom = kMinZoom;
    if (GetItemText(Zoom).View().find_first_not_of(' ') != std::string_view::npos &&
        !ReadWholeField(LabelZoom, Zoom, kMinZoom, kMaxZoom, zoom))
        return;
    edited.zoom = static_cast<i32>(IsButtonChecked(ReduceToWidth) ? -zoom : zoom);
    for (const Flag& f : kFlags) edited.*f.member = IsButtonChecked(f.control) ? 1 : 0;
    if (!LeavesRoomForARow(edited)) return;
    m_setup = edited;
    EndDialog(pl::IDOK);
}

// Margins that leave no row on the page would print pages of headers and empty frames, the
// rows cut away: refused, naming the two margins that take the room.
bool DlgDefTabStampa::LeavesRoomForARow(const DefStruTabStampa& setup) {
    const pl::PrinterSettings sheet = Sheet(setup.landscape != 0);
    const pl::TSize page = sheet.PageTenthsMm();
    const pl::TSize edge = UnprintableTenthsMm(sheet);
    const long line = LineTenthsMm(sheet, std::abs(setup.zoom));
    auto taken = [](i32 margin, int unprintable) { return std::max<long>(margin, unprintable); };
    const long width = page.cx - taken(setup.marginLeft, edge.cx) - taken(setup.marginRight, edge.cx);
    const long height = page.cy - taken(setup.marginTop, edge.cy) - taken(setup.marginBottom, edge.cy);
    struct Side {
        bool fits;
        int first, second;  // the margins' labels
        i32 firstMargin, secondMargin;
        int firstControl, secondControl;
    };
    const Side sides[] = {
        {width > 0, LabelLeft, LabelRight, setup.marginLeft, setup.marginRight, MarginLeft, MarginRight},
        {height >= (setup.PageHeaderLines() + 1) * line && height > 0, LabelTop, LabelBottom,
         setup.marginTop, setup.marginBottom, MarginTop, MarginBottom},
    };
    for (const Side& s : sides) {
        if (s.fits) continue;
        // The focus goes to the larger of the two, the likelier slip.
        const int control = s.firstMargin > s.secondMargin ? s.firstControl : s.secondControl;
        RefuseField(LabelText(s.first) + CStringA(" + ") + LabelText(s.second), control,
                    LoadResString(kNoRoomForRow));
        return false;
    }
    return true;
}
