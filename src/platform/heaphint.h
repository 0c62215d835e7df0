// A hint to the heap after a pass that freed much of it.
#pragma once
#include <cstddef>

namespace pl {

// Gives the pages that only freed blocks occupy back to the system, wherever they lie in the
// heap: for a pass that frees much of the heap while new blocks come from other threads' heaps,
// which would otherwise not reuse them. Nothing where the heap cannot be asked.
void ReleaseFreedMemory();

}  // namespace pl
