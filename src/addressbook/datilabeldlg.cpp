#include "addressbook/datilabeldlg.h"

#include <algorithm>
#include <cstdint>

namespace {

using S = StruStampaEtichette;
using D = DatiLabelDlg;

struct Margin {
    int control;
    long double S::*member;
};
constexpr Margin kMargins[] = {
    {D::PageLeft, &S::pageLeftMargin},   {D::PageRight, &S::pageRightMargin},
    {D::PageTop, &S::pageTopMargin},     {D::PageBottom, &S::pageBottomMargin},
    {D::LabelLeft, &S::labelLeftMargin}, {D::LabelRight, &S::labelRightMargin},
    {D::LabelTop, &S::labelTopMargin},   {D::LabelBottom, &S::labelBottomMargin},
};

struct Count {
    int control;
    i32 S::*member;
};
constexpr Count kCounts[] = {{D::Across, &S::labelsAcross}, {D::Down, &S::labelsDown}};

struct Option {
    int control;
    u8 S::*member;
};
constexpr Option kOptions[] = {
    {D::CentreHorizontally, &S::centreHorizontally}, {D::CentreVertically, &S::centreVertically},
    {D::SizeAutomatic, &S::automaticSize},           {D::Size12, &S::size12},
    {D::Size10, &S::size10},                         {D::Landscape, &S::landscape},
};

constexpr int kSizeButtons[] = {D::SizeAutomatic, D::Size10, D::Size12};

}  // namespace

DatiLabelDlg::DatiLabelDlg(pl::TWindow* parent, const StruStampaEtichette& layout)
    : KelDialogWindow(parent, kTemplateId), m_layout(layout) {
    SetHelpId(kHelpId);
}

const pl::TResponseTable<DatiLabelDlg>& DatiLabelDlg::Responses() {
    static const auto table = pl::TResponseTable<DatiLabelDlg>()
                                  .Command(Size10, &DatiLabelDlg::CmSize10)
                                  .Command(Size12, &DatiLabelDlg::CmSize12)
                                  .Command(SizeAutomatic, &DatiLabelDlg::CmSizeAutomatic);
    return table;
}

bool DatiLabelDlg::Find(pl::TEventInfo& ev) {
    return Responses().Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DatiLabelDlg::SetupWindow() {
    KelDialogWindow::SetupWindow();
    for (const Margin& m : kMargins) {
        CStringA text;
        text.SetCentimetres(static_cast<int>(m_layout.*m.member));
        SetItemText(m.control, text);
    }
    for (const Count& c : kCounts) {
        CStringA text;
        text.SetInt(m_layout.*c.member, true);
        SetItemText(c.control, text);
    }
    for (const Option& o : kOptions) CheckButton(o.control, m_layout.*o.member != 0);
}

void DatiLabelDlg::ChooseSize(int control) {
    for (int id : kSizeButtons) CheckButton(id, id == control);
}

void DatiLabelDlg::CmOk() {
    // Typed in centimetres, kept in whole tenths of a millimetre; no other check is made.
    for (const Margin& m : kMargins) {
        const i64 v = GetItemText(m.control).ToHundredths();
        m_layout.*m.member = static_cast<long double>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
    }
    for (const Count& c : kCounts) m_layout.*c.member = std::max(1, GetItemText(c.control).ToInt());
    for (const Option& o : kOptions) m_layout.*o.member = IsButtonChecked(o.control) ? 1 : 0;
    EndDialog(pl::IDOK);
}
