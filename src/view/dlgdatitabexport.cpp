/*
 * Passes one set of choices between the caller and the controls for both directions of a text
 * transfer. SetupWindow fills the controls from m_values, and CmOk has ReadControls store them
 * back before the dialog ends, so Values() gives the starting choices until OK. Export mode has to
 * be set before the window is set up, because SetupWindow reads the flag once to choose the
 * visible boxes, the caption and the help page.
 */
#include "view/dlgdatitabexport.h"

#include "base/loadresstring.h"
#include "documents/tipofileexport.h"
#include "platform/uihost.h"

namespace {
constexpr int kCaptionExport = 3610;
constexpr int kFilter = 3324;
constexpr int kDefaultExtension = 3325;
}  // namespace

DefStrutDatiExport DefStrutDatiExport::InitFromDialog(const DlgDatiTabExport& dialog) { return dialog.Values(); }

DlgDatiTabExport::DlgDatiTabExport(pl::TWindow* parent, const DefStrutDatiExport& values)
    : KelDialogWindow(parent, kTemplateId), m_values(values) {
    SetHelpId(kHelpImport);
}

bool DlgDatiTabExport::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<DlgDatiTabExport>().Command(kBrowse, &DlgDatiTabExport::CmBrowse);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgDatiTabExport::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (pl::TControl* list = GetControl(kFormat)) {
        list->ClearList();
        // Types count from 1 and list positions from 0, so adding them in order puts type 3 at
        // index 2.
        for (int type = 1; type <= TipoFileExport::kTypeCount; ++type)
            AddListString(list, TipoFileExport::GetTypeName(type));
        // Format 3 selects index 2; format 0, none chosen, falls on the first entry.
        list->SetSelIndex(m_values.format > 0 ? m_values.format - 1 : 0);
    }
    SetItemText(kFileName, m_values.fileName);
    CheckButton(kCharset, m_values.charset == 1);
    CheckButton(kSelectedRows, m_values.selectedRowsOnly != 0);
    CheckButton(kHeader, m_values.withHeader != 0);
    ShowItem(kSelectedRows, m_exportMode);
    ShowItem(kHeader, m_exportMode);
    if (m_exportMode) {
        SetCaption(std::string(LoadResString(kCaptionExport).View()));
        SetHelpId(kHelpExport);
    }
}

void DlgDatiTabExport::ReadControls() {
    m_values.fileName = GetControlText(GetControl(kFileName));
    const pl::TControl* list = GetControl(kFormat);
    // The reverse of the step in SetupWindow: index 2 is stored as format 3. Without the list
    // control the format becomes 0.
    m_values.format = list != nullptr ? list->GetSelIndex() + 1 : 0;
    m_values.charset = IsButtonChecked(kCharset) ? 1 : 0;
    m_values.selectedRowsOnly = IsButtonChecked(kSelectedRows) ? 1 : 0;
    m_values.withHeader = IsButtonChecked(kHeader) ? 1 : 0;
}

void DlgDatiTabExport::CmOk() {
    ReadControls();
    EndDialog(pl::IDOK);
}

// Saving asks no must-exist: it would refuse a new name; the overwrite question comes later.
void DlgDatiTabExport::CmBrowse() {
    pl::FileDialogData data;
    data.save = m_exportMode;
    data.flags = m_exportMode ? pl::OFN_HIDEREADONLY : pl::OFN_FILEMUSTEXIST;
    if (m_exportMode) data.fileName = std::string(GetControlText(GetControl(kFileName)).View());
    data.filter = std::string(LoadResString(kFilter).View());
    data.defaultExt = std::string(LoadResString(kDefaultExtension).View());
    // The file dialog wants the bare extension, so a leading pattern is cut: "*.txt" becomes
    // "txt". Searching backwards from position 0 tests only the start of the text.
    if (data.defaultExt.rfind("*.", 0) == 0) data.defaultExt.erase(0, 2);
    if (pl::ChooseFile(this, data) != pl::IDOK) return;
    SetItemText(kFileName, CStringA(data.fileName));
}
