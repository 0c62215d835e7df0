// The painters of printed data cells. A table printout hands them its own drawing resources
// (the printing form), its row styles and the document's language through TabDatiStampaBase,
// which the printout implements.
#pragma once
#include "view/cellabase.h"

class StileBase;
class StileRiga;

class TabDatiStampaBase {
public:
    virtual ~TabDatiStampaBase() = default;
    virtual const StileBase& GetDrawing() const = 0;  // the printout's own, made for printing
    virtual StileRiga* GetStyle(int code) = 0;        // the printer's row style; may be null
    virtual int GetLanguage() const = 0;              // the language cell values are shown in
    // A blank's width in the print's own font at the print's scale, what parts two printed
    // neighbours; 0: a blank of the font the cell is drawn in.
    virtual int GetWordSpace() const { return 0; }
};

class CellaBaseStampa : public CellaBase {
public:
    explicit CellaBaseStampa(TabDatiStampaBase* printout) : m_printout(printout) {}

    bool blackAndWhite = false;  // negative numbers stay black

protected:
    TabDatiStampaBase* m_printout;
};

class CellaNormStampa : public CellaBaseStampa {
public:
    explicit CellaNormStampa(TabDatiStampaBase* printout) : CellaBaseStampa(printout) {
        SetAlignment(Centro);
    }
    int CountLines(pl::TDC& dc) override;
    // A full frame in the printout's grid-line pen (when a grid is printed).
    void DrawBackground(pl::TDC& dc) override;
    // Each line fitted to the room inside the margins by the cells' one rule (FitLine).
    void DrawText(pl::TDC& dc) override;

    // Writes a line that fits the room inside the margins at its alignment's place,
    // unclipped.
    void DrawLine(pl::TDC& dc, const CStringA& line, int y);

protected:
    // The room kept free inside the cell at its left and its right, so that the values of two
    // neighbouring columns stand apart on paper: what parting needs, not what the row's pitch
    // would give, so that a value that fits its column is not lost to the margins.
    int PartingMargin(const pl::TDC& dc) const;
    // Where a one-line value stands below the cell's top: a tenth of the line height, at
    // least 2.
    int TopOffset() const;
    int LineRoom() const override { return m_rect.Width() - 2 * m_margin; }

private:
    int m_margin = 2;  // PartingMargin on the device drawn to
};
