/*
 * Shows the print settings in the controls, and takes them back through one reading that Print and
 * Preview share, which keeps nothing unless the page and zoom fields are accepted. Both ways close
 * with the same OK result, so the caller tells them apart by the preview flag. The zoom travels as
 * one signed number whose sign stands for the reduce-to-width box. The two set-up buttons act
 * while the dialog stays open.
 */
#include "tables/dlgstampavai.h"

#include "base/appprinter.h"
#include "base/impostazionibase.h"
#include "tables/keldataview.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int kNothingCommand = 17;

// The device above the output it goes to; a single blank rather than an empty text.
CStringA PrinterText() {
    AppPrinterHost* host = GetAppPrinterHost();
    if (host == nullptr) return CStringA(" ");
    const CStringA device = host->PrinterDeviceName();
    const CStringA output = host->PrinterOutputName();
    if (device.HasText()) return device + "\n" + output;
    return output.HasText() ? output : CStringA(" ");
}

}  // namespace

DlgStampaVai::DlgStampaVai(pl::TWindow* parent, KelDataView* view)
    : KelDialogWindow(parent, kTemplateId), m_view(view) {
    SetHelpId(kHelpId);
    const ImpostazioniBase* settings = GetSettings();
    m_allBlackWhite = settings != nullptr && settings->PrintAllBW;
}

bool DlgStampaVai::Find(pl::TEventInfo& ev) {
    using Self = DlgStampaVai;
    // Built at the first call and shared by all instances; the handlers are member pointers,
    // applied to the dialog passed to Dispatch.
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(kPreviewButton, &Self::CmPreview)
                                  .Command(kPageSetupButton, &Self::CmPageSetup)
                                  .Command(kPrinterSetupButton, &Self::CmPrinterSetup)
                                  .Command(kReduceToWidthId, &Self::CmNothing)
                                  .Command(kNothingCommand, &Self::CmNothing);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgStampaVai::SetupWindow() {
    KelDialogWindow::SetupWindow();
    CheckButton(kSelectedRowsId, m_selectedRowsOnly);
    CheckButton(kAllBlackWhiteId, m_allBlackWhite);
    // A zoom of -80 shows as 80 with this box checked; ReadControls puts the sign back.
    CheckButton(kReduceToWidthId, m_zoom < 0);
    CStringA zoom;
    zoom.SetInt(std::abs(m_zoom), false);
    SetItemText(kZoomId, zoom);
    ShowPrinter();
}

void DlgStampaVai::ShowPrinter() { SetItemText(kPrinterTextId, PrinterText()); }

bool DlgStampaVai::ReadControls() {
    // Pages and zoom are read whole and refused out of range, before anything is taken; an
    // empty page edit (or 0) is from the first page or to the last, an empty zoom the least.
    long long first = 0, last = 0, zoom = kMinZoom;
    // The chain stops at the first refusal. A zoom of blanks alone skips its check and leaves
    // kMinZoom, 30.
    if (!ReadWholeField(kFromLabelId, kFromPageId, 0, kLastPageUnbounded, first) ||
        !ReadWholeField(kToLabelId, kToPageId, 0, kLastPageUnbounded, last) ||
        (GetItemText(kZoomId).View().find_first_not_of(' ') != std::string_view::npos &&
         !ReadWholeField(kZoomLabelId, kZoomId, kMinZoom, kMaxZoom, zoom)))
        return false;
    m_selectedRowsOnly = IsButtonChecked(kSelectedRowsId);
    m_allBlackWhite = IsButtonChecked(kAllBlackWhiteId);
    m_firstPage = std::max(static_cast<int>(first), 1);
    m_lastPage = last == 0 ? kLastPageUnbounded : static_cast<int>(last);
    m_zoom = static_cast<int>(IsButtonChecked(kReduceToWidthId) ? -zoom : zoom);
    // Stored as soon as the reading succeeds, so a preview changes the setting too.
    if (ImpostazioniBase* settings = GetSettings()) settings->PrintAllBW = m_allBlackWhite;
    return true;
}

void DlgStampaVai::CmOk() {
    if (ReadControls()) EndDialog(pl::IDOK);
}

void DlgStampaVai::CmPreview() {
    if (!ReadControls()) return;
    // Set only after the fields are accepted: a refused preview leaves the flag as it was.
    m_preview = true;
    EndDialog(pl::IDOK);
}

void DlgStampaVai::CmPageSetup() {
    if (m_view != nullptr) m_view->PageSetup();
}

void DlgStampaVai::CmPrinterSetup() {
    if (AppPrinterHost* host = GetAppPrinterHost()) host->SetupPrinter(this);
    // Read again, as the set-up may have changed the device or its output.
    ShowPrinter();
}
