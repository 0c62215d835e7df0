// The choices of the enhanced balance sheet: header lines, column titles, sections and
// contents, with the margins and texts dialogs and the printer. It edits a copy of the options;
// Print, Preview and Apply all end it with OK and say which was pressed.
#pragma once
#include "base/cstringa.h"
#include "base/keldialogwindow.h"
#include "reports/reportbilancioopzioni.h"

class Dlg_ReportBilancio : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9004;
    static constexpr int kHelpId = 2260;
    enum : int {
        kRow1 = 20,
        kRow2 = 21,
        kRow3 = 23,
        kRow4 = 24,
        kBalanceColumn = 25,
        kPreviousColumn = 26,
        kMargins = 27,
        kTexts = 28,
        kPreview = 29,
        kApply = 30,
        kPrinter = 31,
        kPrint = 1,
        kAssets = 40,
        kLiabilities = 42,
        kExpenses = 43,
        kRevenues = 44,
        kOffBalanceAssets = 45,
        kOffBalanceLiabilities = 46,
        kAccountNumber = 50,
        kZeroBalance = 51,
        kWithTransactions = 52,
        kPreviousYear = 53,
        kPercentages = 54,
        kForeignCurrency = 55,
        kFirstPage = 56,
        kTwoPerPage = 57,
    };

    Dlg_ReportBilancio(pl::TWindow* parent, const ReportBilancioOpzioni& options);

    void SetMultiCurrency(bool on) { m_multiCurrency = on ? 1 : 0; }
    int GetPressed() const { return m_pressed; }
    const ReportBilancioOpzioni& GetOptions() const { return m_options; }

    void ShowPrinterInCaption();
    void TransferToControls();
    void ReadControls();

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;  // button 1 is Print

private:
    void CmMargins();
    void CmTexts();
    void CmPreview();
    void CmApply();
    void CmPrint();
    void CmPrinter();
    void CmCheckBox() {}
    void Close(int pressed);

    CStringA m_caption;
    i32 m_pressed = 0;
    u8 m_multiCurrency = 0;
    ReportBilancioOpzioni m_options;
};
