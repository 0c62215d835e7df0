// How the lines of a text file are read. A file that begins with the UTF-8 mark, or all of
// whose bytes are well-formed UTF-8 holding a character of several bytes, is UTF-8; one that
// begins with a UTF-16 mark (FF FE, FE FF), or whose first bytes hold at every other place what
// 8-bit text never holds (zeros, or control bytes: the high bytes of UTF-16 characters), is
// UTF-16, which the readers refuse; any other is in the 8-bit form. A first line alone cannot
// tell: an 8-bit file may begin with bytes that happen to be UTF-8.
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
    bool NeedsMore() const {
        return m_wellFormed || m_headLength < sizeof m_head || m_zeroLooked < kZeroLook;
    }
    // How many bytes of the UTF-8 mark begin the file, which are no part of the first line.
    std::size_t MarkLength() const { return m_form == kUtf8 && HeadIs("\xEF\xBB\xBF") ? 3 : 0; }
    bool IsUtf8() const { return m_form == kUtf8; }
    // Nothing but ASCII looked at so far, which reads the same in either form.
    bool AsciiSoFar() const { return m_wellFormed && !m_multiByte && m_need == 0; }
    bool IsUtf16() const { return m_form == kUtf16; }
    // What the bytes looked at so far say of UTF-16, before Decide: its mark, or the bytes of
    // its characters' high halves.
    bool IsUtf16Head() const;
    // A character of several bytes was met in well-formed UTF-8 before the look ended.
    bool SawUtf8Sequence() const { return m_sawSequence; }

    static bool HasHighByte(std::string_view text);
    // Whether the text holds a well-formed UTF-8 character of several bytes anywhere: an 8-bit
    // file that does may have been meant as UTF-8 but for a line.
    static bool HoldsUtf8Sequence(std::string_view text);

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
    bool m_sawSequence = false;
    // Zero bytes, and control bytes other than a tab or a line end (zeros among them), at even
    // and odd places among the first bytes, which tell UTF-16 without its mark: a text of 8-bit
    // or UTF-8 characters holds none.
    static constexpr u32 kZeroLook = 1024;
    u32 m_zeroLooked = 0;
    u32 m_zeros[2] = {};
    u32 m_controls[2] = {};
    u16 m_eachControl[2][0x20] = {};  // each control byte, at either kind of place
    u8 m_need = 0;  // continuation bytes the open character still needs
    u32 m_code = 0;
    u32 m_least = 0;  // the least code point the open character's length may stand for
};
