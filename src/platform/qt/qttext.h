// The one place where 8-bit program text meets Qt's strings.
#pragma once
#include "platform/text.h"

#include <QString>

#include <string>
#include <string_view>

namespace pl::qt {

// Straight into the QString: texts are measured and drawn by the hundred thousand.
inline QString ToQ(std::string_view ansi) {
    QString out(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : ansi) *to++ = QChar(AnsiCharToWide(static_cast<u8>(c)));
    return out;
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
