// Printing numbers in the "C" conventions whatever the process locale says: the internal
// number form always has "." as its decimal point, and a GUI toolkit may well have set
// LC_NUMERIC from the environment. (Reading is pl::TextToLongDouble and its siblings.)
#pragma once
#include <cstddef>

// vsnprintf: the length the full text needs, as snprintf returns it.
int FormatC(char* buf, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
