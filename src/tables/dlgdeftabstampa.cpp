#include "tables/dlgdeftabstampa.h"

#include <algorithm>
#include <cstdlib>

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
    i32 DefStruTabStampa::*member;
};
constexpr Margin kMargins[] = {
    {DlgDefTabStampa::MarginLeft, &DefStruTabStampa::marginLeft},
    {DlgDefTabStampa::MarginRight, &DefStruTabStampa::marginRight},
    {DlgDefTabStampa::MarginTop, &DefStruTabStampa::marginTop},
    {DlgDefTabStampa::MarginBottom, &DefStruTabStampa::marginBottom},
};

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
        CStringA text;
        text.SetCentimetres(m_setup.*m.member);
        SetItemText(m.control, text);
    }
    CStringA zoom;
    zoom.SetInt(std::abs(m_setup.zoom), false);
    SetItemText(Zoom, zoom);
    CheckButton(ReduceToWidth, m_setup.zoom < 0);
    for (const Flag& f : kFlags) CheckButton(f.control, m_setup.*f.member != 0);
}

void DlgDefTabStampa::CmOk() {
    m_setup.header1 = GetItemText(Header1);
    m_setup.header2 = GetItemText(Header2);
    // The margins are typed in centimetres and kept in tenths of a millimetre; a text that
    // does not start with a number is 0.
    for (const Margin& m : kMargins) {
        const i64 v = GetItemText(m.control).ToHundredths();
        m_setup.*m.member = static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
    }
    int zoom = std::clamp(GetItemText(Zoom).ToInt(), kMinZoom, kMaxZoom);
    if (IsButtonChecked(ReduceToWidth)) zoom = -zoom;
    m_setup.zoom = zoom;
    for (const Flag& f : kFlags) m_setup.*f.member = IsButtonChecked(f.control) ? 1 : 0;
    EndDialog(pl::IDOK);
}
