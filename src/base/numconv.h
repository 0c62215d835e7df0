// Number <-> text in the "C" conventions whatever the process locale says: the internal
// number form always has "." as its decimal point, and a GUI toolkit may well have set
// LC_NUMERIC from the environment.
#pragma once
#include <cstddef>

// strtold of text; end (when not null) receives the first character not read.
long double ParseLongDouble(const char* text, char** end = nullptr);
// atol of text.
long ParseLong(const char* text);
// vsnprintf: the length the full text needs, as snprintf returns it.
int FormatC(char* buf, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
