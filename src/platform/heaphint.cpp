/*
 * With glibc, asks the allocator to trim; elsewhere does nothing.
 */
#include "platform/heaphint.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pl {

#if defined(__GLIBC__)
void ReleaseFreedMemory() { ::malloc_trim(0); }
#else
void ReleaseFreedMemory() {}
#endif

}  // namespace pl
