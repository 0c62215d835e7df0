#include "addressbook/stampalabeldlg.h"

#include "addressbook/datilabeldlg.h"
#include "addressbook/disponicampilabeldlg.h"
#include "base/appprinter.h"
#include "base/systemhelpers.h"

#include <algorithm>
#include <cstdint>

StampaLabelDlg::StampaLabelDlg(pl::TWindow* parent, const ColonnaList& columns,
                               const StruStampaEtichette& layout)
    : KelDialogWindow(parent, kTemplateId), m_columns(columns), m_layout(layout) {
    SetHelpId(kHelpId);
}

const pl::TResponseTable<StampaLabelDlg>& StampaLabelDlg::Responses() {
    using Self = StampaLabelDlg;
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(PreviewButton, &Self::CmPreview)
                                  .Command(FieldsButton, &Self::CmFields)
                                  .Command(LayoutButton, &Self::CmLayout)
                                  .Command(PrinterButton, &Self::CmPrinter);
    return table;
}

bool StampaLabelDlg::Find(pl::TEventInfo& ev) {
    return Responses().Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void StampaLabelDlg::SetupWindow() {
    KelDialogWindow::SetupWindow();
    // Every run starts from the first label and one copy, whatever the layout held last.
    for (int id : {FirstColumn, FirstRow, Copies}) SetItemText(id, CStringA("1"));
}

void StampaLabelDlg::MarkWrong(int control) {
    SetItemText(control, CStringA("*") + GetItemText(control));
    PlayMessageBeep(pl::MB_OK);
}

bool StampaLabelDlg::CheckInput() {
    // Each is read whole before anything is taken; a first label below the first still means
    // the first. Copies are refused beyond what the printout can hold.
    long long copies = 0, row = 0, column = 0;
    if (!ReadWholeField(FirstColumnLabel, FirstColumn, INT32_MIN, INT32_MAX, column) ||
        !ReadWholeField(FirstRowLabel, FirstRow, INT32_MIN, INT32_MAX, row) ||
        !ReadWholeField(CopiesLabel, Copies, 1, kMaxLabelCopies, copies))
        return false;
    m_layout.copies = static_cast<i32>(copies);
    m_layout.firstRow = static_cast<i32>(std::max(0LL, row - 1));
    m_layout.firstColumn = static_cast<i32>(std::max(0LL, column - 1));
    if (m_layout.firstRow >= m_layout.labelsDown) {
        MarkWrong(FirstRow);
        return false;
    }
    if (m_layout.firstColumn >= m_layout.labelsAcross) {
        MarkWrong(FirstColumn);
        return false;
    }
    return true;
}

void StampaLabelDlg::CmOk() {
    if (CheckInput()) EndDialog(pl::IDOK);
}

void StampaLabelDlg::CmPreview() {
    if (!CheckInput()) return;
    m_preview = true;
    EndDialog(pl::IDOK);
}

void StampaLabelDlg::CmFields() {
    DisponiCampiLabelDlg dialog(this, m_columns, m_layout);
    if (dialog.Execute() == pl::IDOK) m_layout.fields = dialog.GetLayout().fields;
}

void StampaLabelDlg::CmLayout() {
    // The layout dialog edits a copy of ours, so the first label, the copies and the fields
    // come back as they went.
    DatiLabelDlg dialog(this, m_layout);
    if (dialog.Execute() == pl::IDOK) m_layout = dialog.GetLayout();
}

void StampaLabelDlg::CmPrinter() {
    if (AppPrinterHost* host = GetAppPrinterHost()) host->SetupPrinter(this);
}

void InitLabelDialogResponseTables() {
    StampaLabelDlg::Responses();
    DatiLabelDlg::Responses();
    DisponiCampiLabelDlg::Responses();
}
