// The page setup of a view: its two table-header texts, margins in centimetres, what each
// page includes, the zoom and the orientation. It edits a copy; the caller takes the result.
#pragma once
#include "base/keldialogwindow.h"
#include "tables/defstrutabstampa.h"

class DlgDefTabStampa : public KelDialogWindow {
public:
    static constexpr int kTemplateId = 4030;
    static constexpr int kHelpId = 2225;
    enum Controllo : int {
        Header1 = 11, Header2 = 13, MarginLeft = 16, MarginRight = 18, MarginTop = 20,
        MarginBottom = 30, FileHeader = 32, TableHeader = 34, Autotext = 35, ColumnHeaders = 36,
        PageNumbers = 38, PrintTime = 39, PrintDate = 40, RowNumbers = 41, Grid = 42,
        Landscape = 43, StandardValues = 44, Zoom = 45, ReduceToWidth = 46,
        LabelLeft = 15, LabelRight = 17, LabelTop = 19, LabelBottom = 29, LabelZoom = 47,
    };
    static constexpr int kMinZoom = 30;
    static constexpr int kMaxZoom = 300;

    DlgDefTabStampa(pl::TWindow* parent, const DefStruTabStampa& setup);
    void GetPageSetup(DefStruTabStampa& out) const { out = m_setup; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    bool LeavesRoomForARow(const DefStruTabStampa& setup);

    DefStruTabStampa m_setup;
};
