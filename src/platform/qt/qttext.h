// The one place where 8-bit program text meets Qt's strings.
#pragma once
#include "platform/text.h"

#include <QString>

#include <string>
#include <string_view>

namespace pl::qt {

inline QString ToQ(std::string_view ansi) {
    const std::u16string w = AnsiToWide(ansi);
    return QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
}

// Characters the code page lacks become '?'; missing (when given) counts them.
inline std::string FromQ(const QString& s, std::size_t* missing = nullptr) {
    std::string out;
    const std::size_t n =
        WideToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())), out);
    if (missing != nullptr) *missing = n;
    return out;
}

}  // namespace pl::qt
