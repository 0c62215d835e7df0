// The cell cursor of a grid view: its current cell. It keeps copies of the current row and
// column, decides whether the cell may be edited, feeds the text-entry bar, the status bar and
// the document kind with the cell, draws the cell with its frame and carries out the cursor
// moves of the keyboard.
//
// Callers hide the cursor before they change the view and show it afterwards; SetPosition and
// Update draw nothing themselves.
#pragma once
#include "base/cstringa.h"
#include "base/posizione.h"
#include "platform/gdi.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "view/oggettikdtview.h"

class Cursore : public Posizione, public OggettiKDTView {
public:
    // Move codes, as the keyboard commands give them.
    enum Mossa : int {
        Right = 1,
        Left = 2,
        Up = 3,
        Down = 4,
        PageUp = 5,
        PageDown = 6,
        Home = 7,
        End = 8,
        First = 9,
        Last = 10,
        NextEditable = 11,
        Previous = 12,
        WholeRows = 13,
        WholeColumns = 14,
        LastRow = 17,
        FirstRow = 18,
    };

    Cursore(KDTView* view, int row, int column);

    // Reloads the copies from the table, then tells the bar, the status bar and the kind when
    // the view's window is the one in front.
    void Update();
    // Keeps the position inside the table, then Update.
    void Clamp();
    void SetPosition(int row, int column);
    Posizione GetPosition() const { return Posizione(GetRow(), GetColumn()); }
    bool IsProtectedCell() const { return m_protected; }
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    const CStringA& GetEntryText() const { return m_entryText; }
    const CStringA& GetStoredText() const { return m_storedText; }
    const TipoColonna& GetColumnCopy() const { return m_column; }
    const TipoRiga& GetRowCopy() const { return m_row; }

    // False when there is nothing to draw (no rows, no columns, the cell out of sight).
    bool ComputeRect();
    const pl::TRect& GetRect() const { return m_rect; }
    void Show(pl::TDC& dc);
    void Hide(pl::TDC& dc);
    void Draw(pl::TDC& dc);
    // The cell with the bar's text while the bar edits it.
    void DrawEditing(pl::TDC& dc);
    void Move(int code);

private:
    void DrawCell(pl::TDC& dc, const CStringA& text, bool formatted);
    void DrawFrame(pl::TDC& dc, bool editing);
    // The target of Enter and Tab; may add a row (with its undo step) at the end of the table.
    void NextEditableCell(int& row, int& column);
    void ReportStatus();

    pl::TRect m_rect;
    bool m_shown = false;
    bool m_protected = false;
    TipoColonna m_column;
    TipoRiga m_row;
    CStringA m_enteredText;
    CStringA m_storedText;
    CStringA m_displayText;
    CStringA m_entryText;
    int m_style = 0;
};
