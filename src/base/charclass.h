// Character classes of the ANSI code page, for the text utilities and their callers.
#pragma once
#include "platform/text.h"

inline bool IsLetter(int ch) { return pl::IsCharAlpha(static_cast<pl::u8>(ch)); }
inline bool IsLetterOrDigit(int ch) { return pl::IsCharAlphaNumeric(static_cast<pl::u8>(ch)); }
inline bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }
