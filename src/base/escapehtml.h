#pragma once
#include "base/cstringa.h"

// The text with HTML's reserved characters and the Latin letters of the ANSI page's upper
// half written as named entities, and every other character beyond ASCII as a numbered one
// (the euro sign as &#8364;). The program writes HTML without a character set, so this is
// what keeps such characters readable whatever set a browser takes the page for.
CStringA EscapeHtml(const CStringA& text);
// The same for a value between double quotes in a tag: the quotes are written as entities
// too, so that a typed text never ends the value and starts an attribute of its own.
CStringA EscapeHtmlAttribute(const CStringA& text);
