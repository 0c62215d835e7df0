#include "documents/formatesto.h"

#include "platform/text.h"

#include <cstring>

std::size_t FormaTesto::TakeMark(std::string_view start) {
    if (m_started) return 0;
    m_started = true;
    if (!start.starts_with("\xEF\xBB\xBF")) return 0;
    m_form = kUtf8;
    return 3;
}

bool FormaTesto::ReadsAsUtf8(std::string_view line) {
    m_started = true;
    if (m_form == kUndecided) m_form = pl::IsMultiByteUtf8(line) ? kUtf8 : kBytes;
    return m_form == kUtf8;
}

// Eight bytes at a time: every line of a file that may be UTF-8 is looked at.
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
    return (high & 0x8080808080808080ull) != 0;
}
