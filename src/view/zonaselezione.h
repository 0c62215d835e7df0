// The selection of a grid view: the highlighted block of cells, from an anchor (normally the
// cursor's cell) to a moving extent. It is extended by the Shift keys and the mouse, kept
// inside the table, drawn by inverting its screen rectangle, and tells a paste whether a
// copied block fits. Copied by value: the paste and the extension work on copies.
#pragma once
#include "base/posizione.h"
#include "platform/gdi.h"
#include "view/oggettikdtview.h"

class ZonaSelezione : public OggettiKDTView {
public:
    explicit ZonaSelezione(KDTView* view);
    virtual ~ZonaSelezione() = default;
    ZonaSelezione(const ZonaSelezione&) = default;
    ZonaSelezione& operator=(const ZonaSelezione&) = default;

    // Extension codes beyond the cursor's moves.
    enum : int { WholeRowsCode = 13, WholeColumnsCode = 14 };

    void Set(Posizione cell, bool wholeRows, bool wholeColumns);
    void SetExtent(Posizione p);
    // One Shift-key extension; the cursor stays on its cell.
    void Extend(int code);
    void Normalise();

    virtual bool ComputeRect();
    virtual void Clamp();
    virtual void Invert(pl::TDC& dc);
    virtual void Hide(pl::TDC& dc);
    virtual void Paint(pl::TDC& dc);
    virtual void Show(pl::TDC& dc);
    // Inverts only what differs between the old block and this one.
    void RedrawChange(const ZonaSelezione& old, pl::TDC& dc);

    Posizione GetAnchor() const { return m_anchor; }
    Posizione GetExtent() const { return m_extent; }
    Posizione GetTopLeft() const { return m_topLeft; }
    Posizione GetBottomRight() const { return m_bottomRight; }
    bool IsRowSelection() const { return m_wholeRows; }
    bool IsColumnSelection() const { return m_wholeColumns; }
    int RowCount() const { return m_bottomRight.GetRow() - m_topLeft.GetRow() + 1; }
    int ColumnCount() const { return m_bottomRight.GetColumn() - m_topLeft.GetColumn() + 1; }
    bool IsSingleCell() const;
    bool IsVisible() const;
    bool IsShown() const { return m_shown; }
    bool HasProtectedCells() const;
    const pl::TRect& GetRect() const { return m_rect; }
    // Grows a one-cell block to the source's size; false when the source does not fit.
    bool FitPaste(int rows, int columns);

protected:
    bool m_shown = false;
    Posizione m_anchor{0, 0};
    Posizione m_extent{0, 0};
    Posizione m_topLeft{0, 0};
    Posizione m_bottomRight{0, 0};
    pl::TRect m_rect{-1, -1, -1, -1};
    bool m_wholeRows = false;
    bool m_wholeColumns = false;
};
