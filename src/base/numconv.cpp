/*
 * Runs vsnprintf with the calling thread switched to the "C" locale, which the scope object undoes
 * when FormatC returns.
 */
#include "base/numconv.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace {

locale_t CLocale() {
    // Created once, on the first call, and then shared; null if newlocale fails.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches this thread to the "C" locale for the scope; without one it changes nothing.
class CLocaleScope {
public:
    CLocaleScope() : m_old(CLocale() != nullptr ? uselocale(CLocale()) : nullptr) {}
    ~CLocaleScope() {
        // A null m_old means no switch took place, so there is nothing to restore.
        if (m_old != nullptr) uselocale(m_old);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_old;
};

}  // namespace

int FormatC(char* buf, std::size_t size, const char* format, ...) {
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, size, format, args);
    va_end(args);
    return n;
}
