// The information pane under the grid as the row information of the accounting kinds fills
// it: positioned text items in text mode. The shell's information pane implements it (the
// same window serves SmartFillPane); the kinds write their checks, postings and hints here.
#pragma once
#include "base/cstringa.h"

// Colours a text item may carry; any other word (or none) keeps the window-text colour.
inline constexpr const char* kInfoRed = "red";
inline constexpr const char* kInfoBlue = "blue";

class RowInfoPane {
public:
    enum Mode : int { ModeList = 0, ModeText = 1 };

    virtual ~RowInfoPane() = default;
    virtual void SetMode(int mode) = 0;
    // Empties both the text items and the list; every provider calls it before adding items.
    virtual void Clear() = 0;
    // One text item: line 0 at the top; x and width in average character widths. A number is
    // drawn right-aligned with the regional separators, and red when negative.
    virtual void AddText(int line, int x, int width, const CStringA& text, bool number,
                         const CStringA& colour) = 0;
    // The items added since the last repaint become visible.
    virtual void Repaint() = 0;

    // A code at x 1 width 15 and its text at x 16 width 80; without a code the text alone at
    // x 1 width 95. Both items get the colour.
    void AddColumns(int line, const CStringA& first, const CStringA& second, const CStringA& colour);
    // AddColumns with the string-table text of stringId as the second column.
    void AddMessage(int line, const CStringA& first, int stringId, const CStringA& colour);
    void AddRedMessage(int line, const CStringA& first, int stringId);
    void AddBlueMessage(int line, const CStringA& first, int stringId);
};

RowInfoPane* SetRowInfoPane(RowInfoPane* pane);  // returns the previous one
inline RowInfoPane* InstallGlobal(RowInfoPane* pane) { return SetRowInfoPane(pane); }
// Null while no pane is installed: the row information then shows nothing.
RowInfoPane* GetRowInfoPane();
