# Writes the bytes of IN as a C++ array named SYMBOL into OUT (run with cmake -P).
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
"#include <cstddef>\n"
"// Generated from ${IN}; do not edit.\n"
"extern \"C\" {\n"
"alignas(8) extern const unsigned char ${SYMBOL}[] = {\n${bytes}\n0};\n"
"extern const std::size_t ${SYMBOL}_size = ${size};\n"
"}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
