// How the lines of a text file are read. A file that begins with the UTF-8 mark, or all of
// whose bytes are well-formed UTF-8 holding a character of several bytes, is UTF-8; one that
// begins with the UTF-16 mark (FF FE) is UTF-16, which the readers refuse; any other is in the
// 8-bit form. A first line alone cannot tell: an 8-bit file may begin with bytes that happen to
// be UTF-8.
#pragma once
#include "platform/core.h"

#include <cstddef>
#include <string_view>

class FormaTesto {
public:
    // The file's bytes in order, in pieces of any size; Decide then settles the form. Malformed
    // UTF-8 ends the look, so an 8-bit file is seldom looked at far.
    void Look(std::string_view piece);
    void Decide();
    // False once more bytes could not change what Decide says.
    bool NeedsMore() const { return m_wellFormed || m_headLength < sizeof m_head; }
    // How many bytes of the UTF-8 mark begin the file, which are no part of the first line.
    std::size_t MarkLength() const { return m_form == kUtf8 && HeadIs("\xEF\xBB\xBF") ? 3 : 0; }
    bool IsUtf8() const { return m_form == kUtf8; }
    // Nothing but ASCII looked at so far, which reads the same in either form.
    bool AsciiSoFar() const { return m_wellFormed && !m_multiByte && m_need == 0; }
    bool IsUtf16() const { return m_form == kUtf16; }

    static bool HasHighByte(std::string_view text);

private:
    bool HeadIs(std::string_view mark) const {
        return m_headLength >= mark.size() && std::string_view(m_head, mark.size()) == mark;
    }

    enum : u8 { kUndecided, kBytes, kUtf8, kUtf16 };
    u8 m_form = kUndecided;
    char m_head[3] = {};
    u8 m_headLength = 0;
    bool m_wellFormed = true;
    bool m_multiByte = false;
    u8 m_need = 0;  // continuation bytes the open character still needs
    u32 m_code = 0;
    u32 m_least = 0;  // the least code point the open character's length may stand for
};
