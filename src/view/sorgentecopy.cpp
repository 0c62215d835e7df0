#include "view/sorgentecopy.h"

namespace {

SorgenteCopy* g_source = nullptr;

}  // namespace

SorgenteCopy* GetCopySource() { return g_source; }

void SetCopySource(SorgenteCopy* source) { g_source = source; }

bool DropCopySource() {
    SorgenteCopy* source = g_source;
    if (source == nullptr) return false;
    // Forgotten first: the marquee's removal may start another copy.
    g_source = nullptr;
    source->ClearMark();
    return true;
}
