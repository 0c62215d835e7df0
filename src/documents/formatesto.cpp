#include "documents/formatesto.h"

#include <cstring>

namespace {
constexpr u64 kHighBits = 0x8080808080808080ull;
}

void FormaTesto::Look(std::string_view piece) {
    for (std::size_t i = 0; m_headLength < sizeof m_head && i < piece.size(); ++i)
        m_head[m_headLength++] = piece[i];
    if (!m_wellFormed) return;
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p < end) {
        if (m_need == 0) {
            // Most of a file is ASCII: eight bytes at a time.
            for (u64 word; end - p >= 8; p += 8) {
                std::memcpy(&word, p, 8);
                if ((word & kHighBits) != 0) break;
            }
            if (p == end) break;
            const u8 b = static_cast<u8>(*p++);
            if (b < 0x80) continue;
            if ((b & 0xE0) == 0xC0) {
                m_need = 1;
                m_code = b & 0x1Fu;
                m_least = 0x80;
            } else if ((b & 0xF0) == 0xE0) {
                m_need = 2;
                m_code = b & 0x0Fu;
                m_least = 0x800;
            } else if ((b & 0xF8) == 0xF0) {
                m_need = 3;
                m_code = b & 0x07u;
                m_least = 0x10000;
            } else {
                m_wellFormed = false;
                return;
            }
            m_multiByte = true;
            continue;
        }
        const u8 b = static_cast<u8>(*p++);
        if ((b & 0xC0) != 0x80) {
            m_wellFormed = false;
            return;
        }
        m_code = (m_code << 6) | (b & 0x3Fu);
        if (--m_need == 0 &&
            (m_code < m_least || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF))) {
            m_wellFormed = false;
            return;
        }
    }
}

void FormaTesto::Decide() {
    if (HeadIs("\xEF\xBB\xBF"))
        m_form = kUtf8;
    else if (HeadIs("\xFF\xFE"))
        m_form = kUtf16;
    else
        m_form = m_wellFormed && m_need == 0 && m_multiByte ? kUtf8 : kBytes;
}

// Eight bytes at a time: every line of a UTF-8 file is looked at.
bool FormaTesto::HasHighByte(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    u64 high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        u64 word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; ++p, --n) high |= static_cast<u8>(*p);
    return (high & kHighBits) != 0;
}
