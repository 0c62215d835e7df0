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
    void DrawText(pl::TDC& dc) override;

    // Shortens the line until it fits the room inside the margins (from the end when
    // left-aligned, from the start when right-aligned, alternately when centred) and writes
    // it unclipped.
    void DrawLine(pl::TDC& dc, CStringA line, int y);

protected:
    // The margin kept inside the cell on every side: a tenth of the line height, at least 2.
    // Kept at both sides, it parts the values of two neighbouring columns on paper.
    int Margin() const;
    int LineRoom() const override { return m_rect.Width() - 2 * Margin(); }
};
