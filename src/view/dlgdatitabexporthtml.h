// The HTML export dialog of a table: file name, whether to open the file at once, the three
// headings, border, column titles and, when whole rows are selected, only those rows.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/convertabellatohtml.h"

class DlgDatiTabExportHtml : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4028;
    static constexpr int kHelpId = 2224;
    enum : int {
        kFileName = 11,
        kHeading1 = 12,
        kHeading2 = 13,
        kHeading3 = 14,
        kSelectedRows = 17,
        kBrowse = 18,
        kColumnTitles = 19,
        kBorder = 20,
        kOpenAfter = 21,
    };

    explicit DlgDatiTabExportHtml(pl::TWindow* parent);

    ConvertTabellaToHtml_Parametri options;
    u8 selectedRowsOnly = 0;  // also whether its check box is shown

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    void CmBrowse();
};
