#pragma once
#include "base/cstringa.h"

// MD5 of the text's bytes as 32 hexadecimal digits; an empty text gives an empty result.
CStringA Md5Hex(const CStringA& text, bool upperCase);
