// The copy zone of a grid view: the block last copied, a frozen selection shown with a
// marquee while it is the program's copy source, and the source of the copied cells, read
// from the table when they are pasted.
#pragma once
#include "view/sorgentecopy.h"
#include "view/zonaselezione.h"

class ZonaCopia : public ZonaSelezione, public SorgenteCopy {
public:
    explicit ZonaCopia(KDTView* view) : ZonaSelezione(view) {}

    void SetFromSelection(const ZonaSelezione& selection);
    bool ComputeRect() override;
    void Clamp() override;
    void Invert(pl::TDC&) override {}  // the marquee is never drawn by inversion
    void Paint(pl::TDC& dc) override;
    void DrawEdges(pl::TDC& dc);

    int GetColumnCount() const override { return ColumnCount(); }
    int GetRowCount() const override { return RowCount(); }
    int RenderFormat(CStringA& out, int format) override;
    int GetCellText(int row, int column, CStringA& out) override;
    bool GetColumnDef(int column, TipoDefCampo& out) const override;
    void ClearMark() override;
    // Cells with tabs, rows ended by line feeds when there is more than one.
    bool RenderText(CStringA& out);
    // The block as an HTML document without border and column titles; false when it could not grow.
    bool RenderHtml(CStringA& out);

    bool HasLeftEdge() const { return m_leftEdge; }
    bool HasTopEdge() const { return m_topEdge; }
    bool HasRightEdge() const { return m_rightEdge; }
    bool HasBottomEdge() const { return m_bottomEdge; }

private:
    bool m_leftEdge = false;
    bool m_topEdge = false;
    bool m_rightEdge = false;
    bool m_bottomEdge = false;
};
