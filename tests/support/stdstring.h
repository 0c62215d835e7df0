// The program's 8-bit texts as std::string, so that tests compare them with literals and with
// the platform layer's texts, and GoogleTest shows both sides as text.
#pragma once
#include "base/cstringa.h"

#include <string>

inline std::string S(const CStringA& text) { return std::string(text.View()); }
inline const std::string& S(const std::string& text) { return text; }
