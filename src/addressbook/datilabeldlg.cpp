/*
 * Runs the margin, count and option controls of a label layout from three tables, each pairing a
 * control with a member of StruStampaEtichette. Setup walks the tables to fill the controls from
 * m_layout; OK walks them again, reads the controls into a second copy and assigns that to
 * m_layout at the end. The size buttons are commands that reach ChooseSize through Find, and they
 * change only check marks until OK.
 */
#include "addressbook/datilabeldlg.h"

namespace {

using S = StruStampaEtichette;
using D = DatiLabelDlg;

// Each edit follows its label in the template: the label's id is the edit's place among them.
struct Margin {
    int control, label;
    long double S::*member;
};
// Label ids follow the controls in steps of five: PageLeft 10 has label 101, PageBottom 25 has
// 104. Across 30 and Down 35 come next with 105 and 106, which is why the label margins resume at
// 107.
constexpr Margin kMargins[] = {
    {D::PageLeft, 101, &S::pageLeftMargin},   {D::PageRight, 102, &S::pageRightMargin},
    {D::PageTop, 103, &S::pageTopMargin},     {D::PageBottom, 104, &S::pageBottomMargin},
    {D::LabelLeft, 107, &S::labelLeftMargin}, {D::LabelRight, 108, &S::labelRightMargin},
    {D::LabelTop, 109, &S::labelTopMargin},   {D::LabelBottom, 110, &S::labelBottomMargin},
};

struct Count {
    int control, label;
    i32 S::*member;
};
constexpr Count kCounts[] = {{D::Across, 105, &S::labelsAcross}, {D::Down, 106, &S::labelsDown}};

struct Option {
    int control;
    u8 S::*member;
};
constexpr Option kOptions[] = {
    {D::CentreHorizontally, &S::centreHorizontally}, {D::CentreVertically, &S::centreVertically},
    {D::SizeAutomatic, &S::automaticSize},           {D::Size12, &S::size12},
    {D::Size10, &S::size10},                         {D::Landscape, &S::landscape},
};

// ChooseSize clears only the ids listed here; one left out would stay checked beside the new
// choice.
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
    // Events that the table does not handle go on to the base class.
    return Responses().Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DatiLabelDlg::SetupWindow() {
    KelDialogWindow::SetupWindow();
    for (const Margin& m : kMargins) {
        SetItemText(m.control, CentimetresShown(static_cast<int>(m_layout.*m.member)));
    }
    for (const Count& c : kCounts) {
        CStringA text;
        text.SetInt(m_layout.*c.member, true);
        SetItemText(c.control, text);
    }
    // A nonzero byte counts as checked; OK writes back 1 or 0.
    for (const Option& o : kOptions) CheckButton(o.control, m_layout.*o.member != 0);
}

void DatiLabelDlg::ChooseSize(int control) {
    for (int id : kSizeButtons) CheckButton(id, id == control);
}

void DatiLabelDlg::CmOk() {
    // Typed in centimetres, kept in whole tenths of a millimetre; each read whole, and nothing
    // is taken until all are. A count is refused unless the sheet can hold that many labels.
    StruStampaEtichette edited = m_layout;
    for (const Margin& m : kMargins) {
        i32 tenthsMm = 0;
        // Returning here skips EndDialog, so the dialog stays open for a correction.
        if (!ReadCentimetresField(m.label, m.control, tenthsMm)) return;
        edited.*m.member = tenthsMm;
    }
    for (const Count& c : kCounts) {
        long long count = 0;
        // The range starts at 1, so OK cannot store a count of zero.
        if (!ReadWholeField(c.label, c.control, 1, kMaxLabelsOnASide, count)) return;
        edited.*c.member = static_cast<i32>(count);
    }
    for (const Option& o : kOptions) edited.*o.member = IsButtonChecked(o.control) ? 1 : 0;
    m_layout = edited;
    EndDialog(pl::IDOK);
}
