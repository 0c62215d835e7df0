// What the program asks of the operating system's version. The answers are those of the
// system family the program's files and settings expect, so they stay the same here.
#pragma once
#include "platform/core.h"

namespace pl {

inline constexpr u32 VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr u32 VER_PLATFORM_WIN32_NT = 2;

struct OsVersionInfo {
    u32 majorVersion = 0;
    u32 minorVersion = 0;
    u32 buildNumber = 0;
    u32 platformId = 0;
};

// false when the answer is not available.
bool GetVersionEx(OsVersionInfo& info);

}  // namespace pl
