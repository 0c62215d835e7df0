/*
 * Edits one column's settings in a dialog that works on its own copy of the column. SetupWindow
 * fills the controls from m_column, and CanClose carries them back once the width has been read.
 * m_styles links the two for the style list, giving the style number behind each list position.
 */
#include "tables/dlgcoldativis.h"

#include "base/loadresstring.h"

#include <iterator>
#include <string>
#include <string_view>

namespace {

// Added to a size to form its bold style: 100 becomes 1124.
constexpr int kBold = 1024;
constexpr int kSizes[] = {80, 100, 120, 140};
// Text i names kSizes[i], so both arrays must keep the same length and order.
constexpr u32 kSizeTexts[] = {3620, 3621, 3622, 3623};
constexpr u32 kBoldText = 3624;
constexpr u32 kDefaultStyleText = 3626;
constexpr u32 kAlignmentTexts[] = {3250, 3251, 3252};

}  // namespace

DlgColDatiVis::DlgColDatiVis(pl::TWindow* parent, const TipoColonna& column)
    : KelDialogWindow(parent, kTemplateId), m_column(column) {
    SetHelpId(kHelpId);
}

void DlgColDatiVis::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (pl::TControl* align = GetControl(kAlignmentId)) {
        align->ClearList();
        for (u32 id : kAlignmentTexts) AddListString(align, LoadResString(id));
        // The alignment value is itself the list position, so the order of kAlignmentTexts must
        // follow the alignment codes.
        align->SetSelIndex(m_column.GetAlignment());
    }
    SetItemText(kNameId, m_column.GetName());
    SetItemText(kXmlNameId, m_column.GetXmlName());
    SetItemText(kHeaderId, m_column.GetHeader());
    SetItemText(kHeader2Id, m_column.GetHeader2());
    SetItemText(kDescriptionId, m_column.GetDescription());
    SetItemText(kFormatId, m_column.GetFormat());
    SetItemText(kWidthId, CentimetresShown(m_column.GetDefinedWidth()));
    CheckButton(kProtectedId, m_column.IsProtected());
    if (m_column.IsAlwaysProtected()) EnableDlgItem(kProtectedId, false);
    CheckButton(kVisibleId, m_column.IsVisible());
    CheckButton(kMultiLineId, m_column.IsMultiLine());
    FillStyles();
}

void DlgColDatiVis::FillStyles() {
    m_styles.clear();
    pl::TControl* combo = GetControl(kStyleId);
    if (combo == nullptr) return;
    combo->ClearList();
    AddListString(combo, LoadResString(kDefaultStyleText));
    // Each added string is matched by one number in m_styles: position 0 is style 0, 1 is 80, 2 is
    // 1104, and so on up to 8.
    m_styles.push_back(0);
    const CStringA bold = LoadResString(kBoldText);
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        const CStringA size = LoadResString(kSizeTexts[i]);
        AddListString(combo, size);
        m_styles.push_back(kSizes[i]);
        AddListString(combo, CStringA(std::string(size.View()) + " " + std::string(bold.View())));
        m_styles.push_back(kSizes[i] + kBold);
    }
    // A style that is not in the list leaves -1, no selection, and CanClose then keeps the
    // column's style unchanged.
    int select = -1;
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] == m_column.GetStyle()) select = static_cast<int>(i);
    combo->SetSelIndex(select);
}

bool DlgColDatiVis::CanClose() {
    // Refused before anything is taken, so that the copy stays whole.
    i32 width = 0;
    if (!ReadCentimetresField(kWidthLabelId, kWidthId, width)) return false;
    m_column.SetHeader(GetItemText(kHeaderId));
    m_column.SetHeader2(GetItemText(kHeader2Id));
    m_column.SetName(GetItemText(kNameId), true);  // both names in identifier form
    const CStringA xml = GetItemText(kXmlNameId);
    // Set after SetName so that a typed XML name has the last word; an emptied field leaves the
    // one the column has by then.
    if (xml.HasText()) m_column.SetXmlName(xml);
    m_column.SetDescription(GetItemText(kDescriptionId));
    m_column.SetFormat(GetItemText(kFormatId));
    m_column.SetProtected(IsButtonChecked(kProtectedId));
    if (const pl::TControl* align = GetControl(kAlignmentId)) m_column.SetAlignment(align->GetSelIndex());
    m_column.SetVisible(IsButtonChecked(kVisibleId));
    m_column.SetMultiLine(IsButtonChecked(kMultiLineId));
    m_column.SetDefinedWidth(width);
    if (const pl::TControl* style = GetControl(kStyleId)) {
        const int sel = style->GetSelIndex();
        if (sel >= 0 && sel < static_cast<int>(m_styles.size())) m_column.SetStyle(m_styles[static_cast<size_t>(sel)]);
    }
    return true;
}
