// GoogleTest shows the program's texts as text, not as the bytes of the object.
#pragma once
#include "base/cstringa.h"

#include <ostream>

inline void PrintTo(const CStringA& text, std::ostream* os) { *os << '"' << text.CStr() << '"'; }
