// The bytes of the clipboard's "HTML Format": a header of five lines whose offsets frame the
// text, then the text, then two zero bytes. Other programs find the fragment by these offsets,
// so the layout is kept to the byte.
#pragma once
#include "base/cstringa.h"

#include <string>

inline constexpr const char* kHtmlClipboardFormat = "HTML Format";

// The whole text is both the HTML and the fragment.
std::string HtmlClipboardPayload(const CStringA& html);
