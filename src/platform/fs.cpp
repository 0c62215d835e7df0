/*
 * Answers questions about files and directories with direct POSIX calls and reports failure
 * through the result: false, -1, an empty string or an empty list. The two file and directory
 * lists share one loop that looks at each entry and leaves the choice to a predicate. The lock
 * probes open a descriptor, ask the disk host for the lock and consult errno when it is refused,
 * so that a file system without locks is not mistaken for a locked file. The only state kept
 * between calls is the replacement for the program's folder.
 */
#include "platform/fs.h"
#include "platform/disk.h"
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pl {

namespace {

std::string& ExecutableDirectoryOverride() {
    static std::string dir;
    return dir;
}

}  // namespace

bool SetOfdLock(int fd, short type) {
    // The braces also zero l_pid, which F_OFD_SETLK requires; with another value there the call
    // fails with EINVAL.
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // Length 0 means up to the end of the file, wherever it moves, so bytes appended later are
    // covered too.
    fl.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool PathExists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

// A file without any write permission bit counts as read-only even for the superuser,
// whom access() would let write it: the user marked it so.
bool PathIsWritable(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::access(path.c_str(), W_OK) == 0 &&
           ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) return {};
    std::string whole;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return {};
        whole = std::string(cwd) + "/" + path;
    } else {
        whole = path;
    }
    // Splits at each '/' and uses the parts as a stack: "/a/./b/../c/" pushes a, skips ".", pushes
    // b, pops it for "..", and pushes c, giving "/a/c/".
    std::vector<std::string> parts;
    std::size_t i = 0;
    // With i equal to the size the last part is empty and is skipped; i then passes the size and
    // the loop ends.
    while (i <= whole.size()) {
        std::size_t j = whole.find('/', i);
        if (j == std::string::npos) j = whole.size();
        const std::string part = whole.substr(i, j - i);
        if (part == "..") {
            // At the root ".." has nothing to pop and is dropped, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    // A name that ended with a separator names a folder; keep that.
    if (whole.back() == '/' && out.back() != '/') out += '/';
    return out;
}

bool RemoveFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool MoveFile(const std::string& from, const std::string& to) {
    // rename replaces an existing target in one step, but it cannot cross file systems; such a
    // move returns false and leaves the source in place.
    return !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
}

long long FileSizeOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

bool FileWriteTime(const std::string& path, FileTime& out) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    struct tm local {};
    const time_t t = st.st_mtime;
    if (::localtime_r(&t, &local) == nullptr) return false;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    return true;
}

bool MatchFilePattern(const std::string& name, const std::string& pattern) {
    // These two are answered before fnmatch because FNM_PERIOD would keep '*' from matching a
    // leading dot: "*" accepts ".profile", while "*file" does not.
    if (pattern == "*.*" || pattern == "*") return true;
    if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    // "name.*" also finds "name" itself.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos) {
        // "read*.*" is retried as "read*", which finds "readme"; a name that has a dot was already
        // decided by the full pattern.
        const std::string stem = pattern.substr(0, pattern.size() - 2);
        return ::fnmatch(stem.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
    }
    return false;
}

namespace {

// A directory that cannot be opened gives the same empty list as one without matches.
template <typename Keep>
std::vector<std::string> ListEntries(const std::string& dir, bool followLinks, Keep keep) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return names;
    std::string base = dir;
    if (!base.empty() && base.back() != '/') base += '/';
    while (const dirent* e = ::readdir(d)) {
        // Copied at once, since the entry may be overwritten by the next readdir.
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        const std::string path = base + name;
        // An entry deleted since it was read, or a dangling link when links are followed, fails
        // here and is passed over without ending the list.
        if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) continue;
        if (keep(name, st)) names.push_back(name);
    }
    ::closedir(d);
    return names;
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& dir, const std::string& pattern) {
    return ListEntries(dir, true, [&](const std::string& name, const struct stat& st) {
        return S_ISREG(st.st_mode) && MatchFilePattern(name, pattern);
    });
}

std::vector<std::string> ListDirectories(const std::string& dir) {
    // A linked folder is left out: it could lead back up and never end a recursive walk.
    return ListEntries(dir, false, [](const std::string&, const struct stat& st) {
        return S_ISDIR(st.st_mode);
    });
}

std::vector<std::string> ListNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return names;
}

// Pass the errno of the failed lock call before another call can change it.
bool LockUnsupported(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOTSUP;
}

int OpenReadLock(const std::string& path) {
    if (path.empty()) return -1;
    // O_NONBLOCK keeps the open from waiting for a writer if the path names a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    // errno is consulted only after a refusal. When locks are unsupported the descriptor is still
    // returned, and in either case the caller must close it, which also ends a lock held through
    // it.
    if (!GetDiskHost()->LockFile(fd, false) && !LockUnsupported(errno)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<u64>(st.st_dev);
    id.inode = static_cast<u64>(st.st_ino);
    id.size = static_cast<i64>(st.st_size);
    id.writeSeconds = static_cast<i64>(st.st_mtim.tv_sec);
    id.writeNanoseconds = static_cast<i64>(st.st_mtim.tv_nsec);
    return id;
}

}  // namespace

// Links are followed, so the result can be compared with IdentifyOpenFile to tell whether the name
// still leads to the file that is open.
bool IdentifyFile(const std::string& path, FileIdentity& out) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    out = IdentityOf(st);
    return true;
}

bool IdentifyOpenFile(int fd, FileIdentity& out) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return false;
    out = IdentityOf(st);
    return true;
}

void CloseHandle(int fd) {
    if (fd >= 0) ::close(fd);
}

bool IsLockedAgainstWriting(const std::string& path) {
    if (!PathExists(path)) return false;
    if (!PathIsWritable(path)) return true;
    // A write lock needs a descriptor open for writing; without O_CREAT or O_TRUNC the probe
    // neither makes the file nor empties it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;
    // Where no lock can be had at all, nobody's lock can be told: the file counts as free.
    const bool free = GetDiskHost()->LockFile(fd, true) || LockUnsupported(errno);
    // Closing the descriptor drops the probe's lock with it.
    ::close(fd);
    return !free;
}

std::string ExecutableDirectory() {
    const std::string& forced = ExecutableDirectoryOverride();
    if (!forced.empty()) return forced.back() == '/' ? forced : forced + '/';
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string exe(buf, static_cast<std::size_t>(n));
    // Keeps the last slash: for "/opt/app/run" it is at index 8, and the first 9 characters are
    // "/opt/app/".
    return exe.substr(0, exe.rfind('/') + 1);
}

void SetExecutableDirectory(const std::string& dir) { ExecutableDirectoryOverride() = dir; }

}  // namespace pl
