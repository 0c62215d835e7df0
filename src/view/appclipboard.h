// The program's clipboard operations, as the grid view puts table ranges on the clipboard and
// reads pasted text. They work while the program has its MDI client, which the shell installs
// as the clipboard's owner window (pl::SetClipboardOwnerWindow): it hears when another program
// takes the clipboard over.
#pragma once
#include "base/cstringa.h"

#include <cstddef>
#include <string_view>
#include <vector>

// Empties the clipboard; true.
bool ClipboardEmpty();
// The plain text; empty without an owner or without text.
CStringA ClipboardGetText();
// The same, with the offset of each character the code page lacked (held as '?').
CStringA ClipboardGetText(std::vector<u32>& unmapped);
// Adds the text; the clipboard is not emptied first (callers empty it). False without an owner.
bool ClipboardSetText(const CStringA& text);
// Adds the text as HTML and as "HTML Format"; an empty text changes nothing and gives true.
// False without an owner.
bool ClipboardSetHtml(const CStringA& html);
// One cell's text as the grid's copy puts it on the clipboard, so that the grid's paste reads
// it back as this text: quoted, its quotes doubled, when it begins with a quote or holds a tab.
CStringA ClipboardCellText(const CStringA& text);
// Where the one cell a clipboard text holds stands in it, read as the grid's paste reads the
// clipboard's cells, with the reader of a TAB file's values: a quoted cell within its quotes,
// two quotes in it standing for one (quoted); the text itself when no quote encloses it. False
// when the text holds more than one cell, a tab or a line break between them.
struct CellaAppunti {
    std::size_t begin = 0, end = 0;
    bool quoted = false;
};
bool FindClipboardCell(std::string_view text, CellaAppunti& cell);
