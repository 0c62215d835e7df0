// The state of the grid's find and replace commands: the last texts, their histories and the
// options, kept program-wide between commands, and the rule that matches a cell's text.
#pragma once
#include "base/cstringa.h"
#include "base/posizione.h"
#include "tables/listacstring.h"

struct StruFindReplace {
    StruFindReplace() = default;
    // A record for a replace compares case exactly.
    StruFindReplace(int tableId, bool replace) : ignoreCase(!replace), replaceMode(replace), table(tableId) {}

    // The key becomes the find text, upper-cased when case is ignored.
    void PrepareKey();
    // Whether the first occurrence of the key in the cell's text matches; in replace mode it
    // also builds the text with that occurrence replaced.
    bool MatchCell(const CStringA& cellText);

    CStringA key;
    Posizione start, areaFirst, areaLast, lastMatch;  // for the grid view's scan
    CStringA findText;
    CStringA replaceText;
    CStringA cellText;
    CStringA replacedText;
    // The match took the cell's whole text: the replacement is then a text the user typed,
    // where a piece replaced inside a stored text leaves the rest of it in the stored form.
    bool wholeCell = false;
    ListaCString findHistory;     // the newest last
    ListaCString replaceHistory;  // the newest last
    bool wholeWords = false;
    bool ignoreCase = true;
    bool selectedAreaOnly = false;
    bool replaceMode = false;
    int table = 0;
};
