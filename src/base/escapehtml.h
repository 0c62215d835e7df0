#pragma once
#include "base/cstringa.h"

// The text with HTML's reserved characters and the Latin letters of the ANSI page's upper
// half written as named entities. The program writes HTML without a character set, so
// this is what keeps accented letters readable.
CStringA EscapeHtml(const CStringA& text);
