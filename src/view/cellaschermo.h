// The painters of the grid on screen: data cells, headers (column titles, row numbers, the
// corner and the first- and last-row buttons), the tabs of the document's tables and the tabs
// of a table's views. They take their colours through the painter roles and their fonts from
// the program's drawing resources and row styles.
#pragma once
#include "view/cellabase.h"

class KDTView;
class StileRiga;

class CellaBaseWin : public CellaBase {
public:
    // The view gives the row styles and the document's language; without one (a measurement
    // outside any view) the program's row styles and language apply.
    explicit CellaBaseWin(KDTView* view) : m_view(view) {}

protected:
    StileRiga* RowStyle() const;
    int Language() const;

    KDTView* m_view;
};

class CellaNormale : public CellaBaseWin {
public:
    explicit CellaNormale(KDTView* view) : CellaBaseWin(view) { SetDrawBackground(true); }
    int CountLines(pl::TDC& dc) override;
    // Only the grid lines: the view fills the cell area before it draws the cells.
    void DrawBackground(pl::TDC& dc) override;
    void DrawText(pl::TDC& dc) override;
};

class CellaTitolo : public CellaBaseWin {
public:
    explicit CellaTitolo(KDTView* view) : CellaBaseWin(view) {
        SetAlignment(Centro);
        verticalAlign = AlCentro;
        heading = true;
        SetDrawBackground(true);
    }
    void DrawBackground(pl::TDC& dc) override;
    void DrawText(pl::TDC& dc) override;

protected:
    // Inside the 3-D edges; a line may take all of its width.
    pl::TRect TextRect() const;
    int LineRoom() const override { return TextRect().Width(); }
};

class CellaListaDataUnit : public CellaBaseWin {
public:
    explicit CellaListaDataUnit(KDTView* view) : CellaBaseWin(view) { SetDrawBackground(true); }
    void DrawBackground(pl::TDC& dc) override;
    void DrawText(pl::TDC& dc) override;

    bool otherTab = false;  // every tab but the current one
};

class CellaListaViste : public CellaBaseWin {
public:
    explicit CellaListaViste(KDTView* view) : CellaBaseWin(view) { SetDrawBackground(true); }
    void DrawBackground(pl::TDC& dc) override;
    void DrawText(pl::TDC& dc) override;

    bool otherTab = false;
};

// Writes a line at the place its alignment gives inside the rectangle, 2 pixels in from
// either side, clipped to the rectangle.
void WriteAligned(pl::TDC& dc, const pl::TRect& r, int alignment, int y, std::string_view line);
