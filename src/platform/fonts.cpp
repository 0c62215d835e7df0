/*
 * Lists font families through a callback, from the host's list when one is set and otherwise from
 * a fixed table.
 */
#include "platform/fonts.h"

#include <strings.h>

namespace pl {

namespace {

const FontFamily kFixedFonts[] = {
    {"Arial", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET},
    {"Courier New", FIXED_PITCH | FF_MODERN, ANSI_CHARSET},
    {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET},
    {"Symbol", VARIABLE_PITCH | FF_ROMAN, SYMBOL_CHARSET},
};

FixedFontList g_fixedList;
FontList* g_list = nullptr;

}  // namespace

int FixedFontList::EnumFontFamilies(const char* face, u8 charSet, FontEnumProc proc, void* data) {
    int answer = 1;
    for (const FontFamily& font : kFixedFonts) {
        if (charSet != DEFAULT_CHARSET && font.charSet != charSet) continue;
        if (face && *face && strcasecmp(face, font.faceName) != 0) continue;
        answer = proc(font, data);
        // The face test ignores case, and a callback answer of 0 stops the walk and is returned.
        if (answer == 0) break;
    }
    return answer;
}

FontList& GetFontList() { return g_list ? *g_list : g_fixedList; }

// The pointer must stay valid until another is set.
void SetFontList(FontList* list) { g_list = list; }

}  // namespace pl
