// File primitives over POSIX. Paths here are UTF-8, as the file system has them; the
// program's 8-bit paths are converted by the caller.
#pragma once
#include "platform/core.h"
#include <string>
#include <vector>

namespace pl {

bool PathExists(const std::string& path);
bool PathIsWritable(const std::string& path);  // false also when no write bit is set
bool IsDirectory(const std::string& path);

// The absolute form of a path: relative paths are taken from the working directory and
// "." and ".." are resolved by name. The file need not exist; symbolic links are kept.
// Empty when the working directory cannot be read.
std::string AbsolutePath(const std::string& path);

bool RemoveFile(const std::string& path);
bool MoveFile(const std::string& from, const std::string& to);

// -1 when the path does not exist or is not a regular file.
long long FileSizeOf(const std::string& path);

struct FileTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// Last-write time in local time; false when the path does not exist.
bool FileWriteTime(const std::string& path, FileTime& out);

// Names (not paths) of the entries of a directory, in the order the file system returns
// them. Files: regular files (symbolic links followed) whose name matches the pattern;
// directories: every subdirectory except ".", ".." and symbolic links. The pattern takes '*' and '?',
// without regard to case, and "*.*" or a trailing ".*" also match names without an
// extension, as the program's patterns expect.
std::vector<std::string> ListFiles(const std::string& dir, const std::string& pattern);
std::vector<std::string> ListDirectories(const std::string& dir);
// Every name a directory holds but "." and "..", none of them looked at: one read of the
// directory, where the lists above look at each entry.
std::vector<std::string> ListNames(const std::string& dir);
bool MatchFilePattern(const std::string& name, const std::string& pattern);

// A read-only descriptor holding an open-file-description read lock over the whole
// file, which tells every other opener (this process's other descriptors included) that
// the file must not be written. -1 when the file cannot be opened or another holder has
// it locked for writing. Where the file system gives no such locks it holds none.
int OpenReadLock(const std::string& path);

// A whole-file open-file-description lock (F_RDLCK or F_WRLCK) on an open descriptor, without
// waiting; false when another holds a conflicting one.
bool SetOfdLock(int fd, short type);
// Whether a refused lock (its errno) says that the file system gives no such locks (a share
// without its lock service, some user-space file systems) rather than that another holds one.
bool LockUnsupported(int error);
void CloseHandle(int fd);
// True when a write lock cannot be had on the file because someone holds a lock on it,
// or when it cannot be opened for writing at all. False for a missing file, and where the
// file system gives no locks: whether another holds the file is then unknown.
bool IsLockedAgainstWriting(const std::string& path);

// What tells a file under a name from another put there, or from itself rewritten.
struct FileIdentity {
    u64 device = 0;
    u64 inode = 0;
    i64 size = 0;
    i64 writeSeconds = 0;
    i64 writeNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// False when the path leads to nothing (or the descriptor is not open).
bool IdentifyFile(const std::string& path, FileIdentity& out);
bool IdentifyOpenFile(int fd, FileIdentity& out);

// Folder of the running program, ending with '/'. Tests may set another; an empty text
// goes back to the real one.
std::string ExecutableDirectory();
void SetExecutableDirectory(const std::string& dir);

}  // namespace pl
