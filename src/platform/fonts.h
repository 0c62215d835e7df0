// The installed fonts, as the row styles and the font choices list them. A host answers
// with its own fonts; without one (tests, headless runs) a fixed list answers.
#pragma once
#include "platform/core.h"

namespace pl {

inline constexpr u8 ANSI_CHARSET = 0;
inline constexpr u8 DEFAULT_CHARSET = 1;
inline constexpr u8 SYMBOL_CHARSET = 2;
inline constexpr u8 DEFAULT_PITCH = 0;
inline constexpr u8 FIXED_PITCH = 1;
inline constexpr u8 VARIABLE_PITCH = 2;
inline constexpr u8 FF_ROMAN = 0x10;
inline constexpr u8 FF_SWISS = 0x20;
inline constexpr u8 FF_MODERN = 0x30;

struct FontFamily {
    char faceName[32] = {};  // at most 31 characters and the zero
    u8 pitchAndFamily = 0;
    u8 charSet = 0;
};

// Called once per font; answering 0 ends the enumeration.
using FontEnumProc = int (*)(const FontFamily& font, void* data);

class FontList {
public:
    virtual ~FontList() = default;
    // Every font of the character set (DEFAULT_CHARSET: any) whose face name is face,
    // compared without case; an empty face lists every face. Answers the last value the
    // callback returned, 1 when it was never called.
    virtual int EnumFontFamilies(const char* face, u8 charSet, FontEnumProc proc, void* data) = 0;
};

// The fixed list of a headless run: Arial, Courier New, Times New Roman (ANSI) and Symbol.
class FixedFontList : public FontList {
public:
    int EnumFontFamilies(const char* face, u8 charSet, FontEnumProc proc, void* data) override;
};

FontList& GetFontList();
// The host installs its own list; null goes back to the fixed one. Not owned.
void SetFontList(FontList* list);

}  // namespace pl
