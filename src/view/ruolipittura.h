// What each part of a painted cell is drawn with, in one table: the painters name a role and
// the table says which system colour or which drawing resource stands behind it, on the
// screen and on paper.
#pragma once
#include "platform/gdi.h"

class StileBase;

enum class RuoloPittura : int {
    Testo,            // cell text: the window text colour on screen, the printing form's on paper
    Negativo,         // a negative number or amount: red
    LineaGriglia,     // grid lines: 1 pixel, solid, button shadow on screen
    SaltoPagina,      // the page-break mark: dotted, in the grid line's colour
    SfondoTitoli,     // header background: button face
    OmbraBottone,     // the dark edges of headers and tabs
    LuceBottone,      // the light edges
    TestoBottone,     // header text
    TestoGrigio,      // a protected column's or row's header
    TestoRosso,       // a row with errors
    TestoGiallo,      // a row with warnings
    Segno,            // the small square of rows that remember their source row
    Didascalia,       // the current tab's background
    TestoDidascalia,  // the current tab's text
    Cursore,          // the frame of the cursor cell
    CursoreModifica,  // the frame of the cursor cell while the text-entry bar edits it
    Tratteggio,       // the marquee around the copied range
};

// drawing: the resources that apply (the program's on screen, a printout's own on paper);
// null takes the screen's system colours alone.
pl::TColor ColoreRuolo(RuoloPittura role, const StileBase* drawing);
pl::TPen PennaRuolo(RuoloPittura role, const StileBase* drawing);
pl::TBrush PennelloRuolo(RuoloPittura role, const StileBase* drawing);
