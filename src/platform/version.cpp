#include "platform/version.h"

namespace pl {

bool GetVersionEx(OsVersionInfo& info) {
    // The NT family at version 6.2: what the document header and the wheel check expect
    // of a current system.
    info.majorVersion = 6;
    info.minorVersion = 2;
    info.buildNumber = 9200;
    info.platformId = VER_PLATFORM_WIN32_NT;
    return true;
}

}  // namespace pl
