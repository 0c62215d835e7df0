// The grid's Print dialog: which pages, at what zoom, only the selected rows or not, in black
// and white or not, printed or previewed; the view's page set-up and the printer's set-up
// are reached from it.
#pragma once
#include "base/keldialogwindow.h"

class KelDataView;

class DlgStampaVai : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4043;
    static constexpr int kHelpId = 2212;
    static constexpr int kFromPageId = 11;
    static constexpr int kToPageId = 13;
    static constexpr int kSelectedRowsId = 14;
    static constexpr int kPrinterSetupButton = 16;
    static constexpr int kZoomId = 18;
    static constexpr int kFromLabelId = 101;
    static constexpr int kToLabelId = 102;
    static constexpr int kZoomLabelId = 103;
    static constexpr int kPreviewButton = 19;
    static constexpr int kPageSetupButton = 20;
    static constexpr int kAllBlackWhiteId = 21;
    static constexpr int kPrinterTextId = 22;
    static constexpr int kReduceToWidthId = 23;
    static constexpr int kLastPageUnbounded = 30000;
    static constexpr int kMinZoom = 30;
    static constexpr int kMaxZoom = 300;

    DlgStampaVai(pl::TWindow* parent, KelDataView* view);

    // Before the run: the zoom in percent (negative: reduced to the page width) and whether
    // only the selected rows print.
    void SetZoom(int zoom) { m_zoom = zoom; }
    void SetSelectedRowsOnly(bool on) { m_selectedRowsOnly = on; }
    // After OK, from Print or Preview.
    int GetFirstPage() const { return m_firstPage; }
    int GetLastPage() const { return m_lastPage; }
    int GetZoom() const { return m_zoom; }
    bool GetSelectedRowsOnly() const { return m_selectedRowsOnly; }
    bool IsPreview() const { return m_preview; }
    bool GetAllBlackWhite() const { return m_allBlackWhite; }

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void CmPreview();
    void CmPageSetup();
    void CmPrinterSetup();
    void CmNothing() {}
    // False when a page or the zoom was refused, said at its edit; nothing is then taken.
    bool ReadControls();
    void ShowPrinter();

    KelDataView* m_view;
    int m_firstPage = 0;
    int m_lastPage = 0;
    int m_zoom = 0;
    bool m_selectedRowsOnly = false;
    bool m_preview = false;
    bool m_allBlackWhite = false;
};
