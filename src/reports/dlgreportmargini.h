// The margins of the enhanced balance sheet, edited in centimetres and kept in tenths of a
// millimetre. An empty field removes the margin; a text that is no length is refused at it.
#pragma once
#include "base/contcampo.h"
#include "base/keldialogwindow.h"

class Dlg_ReportMargini : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 9006;
    static constexpr int kHelpId = 2261;
    enum : int { kTop = 20, kLeft = 21, kRight = 23, kBottom = 24, kHeader = 25, kFooter = 26 };

    explicit Dlg_ReportMargini(pl::TWindow* parent);

    // Tags 1 top, 2 bottom, 3 left, 4 right, 7 header, 8 footer; set before the run.
    ContCampo& Margins() { return m_margins; }

protected:
    bool Find(pl::TEventInfo& ev) override;
    void SetupWindow() override;
    void CmOk() override;

private:
    ContCampo m_margins;
};
