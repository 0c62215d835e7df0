// How one column is shown: headers, description, format, width, style, alignment, wrapping,
// protection and visibility. The dialog edits its own copy, which the caller takes back after OK.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/tipocolonna.h"

class DlgColDatiVis : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4038;
    static constexpr int kHelpId = 2220;
    static constexpr int kNameId = 11;
    static constexpr int kXmlNameId = 12;
    static constexpr int kHeaderId = 13;
    static constexpr int kHeader2Id = 14;
    static constexpr int kDescriptionId = 15;
    static constexpr int kFormatId = 17;
    static constexpr int kWidthId = 19;
    static constexpr int kWidthLabelId = 106;
    static constexpr int kAlignmentId = 21;
    static constexpr int kMultiLineId = 22;
    static constexpr int kProtectedId = 23;
    static constexpr int kVisibleId = 24;
    static constexpr int kStyleId = 25;

    DlgColDatiVis(pl::TWindow* parent, const TipoColonna& column);
    const TipoColonna& GetColumn() const { return m_column; }

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void FillStyles();

    TipoColonna m_column;
    std::vector<int> m_styles;  // the style number of each entry of the style combo
};
