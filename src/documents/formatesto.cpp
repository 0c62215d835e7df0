#include "documents/formatesto.h"

#include <cstring>
#include <iterator>

namespace {
constexpr u64 kHighBits = 0x8080808080808080ull;

// A byte below a blank that text holds only as the high half of a UTF-16 character: a tab, a
// line end, a form feed or the DOS end mark may stand in 8-bit text.
constexpr bool IsControl(u8 b) {
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A;
}

// Many at places of one kind against few at the other.
constexpr bool OneSide(u32 most, u32 least) { return least * 4 < most; }
}

void FormaTesto::Look(std::string_view piece) {
    for (std::size_t i = 0; m_headLength < sizeof m_head && i < piece.size(); ++i)
        m_head[m_headLength++] = piece[i];
    for (std::size_t i = 0; m_zeroLooked < kZeroLook && i < piece.size(); ++i, ++m_zeroLooked) {
        const u8 b = static_cast<u8>(piece[i]);
        if (b == 0) ++m_zeros[m_zeroLooked & 1];
        if (IsControl(b)) {
            ++m_controls[m_zeroLooked & 1];
            ++m_eachControl[m_zeroLooked & 1][b];
        }
    }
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
        if (--m_need != 0) continue;
        if (m_code < m_least || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF)) {
            m_wellFormed = false;
            return;
        }
        m_sawSequence = true;
    }
}

// Zeros at places of one kind, next to almost none at the other: the high bytes of UTF-16
// characters of ASCII (digits, blanks, tabs, line ends) between those of any script, a Chinese
// character now and then putting a zero at the other place. Or control bytes at half the places
// of one kind: the high bytes of Greek, Cyrillic, Hebrew or Arabic letters; or one control byte
// there, a script's own, though the other places hold controls too (the low bytes of Cyrillic
// capitals). A stray zero in an 8-bit file is not that, and 8-bit text holds no such controls.
bool FormaTesto::IsUtf16Head() const {
    if (HeadIs("\xFF\xFE") || HeadIs("\xFE\xFF")) return true;
    const u32 pairs = m_zeroLooked / 2;
    const auto most = [](const u32 (&n)[2]) { return n[0] > n[1] ? n[0] : n[1]; };
    const auto least = [](const u32 (&n)[2]) { return n[0] > n[1] ? n[1] : n[0]; };
    const u32 zeros = most(m_zeros), controls = most(m_controls);
    if (OneSide(zeros, least(m_zeros)) && (zeros >= 2 || zeros * 2 >= pairs)) return true;
    if (pairs == 0) return false;
    if (controls * 2 >= pairs && OneSide(controls, least(m_controls))) return true;
    for (const auto& side : m_eachControl)
        for (std::size_t b = 1; b < std::size(side); ++b)
            if (side[b] * 2 >= pairs) return true;
    return false;
}

void FormaTesto::Decide() {
    if (HeadIs("\xEF\xBB\xBF"))
        m_form = kUtf8;
    else if (IsUtf16Head())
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

bool FormaTesto::HoldsUtf8Sequence(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        for (u64 word; end - p >= 8; p += 8) {
            std::memcpy(&word, p, 8);
            if ((word & kHighBits) != 0) break;
        }
        if (p == end) break;
        const u8 b = *p++;
        if (b < 0x80) continue;
        std::ptrdiff_t need = 0;
        u32 code = 0, least = 0;
        if ((b & 0xE0) == 0xC0) {
            need = 1, code = b & 0x1Fu, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            need = 2, code = b & 0x0Fu, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            need = 3, code = b & 0x07u, least = 0x10000;
        } else {
            continue;
        }
        if (end - p < need) break;
        std::ptrdiff_t k = 0;
        for (; k < need && (p[k] & 0xC0) == 0x80; ++k) code = (code << 6) | (p[k] & 0x3Fu);
        if (k == need && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            return true;
    }
    return false;
}
