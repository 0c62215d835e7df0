/*
 * Runs the platform's file functions against real files in temporary folders: read locks, absolute
 * paths, name patterns, listings, and size, time, move and remove. The lock tests need a second
 * holder, once a forked child and once another descriptor of the same process. The child is
 * steered over two pipes with one byte per step, so the test waits for each change of the lock
 * instead of sleeping.
 */
#include "platform/fs.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pl;

namespace {

// A child process that takes the read lock on a file and holds it until told to let go.
class LockHolder {
public:
    // Both pipes must exist before the fork, so that parent and child share them; each side then
    // closes the ends it does not use. The closing read blocks until the child has answered 'y' or
    // 'n', so Locked() is settled once the constructor returns.
    explicit LockHolder(const std::string& path) {
        int toChild[2], toParent[2];
        // On this path m_pid stays -1 and m_locked false: Locked() reports the failure and the
        // destructor has no child to wait for.
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
        m_pid = ::fork();
        // The child never returns into the test. It leaves through _exit, which runs no exit
        // handlers and does not flush the stdio buffers copied from the parent.
        if (m_pid == 0) {
            ::close(toChild[1]);
            ::close(toParent[0]);
            const int fd = OpenReadLock(path);
            char ok = fd >= 0 ? 'y' : 'n';
            (void)!::write(toParent[1], &ok, 1);
            // Waits for the byte from Release(). If the parent just closes its end, the read
            // returns 0 and the child finishes too; that works because the child closed its own
            // copy of the write end above.
            char go;
            (void)!::read(toChild[0], &go, 1);
            // The close comes before the second byte, because Release() takes that byte as proof
            // that the lock is gone.
            CloseHandle(fd);
            (void)!::write(toParent[1], &ok, 1);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_toChild = toChild[1];
        m_fromChild = toParent[0];
        char ok = 0;
        m_locked = ::read(m_fromChild, &ok, 1) == 1 && ok == 'y';
    }
    bool Locked() const { return m_locked; }
    // Returns once the child has closed its descriptor.
    void Release() {
        char go = 'g', done;
        (void)!::write(m_toChild, &go, 1);
        (void)!::read(m_fromChild, &done, 1);
    }
    // The order matters. Closing m_toChild first wakes a child that was never released, which
    // waitpid would otherwise wait for without end. m_fromChild stays open until the child is
    // gone, so that its last write still finds a reader.
    ~LockHolder() {
        if (m_pid <= 0) return;
        ::close(m_toChild);
        int status;
        ::waitpid(m_pid, &status, 0);
        ::close(m_fromChild);
    }

private:
    pid_t m_pid = -1;
    int m_toChild = -1, m_fromChild = -1;
    bool m_locked = false;
};

}  // namespace

TEST(FsLock, AnotherProcessHoldingTheReadLockKeepsWritersOut) {
    TempDir dir;
    const std::string path = dir.Write("doc.ac2", "data");
    EXPECT_FALSE(IsLockedAgainstWriting(path));
    LockHolder holder(path);
    ASSERT_TRUE(holder.Locked());
    EXPECT_TRUE(IsLockedAgainstWriting(path));
    // Readers are still welcome.
    const int mine = OpenReadLock(path);
    EXPECT_GE(mine, 0);
    CloseHandle(mine);
    EXPECT_TRUE(IsLockedAgainstWriting(path));
    holder.Release();
    EXPECT_FALSE(IsLockedAgainstWriting(path));
}

// Record locks set with fcntl(F_SETLK) belong to the process and do not conflict within it, so a
// check built on them could not pass here.
TEST(FsLock, OwnDescriptorCountsAsAnotherHolder) {
    TempDir dir;
    const std::string path = dir.Write("doc.ac2", "data");
    const int fd = OpenReadLock(path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(IsLockedAgainstWriting(path));
    CloseHandle(fd);
    EXPECT_FALSE(IsLockedAgainstWriting(path));
}

// A missing file is not locked, but it cannot be opened for a lock either. A file without write
// permission counts as locked although nobody holds it.
TEST(FsLock, MissingAndReadOnlyFiles) {
    TempDir dir;
    EXPECT_FALSE(IsLockedAgainstWriting(dir.File("missing")));
    EXPECT_EQ(OpenReadLock(dir.File("missing")), -1);
    EXPECT_FALSE(PathExists(dir.File("missing")));  // nothing was created
    const std::string ro = dir.Write("ro.txt", "x");
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    EXPECT_TRUE(IsLockedAgainstWriting(ro));
    EXPECT_FALSE(PathIsWritable(ro));
}

// The paths are resolved as text: "b/.." cancels out, a ".." at the root stays at the root, double
// slashes collapse and a trailing slash is kept. A relative path is put behind the working
// directory.
TEST(FsPaths, AbsolutePathResolvesDotsByName) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"/a/b/../c/./d.txt", "/a/c/d.txt"},
        {"/a//b/", "/a/b/"},
        {"/../x", "/x"},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.in), c.out) << c.in;
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(AbsolutePath("x/../y.ac2"), std::string(cwd) + "/y.ac2");
    EXPECT_EQ(AbsolutePath(""), "");
}

// Patterns ignore case and follow the DOS habit that ".*" also fits a name without an extension. A
// leading dot hides a name from "*.cfg".
TEST(FsPaths, FilePatterns) {
    struct Case { const char* name; const char* pattern; bool match; };
    const Case cases[] = {
        {"kel4000.ita", "kel4000.*", true},
        {"KEL4000.DEU", "kel4000.*", true},
        {"kel4000", "kel4000.*", true},
        {"kel40001.ita", "kel4000.*", false},
        {"readme", "*.*", true},
        {"a.cfg", "*.cfg", true},
        {"a.cfgx", "*.cfg", false},
        {".hidden.cfg", "*.cfg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FsPaths, ListingSeparatesFilesAndFolders) {
    TempDir dir;
    dir.Write("a.cfg", "");
    dir.Write("b.txt", "");
    ASSERT_EQ(::mkdir(dir.File("sub.cfg").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(".", dir.File("loop").c_str()), 0);  // a recursive walk must not follow it
    ASSERT_EQ(::symlink("b.txt", dir.File("link.cfg").c_str()), 0);
    std::vector<std::string> cfg = ListFiles(dir.Path(), "*.cfg");
    // Sorted so that the comparison does not depend on the order of the listing.
    std::sort(cfg.begin(), cfg.end());
    EXPECT_EQ(cfg, (std::vector<std::string>{"a.cfg", "link.cfg"}));  // a linked file is a file
    // The slash at the end of the folder makes no difference. "loop", a link to a folder, appears
    // neither here nor among the directories below.
    std::vector<std::string> all = ListFiles(dir.Path() + "/", "*.*");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a.cfg", "b.txt", "link.cfg"}));
    EXPECT_EQ(ListDirectories(dir.Path()), std::vector<std::string>{"sub.cfg"});
    EXPECT_TRUE(ListFiles(dir.File("missing"), "*.*").empty());
}

TEST(FsPaths, SizeTimeMoveRemove) {
    TempDir dir;
    const std::string a = dir.Write("a", "12345");
    EXPECT_EQ(FileSizeOf(a), 5);
    EXPECT_EQ(FileSizeOf(dir.File("none")), -1);
    FileTime t;
    EXPECT_TRUE(FileWriteTime(a, t));
    // Shows that the year is the full calendar year, not an offset as in struct tm.
    EXPECT_GE(t.year, 2020);
    EXPECT_FALSE(FileWriteTime(dir.File("none"), t));
    EXPECT_TRUE(MoveFile(a, dir.File("b")));
    EXPECT_FALSE(PathExists(a));
    EXPECT_TRUE(RemoveFile(dir.File("b")));
    EXPECT_FALSE(RemoveFile(dir.File("b")));
}

// The replacement is state of the whole process, so the test ends by bringing the real directory
// back. The directory always comes back with a closing slash, even when it was set without one.
TEST(FsPaths, ExecutableDirectoryCanBeReplaced) {
    const std::string real = ExecutableDirectory();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    EXPECT_TRUE(PathExists(real + "test_platform"));
    SetExecutableDirectory("/opt/kel");
    EXPECT_EQ(ExecutableDirectory(), "/opt/kel/");
    SetExecutableDirectory("");
    EXPECT_EQ(ExecutableDirectory(), real);
}
