/*
 * Shows one match with its replacement and ends with a code for the button pressed. The three
 * action buttons share Close, which keeps the window position and the edited text for the caller
 * and the next run.
 */
#include "tables/dlgreplacesingle.h"

namespace {

constexpr int kMaxText = 512;  // at most 511 characters are read

}  // namespace

DlgReplaceSingle::DlgReplaceSingle(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
    SetHelpId(kHelpId);
}

bool DlgReplaceSingle::Find(pl::TEventInfo& ev) {
    using Self = DlgReplaceSingle;
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(kFindButton, &Self::CmFind)
                                  .Command(kReplaceButton, &Self::CmReplace)
                                  .Command(kReplaceAllButton, &Self::CmReplaceAll);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgReplaceSingle::SetupWindow() {
    KelDialogWindow::SetupWindow();
    SetItemText(kCellTextId, m_cellText);
    SetItemText(kReplaceTextId, m_replaceText);
    if (!m_lastRect.IsEmpty()) MoveWindow(m_lastRect);
}

void DlgReplaceSingle::Close(int result) {
    // Both are read before EndDialog, while the window still stands. Cancel does not come through
    // here and leaves them as they were.
    m_lastRect = GetWindowRect();
    m_replaceText = GetItemText(kReplaceTextId, kMaxText);
    EndDialog(result);
}
