/*
 * Edits a private copy of the balance sheet options and reports which button ended the dialog. Two
 * tables pair control numbers with option members; TransferToControls and ReadControls walk them
 * in opposite directions, so a plain text or check option needs only a table line. Margins and
 * texts are not in the tables: their own dialogs write them straight into m_options. Print,
 * Preview and Apply all pass through Close, after which the caller reads GetPressed and
 * GetOptions. SetMultiCurrency has to be called before the window is set up, because
 * TransferToControls uses it.
 */
#include "reports/dlgreportbilancio.h"

#include "base/appprinter.h"
#include "platform/dialog.h"
#include "reports/dlgreportmargini.h"
#include "reports/dlgreporttesti.h"

#include <string>

namespace {

using D = Dlg_ReportBilancio;
using O = ReportBilancioOpzioni;

struct TextControl {
    int id;
    CStringA O::*member;
};
struct CheckControl {
    int id;
    bool O::*member;
};
constexpr TextControl kTextControls[] = {
    {D::kRow1, &O::row1},
    {D::kRow2, &O::row2},
    {D::kRow3, &O::row3},
    {D::kRow4, &O::row4},
    {D::kBalanceColumn, &O::balanceColumn},
    {D::kPreviousColumn, &O::previousColumn},
};
constexpr CheckControl kCheckControls[] = {
    {D::kAssets, &O::assets},
    {D::kLiabilities, &O::liabilities},
    {D::kExpenses, &O::expenses},
    {D::kRevenues, &O::revenues},
    {D::kOffBalanceAssets, &O::offBalanceAssets},
    {D::kOffBalanceLiabilities, &O::offBalanceLiabilities},
    {D::kAccountNumber, &O::accountNumber},
    {D::kZeroBalance, &O::zeroBalance},
    {D::kWithTransactions, &O::withTransactions},
    {D::kPreviousYear, &O::previousYear},
    {D::kPercentages, &O::percentages},
    {D::kForeignCurrency, &O::foreignCurrency},
    {D::kFirstPage, &O::firstPage},
    {D::kTwoPerPage, &O::twoPerPage},
};
constexpr std::size_t kMaxCaption = 255;

}  // namespace

Dlg_ReportBilancio::Dlg_ReportBilancio(pl::TWindow* parent, const ReportBilancioOpzioni& options)
    : KelDialogWindow(parent, kTemplateId), m_options(options) {
    SetHelpId(kHelpId);
}

bool Dlg_ReportBilancio::Find(pl::TEventInfo& ev) {
    // The lambda runs once, at the first event, because the check boxes are added to the table in
    // a loop.
    static const auto table = [] {
        pl::TResponseTable<Dlg_ReportBilancio> t;
        t.Command(kMargins, &D::CmMargins)
            .Command(kTexts, &D::CmTexts)
            .Command(kPreview, &D::CmPreview)
            .Command(kApply, &D::CmApply)
            .Command(kPrinter, &D::CmPrinter);
        for (int id :
             {kAssets, kLiabilities, kExpenses, kRevenues, kAccountNumber, kZeroBalance,
              kWithTransactions, kPreviousYear, kPercentages, kForeignCurrency, kFirstPage})
            t.Notify(id, pl::BN_CLICKED, &D::CmCheckBox);
        return t;
    }();
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void Dlg_ReportBilancio::SetupWindow() {
    KelDialogWindow::SetupWindow();
    // The template's caption is kept apart as the base for each later one. A caption of 300
    // characters is cut to its first 255.
    std::string caption = GetCaption();
    if (caption.size() > kMaxCaption) caption.resize(kMaxCaption);
    m_caption = CStringA(caption.c_str());
    ShowPrinterInCaption();
    TransferToControls();
}

void Dlg_ReportBilancio::ShowPrinterInCaption() {
    CStringA device, port;
    if (AppPrinterHost* printer = GetAppPrinterHost()) {
        device = printer->PrinterDeviceName();
        port = printer->PrinterOutputName();
    }
    // Built from m_caption each time, not from the caption on show, so choosing a printer twice
    // does not add a second bracket. "Balance" with device "Laser" on port "LPT1:" becomes
    // "Balance [Laser LPT1:]"; without a printer host it becomes "Balance []".
    CStringA caption = m_caption;
    caption += CStringA(" [");
    if (device.HasText()) {
        caption += device;
        caption += CStringA(" ");
    }
    caption += port;
    caption += CStringA("]");
    SetCaption(caption.View());
}

void Dlg_ReportBilancio::TransferToControls() {
    for (const TextControl& t : kTextControls) SetItemText(t.id, m_options.*t.member);
    for (const CheckControl& c : kCheckControls) CheckButton(c.id, m_options.*c.member);
    // Without currencies the box cannot be changed; its mark stays as the options have it.
    EnableDlgItem(kForeignCurrency, m_multiCurrency != 0);
}

// The foreign currency box is read even when it is disabled; since the user could not change it,
// the option comes back as it was.
void Dlg_ReportBilancio::ReadControls() {
    for (const TextControl& t : kTextControls) m_options.*t.member = GetItemText(t.id);
    for (const CheckControl& c : kCheckControls) m_options.*c.member = IsButtonChecked(c.id);
}

// The controls are read before the base class ends the dialog, while they can still be asked. The
// call names KelDialogWindow because a plain CmOk() would come back here through CmPrint without
// end. If the dialog ends without Close, m_pressed stays 0.
void Dlg_ReportBilancio::Close(int pressed) {
    m_pressed = pressed;
    ReadControls();
    KelDialogWindow::CmOk();
}

void Dlg_ReportBilancio::CmOk() { CmPrint(); }
void Dlg_ReportBilancio::CmPrint() { Close(kPrint); }
void Dlg_ReportBilancio::CmPreview() { Close(kPreview); }
void Dlg_ReportBilancio::CmApply() { Close(kApply); }

void Dlg_ReportBilancio::CmMargins() {
    Dlg_ReportMargini dialog(this);
    // The margins go in before Execute, since that dialog fills its fields from them as it opens.
    // ReadControls does not touch them, so they last until the caller takes the options.
    dialog.Margins() = m_options.margins;
    if (dialog.Execute() == pl::IDOK) m_options.margins = dialog.Margins();
}

void Dlg_ReportBilancio::CmTexts() {
    // The default texts are only handed over for display and resetting; just the edited texts come
    // back.
    Dlg_ReportTesti dialog(this, m_options.defaultTexts, m_options.texts);
    if (dialog.Execute() == pl::IDOK) m_options.texts = dialog.GetTexts();
}

void Dlg_ReportBilancio::CmPrinter() {
    if (AppPrinterHost* printer = GetAppPrinterHost()) printer->SetupPrinter(this);
    // Shown again whatever happened in the printer setup, which gives no answer here.
    ShowPrinterInCaption();
}
