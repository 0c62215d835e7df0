#pragma once
#include "base/cstringa.h"

// The text with HTML's reserved characters and the Latin letters of the ANSI page's upper
// half written as named entities. The program writes HTML without a character set, so
// this is what keeps accented letters readable.
CStringA EscapeHtml(const CStringA& text);
// The same for a value between double quotes in a tag: the quotes are written as entities
// too, so that a typed text never ends the value and starts an attribute of its own.
CStringA EscapeHtmlAttribute(const CStringA& text);
