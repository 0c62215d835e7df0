/*
 * Shows the public fields options and selectedRowsOnly in the dialog's controls and writes the
 * controls back to them on OK. The caller therefore sets the fields before the dialog runs and
 * reads them afterwards; browsing changes only the file name control, which reaches options with
 * OK.
 */
#include "view/dlgdatitabexporthtml.h"

#include "base/loadresstring.h"
#include "platform/uihost.h"

namespace {
constexpr int kFilter = 3326;
constexpr int kDefaultExtension = 3327;
}  // namespace

DlgDatiTabExportHtml::DlgDatiTabExportHtml(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
    SetHelpId(kHelpId);
}

bool DlgDatiTabExportHtml::Find(pl::TEventInfo& ev) {
    static const auto table =
        pl::TResponseTable<DlgDatiTabExportHtml>().Command(kBrowse, &DlgDatiTabExportHtml::CmBrowse);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgDatiTabExportHtml::SetupWindow() {
    KelDialogWindow::SetupWindow();
    CheckButton(kSelectedRows, selectedRowsOnly != 0);
    CheckButton(kOpenAfter, options.openAfterExport != 0);
    CheckButton(kColumnTitles, options.withColumnTitles != 0);
    CheckButton(kBorder, options.withBorder != 0);
    SetItemText(kFileName, options.fileName);
    SetItemText(kHeading1, options.heading1);
    SetItemText(kHeading2, options.heading2);
    SetItemText(kHeading3, options.heading3);
    // The flag has a double role: nonzero on entry shows the box already checked, zero hides it
    // unchecked, so that OK reads zero back.
    if (selectedRowsOnly == 0) ShowItem(kSelectedRows, false);
}

void DlgDatiTabExportHtml::CmOk() {
    options.fileName = GetControlText(GetControl(kFileName));
    options.heading1 = GetControlText(GetControl(kHeading1));
    options.heading2 = GetControlText(GetControl(kHeading2));
    options.heading3 = GetControlText(GetControl(kHeading3));
    options.openAfterExport = IsButtonChecked(kOpenAfter) ? 1 : 0;
    options.withColumnTitles = IsButtonChecked(kColumnTitles) ? 1 : 0;
    options.withBorder = IsButtonChecked(kBorder) ? 1 : 0;
    // After OK the flag holds the user's choice and no longer tells whether the box was offered:
    // entering with 1 and clearing the box gives 0.
    selectedRowsOnly = IsButtonChecked(kSelectedRows) ? 1 : 0;
    EndDialog(pl::IDOK);
}

void DlgDatiTabExportHtml::CmBrowse() { BrowseSaveFile(kFileName, kFilter, kDefaultExtension); }
