// The program's clipboard operations, as the grid view puts table ranges on the clipboard and
// reads pasted text. They work while the program has its MDI client, which the shell installs
// as the clipboard's owner window (pl::SetClipboardOwnerWindow): it hears when another program
// takes the clipboard over.
#pragma once
#include "base/cstringa.h"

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
// The text of one cell the program put on the clipboard in that form (what ClipboardCellText
// gives for it, and nothing else); false for any other text, which is read as it stands.
bool ReadClipboardCell(std::string_view text, CStringA& cell);
