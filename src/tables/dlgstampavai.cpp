#include "tables/dlgstampavai.h"

#include "base/appprinter.h"
#include "base/impostazionibase.h"
#include "tables/keldataview.h"

#include <algorithm>
#include <cstdlib>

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
    CheckButton(kReduceToWidthId, m_zoom < 0);
    CStringA zoom;
    zoom.SetInt(std::abs(m_zoom), false);
    SetItemText(kZoomId, zoom);
    ShowPrinter();
}

void DlgStampaVai::ShowPrinter() { SetItemText(kPrinterTextId, PrinterText()); }

void DlgStampaVai::ReadControls() {
    m_selectedRowsOnly = IsButtonChecked(kSelectedRowsId);
    m_allBlackWhite = IsButtonChecked(kAllBlackWhiteId);
    m_firstPage = std::max(GetItemText(kFromPageId).ToInt(), 1);
    m_lastPage = GetItemText(kToPageId).ToInt();
    if (m_lastPage == 0) m_lastPage = kLastPageUnbounded;
    m_zoom = std::clamp(GetItemText(kZoomId).ToInt(), kMinZoom, kMaxZoom);
    if (IsButtonChecked(kReduceToWidthId)) m_zoom = -m_zoom;
    if (ImpostazioniBase* settings = GetSettings()) settings->PrintAllBW = m_allBlackWhite;
}

void DlgStampaVai::CmOk() {
    ReadControls();
    EndDialog(pl::IDOK);
}

void DlgStampaVai::CmPreview() {
    m_preview = true;
    ReadControls();
    EndDialog(pl::IDOK);
}

void DlgStampaVai::CmPageSetup() {
    if (m_view != nullptr) m_view->PageSetup();
}

void DlgStampaVai::CmPrinterSetup() {
    if (AppPrinterHost* host = GetAppPrinterHost()) host->SetupPrinter(this);
    ShowPrinter();
}
