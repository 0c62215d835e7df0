#pragma once
#include "base/cstringa.h"

#include <string_view>

// MD5 of the text's bytes as 32 hexadecimal digits; an empty text gives an empty result.
CStringA Md5Hex(const CStringA& text, bool upperCase);
CStringA Md5HexBytes(std::string_view bytes, bool upperCase);
