// Reading resource templates (menus, dialogs) little-endian and bounds-checked: every read
// says whether the bytes still held what it wanted.
#pragma once
#include "platform/core.h"
#include "platform/text.h"

#include <algorithm>
#include <span>
#include <string>

namespace pl {

class ResReader {
public:
    explicit ResReader(std::span<const u8> b) : m_b(b) {}
    std::size_t Offset() const { return m_at; }
    bool U16(u16& v) {
        if (m_b.size() - m_at < 2) return false;
        v = static_cast<u16>(m_b[m_at] | (m_b[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool I16(int& v) {
        u16 u = 0;
        if (!U16(u)) return false;
        v = static_cast<std::int16_t>(u);
        return true;
    }
    bool U8(u8& v) {
        if (m_b.size() - m_at < 1) return false;
        v = m_b[m_at++];
        return true;
    }
    bool U32(u32& v) {
        u16 lo = 0, hi = 0;
        if (!U16(lo) || !U16(hi)) return false;
        v = lo | (static_cast<u32>(hi) << 16);
        return true;
    }
    // A zero-terminated UTF-16 text, as 8-bit program text.
    bool Text(std::string& out) {
        std::u16string w;
        for (;;) {
            u16 unit = 0;
            if (!U16(unit)) return false;
            if (unit == 0) break;
            w.push_back(static_cast<char16_t>(unit));
        }
        out.clear();
        WideToAnsi(w, out);
        return true;
    }
    // A name or an ordinal: 0 nothing, 0xFFFF and a number, else a text.
    bool TextOrOrdinal(std::string& text, int& ordinal) {
        text.clear();
        ordinal = -1;
        if (m_b.size() - m_at < 2) return false;
        const u16 first = static_cast<u16>(m_b[m_at] | (m_b[m_at + 1] << 8));
        if (first == 0) {
            m_at += 2;
            return true;
        }
        if (first == 0xFFFF) {
            u16 ord = 0;
            m_at += 2;
            if (!U16(ord)) return false;
            ordinal = ord;
            return true;
        }
        return Text(text);
    }
    // The padding after the very last item may be missing; a read after it then fails.
    bool AlignTo4() {
        m_at = std::min((m_at + 3) & ~static_cast<std::size_t>(3), m_b.size());
        return true;
    }
    bool Skip(std::size_t n) {
        if (m_b.size() - m_at < n) return false;
        m_at += n;
        return true;
    }

private:
    std::span<const u8> m_b;
    std::size_t m_at = 0;
};

}  // namespace pl
