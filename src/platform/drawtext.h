// Formatted text in a rectangle: alignment, mnemonic prefixes, word breaking and an end
// ellipsis, measured with the DC's own text extents, so both hosts break lines where their
// fonts make them end.
#pragma once
#include "platform/gdi.h"

#include <string>
#include <string_view>
#include <vector>

namespace pl {

enum : u32 {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_END_ELLIPSIS = 0x8000,
};

// The lines the text makes in that width: at line ends, and with DT_WORDBREAK where the
// next word would pass the width (a word longer than the width stands alone, whole). The
// blanks where a line breaks are dropped. Prefix '&' markers are removed unless DT_NOPREFIX.
std::vector<std::string> BreakTextLines(const TDC& dc, std::string_view text, int width, u32 format);

// Draws the text in the rectangle (DT_CALCRECT: only sets the rectangle's right and bottom
// to what the text needs). The answer is the height of the text.
int DrawText(TDC& dc, std::string_view text, TRect& rect, u32 format);

}  // namespace pl
