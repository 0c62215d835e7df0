/*
 * Resolves links in document paths so that two spellings of one file compare equal.
 */
#include "base/canonicalpath.h"

#include "base/filepath.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

bool RealPath(const std::string& in, std::string& out) {
    // Given null, realpath allocates the result itself, hence the free below.
    char* resolved = ::realpath(in.c_str(), nullptr);
    if (resolved == nullptr) return false;
    out = resolved;
    std::free(resolved);
    return true;
}

}  // namespace

CStringA GetCanonicalPath(CStringA path) {
    if (!path.HasText()) return CStringA();
    const CStringA full = GetFullPath(path);
    const std::string fs = ToFileSystemPath(ToOemFileName(full));
    std::string resolved;
    if (!RealPath(fs, resolved)) {
        // A file not yet saved cannot be resolved, so its folder is and the name is put back: with
        // /a linked to /b, /a/new becomes /b/new.
        const std::string::size_type slash = fs.rfind('/');
        std::string dir;
        if (slash == std::string::npos || !RealPath(slash == 0 ? "/" : fs.substr(0, slash), dir))
            return full;
        resolved = (dir == "/" ? dir : dir + "/") + fs.substr(slash + 1);
    }
    CStringA out;
    if (!FromFileSystemPath(resolved, out)) return full;
    return ToAnsiFileName(out);
}

bool SameDocumentPath(const CStringA& a, const CStringA& b) {
    // An empty path names no document, so two empty ones do not match.
    if (!a.HasText() || !b.HasText()) return false;
    const CStringA ca = GetCanonicalPath(a);
    const CStringA cb = GetCanonicalPath(b);
    return ca.Length() == cb.Length() && ca.View() == cb.View();
}
