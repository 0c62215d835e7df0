/*
 * Handles paths as ANSI texts and converts them at the moment of a file system call: ToOemFileName
 * first, then ToFileSystemPath. Names that come back take the reverse way, through
 * FromFileSystemPath and ToAnsiFileName. The functions that split a path or change its extension
 * make it absolute first, so their results are absolute or cut from an absolute path. For backups,
 * KeepUnderBackupName picks the name and MakeBackupCopy supplies the step that stores the content.
 */
#include "base/filepath.h"
#include "base/contcampo.h"
#include "base/systemhelpers.h"
#include "base/waittool.h"
#include "platform/disk.h"
#include "platform/fs.h"
#include "platform/text.h"
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// The view borrows the string's characters, so the CStringA must outlive it; callers keep the full
// path in a local variable for this reason.
std::string_view View(const CStringA& s) {
    return s.HasText() ? std::string_view(s.CStr(), s.Length()) : std::string_view();
}

CStringA FromStd(const std::string& s) {
    CStringA out;
    if (!s.empty()) out.AssignChars(s.data(), static_cast<u32>(s.size()));
    return out;
}

// The name part of a path: from after its last '/'.
std::size_t NameStart(std::string_view p) {
    const std::size_t slash = p.rfind('/');
    // For "a/b.txt" this is 2; without a slash the whole text is the name.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string ToFileSystemPath(const CStringA& path) { return pl::AnsiToUtf8(View(path)); }

bool FromFileSystemPath(const std::string& utf8, CStringA& out) {
    std::string ansi;
    // On failure out keeps its old value.
    if (pl::Utf8ToAnsi(utf8, ansi) != 0) return false;
    out = FromStd(ansi);
    return true;
}

namespace {

// Names go to the OEM page only on systems of neither family the program knows.
bool UsesOemNames() {
    const int id = GetPlatformId();
    return id != 1 && id != 2;
}

}  // namespace

CStringA ToOemFileName(CStringA path) {
    if (path.HasText() && UsesOemNames()) path.AnsiToOem();
    return path;
}

CStringA ToAnsiFileName(CStringA path) {
    if (path.HasText() && UsesOemNames()) path.OemToAnsi();
    return path;
}

CStringA GetFullPath(CStringA path) {
    if (!path.HasText()) return CStringA();
    CStringA out;
    // An absolute path that has no ANSI form ends as an empty text, just like an empty input.
    if (!FromFileSystemPath(pl::AbsolutePath(ToFileSystemPath(ToOemFileName(path))), out))
        return CStringA();
    return ToAnsiFileName(out);
}

CStringA GetPathName(CStringA path) {
    const CStringA full = GetFullPath(path);
    const std::string_view v = View(full);
    return FromStd(std::string(v.substr(NameStart(v))));
}

CStringA GetPathDirectory(CStringA path) {
    const CStringA full = GetFullPath(path);
    const std::string_view v = View(full);
    return FromStd(std::string(v.substr(0, NameStart(v))));
}

bool ChangeFileExtension(CStringA& path, CStringA extension) {
    if (!path.HasText()) return false;
    const CStringA full = GetFullPath(path);
    std::string s(View(full));
    const std::size_t name = NameStart(s);
    const std::size_t dot = s.rfind('.');
    // Only a dot inside the name starts an extension: in "/a.b/c" the last dot is at 2 and the
    // name at 5, so nothing is cut.
    if (dot != std::string::npos && dot >= name) s.erase(dot);
    // The dot is added here, so extension comes without one; an empty extension just removes the
    // old one.
    if (extension.HasText()) s += "." + std::string(View(extension));
    // The caller's path also becomes absolute, even if it came in relative.
    path = FromStd(s);
    return true;
}

bool FileExists(CStringA path) {
    return path.HasText() && pl::PathExists(ToFileSystemPath(ToOemFileName(path)));
}

bool DeleteFileIfExists(CStringA path) {
    // A file that is not there counts as deleted, and so does an empty path.
    if (!FileExists(path)) return true;
    return pl::RemoveFile(ToFileSystemPath(ToOemFileName(path)));
}

bool RenameFile(CStringA from, CStringA to) {
    return pl::MoveFile(ToFileSystemPath(ToOemFileName(from)), ToFileSystemPath(ToOemFileName(to)));
}

int GetFileSize(CStringA path) {
    if (!path.HasText()) return 0;
    const long long size = pl::FileSizeOf(ToFileSystemPath(ToOemFileName(GetFullPath(path))));
    if (size < 0) return 0;
    // Larger sizes are held at 2147483647, since the plain cast could turn them negative.
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
}

CStringA GetFileDateTime(CStringA path) {
    pl::FileTime t;
    if (!path.HasText() || !pl::FileWriteTime(ToFileSystemPath(ToOemFileName(path)), t))
        return CStringA();
    // Directory entries keep the seconds in two-second steps.
    char buf[32];
    // Integer division drops the odd second: 37 / 2 * 2 gives 36.
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second / 2 * 2);
    return CStringA(buf);
}

bool IsFileInUse(CStringA path) {
    if (!path.HasText()) return false;
    return pl::IsLockedAgainstWriting(ToFileSystemPath(ToOemFileName(path)));
}

bool ListDirectoryFiles(CStringA directory, CStringA pattern, ContCampo& list, bool recursive) {
    // The names found are appended directly to the folder, so it must end with a slash.
    if (!directory.HasText() || directory.CharAt(directory.Length() - 1) != '/')
        directory += CStringA("/");
    const std::string dir = ToFileSystemPath(directory);
    const std::string pat = ToFileSystemPath(pattern);
    int tag = list.MaxTag() + 1;
    for (const std::string& name : pl::ListFiles(dir, pat)) {
        CStringA ansi;
        // Skipped before a tag is taken, so the tags stay consecutive.
        if (!FromFileSystemPath(name, ansi)) continue;
        list.SetField(tag++, directory + ToAnsiFileName(ansi));
    }
    if (recursive) {
        for (const std::string& name : pl::ListDirectories(dir)) {
            CStringA ansi;
            if (!FromFileSystemPath(name, ansi)) continue;
            // The nested call works out its first tag from the list again, so it goes on after the
            // entries added above.
            ListDirectoryFiles(directory + ToAnsiFileName(ansi), pattern, list, true);
        }
    }
    return true;
}

// The root stands where a drive would: "/...name" for a path that does not fit.
CStringA ShortenPathForDisplay(CStringA path, unsigned maxLength) {
    // Limits under 10 become 20. The room computed below is therefore at least 10 - 1 - 3 = 6 and
    // cannot wrap below zero.
    if (maxLength < 10) maxLength = 20;
    if (path.Length() <= maxLength) return path;
    const std::string s(View(path));
    const std::size_t rootLen = s[0] == '/' ? 1 : 0;
    const std::size_t room = maxLength - rootLen - 3;
    std::string tail = s.substr(rootLen);
    // Drops leading folders until the rest fits. "/home/user/docs/file.txt" with a limit of 20 has
    // room for 16: the tail shrinks from 23 to 18 to 13 characters, giving "/...docs/file.txt".
    while (tail.size() > room) {
        const std::size_t slash = tail.find('/');
        // A last name longer than the room is kept whole, so the result can exceed maxLength.
        if (slash == std::string::npos) break;
        tail.erase(0, slash + 1);
    }
    return FromStd(s.substr(0, rootLen) + "..." + tail);
}

namespace {

// The backup names of a file in the order they are tried: the file's name with ".bak" added
// (cut to fit), then, for a short name, the name with its extension changed to "bak". keep
// puts the file's content under one of them; a name another document holds is never taken.
template <typename Keep>
bool KeepUnderBackupName(const CStringA& path, Keep keep) {
    if (!FileExists(path)) return true;
    if (IsFileInUse(path)) return false;
    CStringA backup = path + ".bak";
    // A path of 253 characters would give 257; cut to 250 plus "~.bak" it gives 255.
    if (backup.Length() > 256) {
        CStringA cut = path;
        cut.SetLength(250);
        backup = cut + "~.bak";
    }
    // Replacing works here on a file that another document holds open; that file is not
    // ours to throw away.
    if (IsFileInUse(backup)) return false;
    if (keep(path, backup)) return true;
    // The limit applies to the path as passed in, folders included, not to the name alone.
    if (path.Length() <= 13) {
        CStringA second = path;
        if (!ChangeFileExtension(second, "bak")) return false;
        if (IsFileInUse(second)) return false;
        return keep(path, second);
    }
    return false;
}

}  // namespace

bool MakeBackupCopy(CStringA path, int copySteps) {
    return KeepUnderBackupName(path, [copySteps](const CStringA& from, const CStringA& to) {
        const std::string source = ToFileSystemPath(ToOemFileName(from));
        const std::string target = ToFileSystemPath(ToOemFileName(to));
        std::optional<WaitToolAccess> section;
        if (copySteps > 0) section.emplace(copySteps);
        // Created at the first progress call, because the size is known only then. Declared after
        // section, it is destroyed before it.
        std::optional<PassataAvanzamento> pass;
        return pl::KeepUnderName(source, target, [&pass, copySteps](u64 copied, u64 size) {
            if (!pass) pass.emplace(GetWaitTool(), copySteps, size);
            pass->At(copied);
        });
    });
}

bool BackupIsACopy(CStringA path) {
    return FileExists(path) && pl::LinksRefused(ToFileSystemPath(ToOemFileName(path)));
}
