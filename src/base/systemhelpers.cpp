/*
 * Wraps platform calls for sound, locale texts and versions, and keeps a small random generator
 * whose state is one global seed. RandomNumber sets that seed from the clock each time, so the
 * state left by earlier calls does not matter to it.
 */
#include "base/systemhelpers.h"

#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/uihost.h"
#include "platform/version.h"

#include <cstdlib>

namespace {

// The program's own generator, so that numbers do not depend on the C library: a linear
// congruential sequence giving 15-bit values.
u32 g_semeCasuale = 1;

void SeedRandomWith(u32 seed) { g_semeCasuale = seed; }

int Random15() {
    // Unsigned arithmetic wraps at 2^32 as the sequence needs. From seed 1 the state becomes
    // 2745024, and its bits 16 to 30 give 41.
    g_semeCasuale = g_semeCasuale * 214013u + 2531011u;
    return static_cast<int>((g_semeCasuale >> 16) & 0x7FFF);
}

}  // namespace

void PlayMessageBeep(u32 type) { pl::MessageBeep(type); }

void SeedRandom() { SeedRandomWith(static_cast<u32>(pl::GetTimeSeconds())); }

int RandomNumber() {
    SeedRandom();
    // Separate statements fix which value comes first; the largest result, 32799767, fits an int.
    int r1 = Random15();
    int r2 = Random15();
    return r1 * 1000 + r2;
}

int GetLocaleText(int lcid, int lctype, CStringA& out) {
    char buf[512];
    int n = pl::GetLocaleInfoA(static_cast<pl::LCID>(lcid), static_cast<pl::LCTYPE>(lctype), buf,
                               static_cast<int>(sizeof buf));
    if (n > 0) out = buf; else out.Clear();
    return n;
}

int SystemAnsiCodePage() {
    CStringA text;
    GetLocaleText(static_cast<int>(pl::LOCALE_SYSTEM_DEFAULT),
                  static_cast<int>(pl::LOCALE_IDEFAULTANSICODEPAGE), text);
    // When the locale call fails the text is empty and the answer is 0.
    return static_cast<int>(std::atol(text.CStr()));
}

int GetPlatformId() {
    pl::OsVersionInfo info;
    return pl::GetVersionEx(info) ? static_cast<int>(info.platformId) : 0;
}

bool IsWindows4OrLater() {
    pl::OsVersionInfo info;
    if (!pl::GetVersionEx(info)) return false;
    bool family = info.platformId == pl::VER_PLATFORM_WIN32_WINDOWS ||
                  info.platformId == pl::VER_PLATFORM_WIN32_NT;
    return family && info.majorVersion >= 4;
}
