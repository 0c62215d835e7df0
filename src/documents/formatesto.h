// How the lines of a text file are read. A file that begins with the UTF-8 mark, or whose first
// line beyond ASCII is well-formed UTF-8 holding a character of several bytes, is UTF-8; any
// other stays in the 8-bit form. Deciding on that first line lets a file be read only once.
#pragma once
#include "platform/core.h"

#include <cstddef>
#include <string_view>

class FormaTesto {
public:
    // The start of the file as read: how many bytes of the UTF-8 mark begin it, which are no
    // part of the first line. Only the first call looks.
    std::size_t TakeMark(std::string_view start);
    // Whether a line holding a byte beyond ASCII is read as UTF-8: the first such line decides.
    bool ReadsAsUtf8(std::string_view line);
    // False once the file is known to be in the 8-bit form: its lines need no look.
    bool MayBeUtf8() const { return m_form != kBytes; }
    bool IsUtf8() const { return m_form == kUtf8; }

    static bool HasHighByte(std::string_view text);

private:
    enum : u8 { kUndecided, kBytes, kUtf8 };
    u8 m_form = kUndecided;
    bool m_started = false;
};
