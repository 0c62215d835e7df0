#include "documents/tipofile.h"
#include "base/cstringw.h"
#include "support/faultydisk.h"
#include "support/filesizelimit.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }

// Whether the file at path has bytes below offset whose place on the disk is not yet chosen,
// that is, that have not gone to the disk; nullopt where the file system does not say.
std::optional<bool> WaitsForTheDiskBelow(const std::string& path, unsigned long long offset) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    constexpr unsigned kExtents = 256;
    std::vector<unsigned char> buffer(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    map->fm_start = 0;
    map->fm_length = offset;
    map->fm_extent_count = kExtents;
    const bool said = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    ::close(fd);
    if (!said) return std::nullopt;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i)
        if ((map->fm_extents[i].fe_flags & FIEMAP_EXTENT_DELALLOC) != 0) return true;
    return false;
}

// Writes megabytes of 1 MB blocks; false on a failed write.
bool WriteMegabytes(TipoFile& f, int megabytes) {
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < megabytes; ++i)
        if (!f.WriteBlock(block.data(), 1, static_cast<int>(block.size()))) return false;
    return true;
}

}  // namespace

// Each mode is tried on a file holding "abc": read one byte, go back to the start, write
// "XY", close, and look at what the file holds.
TEST(TipoFile, OpenModes) {
    struct Case { int mode; const char* modeText; int firstByte; bool writes; const char* after; };
    const Case cases[] = {
        {0, "r", 'a', false, "abc"},
        {1, "w", -1, true, "XY"},
        {2, "a", -1, true, "abcXY"},
        {3, "r+", 'a', true, "XYc"},
        {4, "w+", -1, true, "XY"},
        {5, "a+", 'a', true, "abcXY"},
    };
    for (const char* text : {static_cast<const char*>(nullptr), "t"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + (text ? " t" : " b"));
            TempDir dir;
            TipoFile f(A(dir.Write("f", "abc")));
            ASSERT_TRUE(f.Open(c.mode, text));
            EXPECT_EQ(f.Mode(), A(std::string(c.modeText) + (text ? "t" : "b")));
            char ch = 0;
            const bool read = f.ReadByte(ch);
            EXPECT_EQ(read ? ch : -1, c.firstByte);
            EXPECT_TRUE(f.Seek(0));
            EXPECT_EQ(f.WriteText("XY"), c.writes);
            EXPECT_TRUE(f.Close());
            EXPECT_EQ(ReadFileBytes(dir.File("f")), c.after);
        }
    }
}

TEST(TipoFile, ModeOutsideTheSixFailsWithoutStream) {
    TempDir dir;
    TipoFile f(A(dir.Write("f", "abc")));
    EXPECT_FALSE(f.Open(6, nullptr));
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Mode(), "b");
    EXPECT_FALSE(f.Open(-1, "t"));
    EXPECT_EQ(f.Mode(), "t");
    char ch;
    EXPECT_FALSE(f.ReadByte(ch));
    EXPECT_EQ(ch, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("f")), "abc");
}

TEST(TipoFile, MissingPathForReadingCreatesNothing) {
    TempDir dir;
    for (int mode : {0, 3}) {
        TipoFile f(A(dir.File("none.ac2")));
        EXPECT_FALSE(f.Open(mode, nullptr));
        EXPECT_FALSE(FileExists(A(dir.File("none.ac2"))));
    }
    TipoFile noPath("");
    EXPECT_FALSE(noPath.Open(4, nullptr));
    TipoFile folder(A(dir.Path()));
    EXPECT_FALSE(folder.Open(0, nullptr));
}

TEST(TipoFile, ReadingPastTheEnd) {
    TempDir dir;
    TipoFile f(A(dir.Write("f", std::string("ab\0c", 4))));
    ASSERT_TRUE(f.Open(0, nullptr));
    CStringA text = "old";
    EXPECT_TRUE(f.ReadText(text, 0));
    EXPECT_EQ(text.Length(), 0u);
    EXPECT_EQ(f.Tell(), 0);
    EXPECT_TRUE(f.ReadText(text, 10));  // a short read is accepted
    EXPECT_EQ(text.Length(), 4u);       // the zero byte stays in the text
    EXPECT_EQ(text.CharAt(3), 'c');
    EXPECT_FALSE(f.ReadText(text, 1));
    EXPECT_EQ(text.Length(), 0u);
    char ch;
    EXPECT_FALSE(f.ReadByte(ch));
    u32 word = 0;
    EXPECT_FALSE(f.ReadBlock(&word, 4, 1));
    EXPECT_EQ(f.ErrorIndication(), 0);  // the end is no error
    // The stream stays usable.
    ASSERT_TRUE(f.Seek(2));
    ASSERT_TRUE(f.ReadByte(ch));
    EXPECT_EQ(ch, '\0');
    ASSERT_TRUE(f.Seek(0));
    EXPECT_TRUE(f.ReadBlock(&word, 4, 1));
    EXPECT_EQ(word, 0x63006261u);
}

TEST(TipoFile, WideTextIsLittleEndianUnits) {
    TempDir dir;
    TipoFile f(A(dir.File("w")));
    ASSERT_TRUE(f.Open(4, nullptr));
    CStringW wide(CStringA("A\xE9"));  // é
    EXPECT_TRUE(f.WriteWideText(wide));
    EXPECT_TRUE(f.WriteWideText(CStringW()));
    EXPECT_TRUE(f.WriteNewLine());
    ASSERT_TRUE(f.Seek(0));
    CStringW back;
    EXPECT_TRUE(f.ReadWideText(back, 2));
    EXPECT_EQ(back.CharAt(0), u'A');
    EXPECT_EQ(back.CharAt(1), u'\u00E9');
    EXPECT_TRUE(f.ReadWideText(back, 4));  // a short read: "\r\n" is one unit
    EXPECT_EQ(back.CharAt(0), 0x0A0D);
    EXPECT_EQ(back.CharAt(1), 0);
    EXPECT_FALSE(f.ReadWideText(back, 1));
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("w")), std::string("A\0\xE9\0\r\n", 6));
}

TEST(TipoFile, WritesNeedAStreamAndEmptyTextsWriteNothing) {
    TempDir dir;
    TipoFile f(A(dir.File("x")));
    EXPECT_FALSE(f.WriteText("abc"));
    EXPECT_FALSE(f.WriteBlock("abc", 1, 3));
    EXPECT_EQ(f.Tell(), -1);
    ASSERT_TRUE(f.Open(1, nullptr));
    EXPECT_TRUE(f.WriteText(""));
    EXPECT_FALSE(f.WriteBlock(nullptr, 1, 3));
    EXPECT_FALSE(f.WriteBlock("abc", 0, 3));
    EXPECT_EQ(f.Tell(), 0);
}

TEST(TipoFile, PathIsFixedWhileOpen) {
    TempDir dir;
    TipoFile f(A(dir.Write("a", "1")));
    ASSERT_TRUE(f.Open(0, nullptr));
    EXPECT_FALSE(f.SetPath(A(dir.File("b"))));
    CStringA path;
    f.GetPath(path);
    EXPECT_EQ(path, A(dir.File("a")));
    ASSERT_TRUE(f.Close());
    EXPECT_TRUE(f.SetPath(A(dir.File("b"))));
    EXPECT_FALSE(f.Exists());
}

TEST(TipoFile, LockHandleMarksTheFileInUseUntilTheNextOpen) {
    TempDir dir;
    const CStringA path = A(dir.Write("doc.ac2", "data"));
    TipoFile f(path);
    EXPECT_FALSE(IsFileInUse(path));
    EXPECT_TRUE(f.OpenLockHandle());
    EXPECT_TRUE(IsFileInUse(path));
    EXPECT_FALSE(MakeBackupCopy(path));  // a file in use gets no backup
    EXPECT_TRUE(FileExists(path));
    // Saving reopens the file, which lets go of the lock first.
    ASSERT_TRUE(f.Open(4, nullptr));
    EXPECT_FALSE(f.HasLockHandle());
    EXPECT_FALSE(f.OpenLockHandle());  // not while the stream is open
    ASSERT_TRUE(f.Close());
    EXPECT_FALSE(IsFileInUse(path));
    TipoFile missing(A(dir.File("none")));
    EXPECT_FALSE(missing.OpenLockHandle());
}

TEST(TipoFile, ABackupNameHeldOpenIsNotDeletedToMakeTheBackup) {
    TempDir dir;
    const CStringA path = A(dir.Write("doc.ac2", "new"));
    const CStringA backup = A(dir.Write("doc.ac2.bak", "another open document"));
    TipoFile held(backup);
    ASSERT_TRUE(held.OpenLockHandle());
    EXPECT_FALSE(MakeBackupCopy(path));
    EXPECT_EQ(ReadFileBytes(std::string(backup.CStr())), "another open document");
    EXPECT_EQ(ReadFileBytes(std::string(path.CStr())), "new");
    held.CloseLockHandle();
    EXPECT_TRUE(MakeBackupCopy(path));
    EXPECT_EQ(ReadFileBytes(std::string(backup.CStr())), "new");
}

// Another instance of the program keeps a document open: its lock handle lives in a
// child process, and this process must see the file in use until the child lets go.
TEST(TipoFile, LockHandleOfAnotherProcessMakesTheFileInUse) {
    TempDir dir;
    const CStringA path = A(dir.Write("doc.ac2", "data"));
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TipoFile held(path);
        const char ok = held.OpenLockHandle() ? 'y' : 'n';
        (void)!::write(toParent[1], &ok, 1);
        char go;
        (void)!::read(toChild[0], &go, 1);
        held.CloseLockHandle();
        (void)!::write(toParent[1], &ok, 1);
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(toParent[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    EXPECT_TRUE(IsFileInUse(path));
    EXPECT_FALSE(MakeBackupCopy(path));
    const char go = 'g';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    ASSERT_EQ(::read(toParent[0], &ok, 1), 1);
    EXPECT_FALSE(IsFileInUse(path));
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
    EXPECT_TRUE(MakeBackupCopy(path));
    EXPECT_TRUE(FileExists(path + ".bak"));
}

TEST(TipoFile, SyncNeedsAStream) {
    TempDir dir;
    TipoFile f(A(dir.File("s")));
    EXPECT_FALSE(f.SyncToDisk());
    ASSERT_TRUE(f.Open(1, nullptr));
    EXPECT_TRUE(f.WriteText("abc"));
    EXPECT_TRUE(f.SyncToDisk());
    EXPECT_EQ(ReadFileBytes(dir.File("s")), "abc");  // on disk before the close
}

// A large save's file goes to the disk as it is written, not all at its closing sync, which
// would hold the bar still while the disk takes it all.
TEST(TipoFile, SyncedInPartsTheBytesGoToTheDiskAsTheyAreWritten) {
    TempDir dir;
    {
        // Only a file system that puts off choosing where written bytes go can show when
        // they went.
        TipoFile probe(A(dir.File("probe")));
        ASSERT_TRUE(probe.Open(1, nullptr));
        ASSERT_TRUE(WriteMegabytes(probe, 2));
        ASSERT_TRUE(probe.Close());
        if (WaitsForTheDiskBelow(dir.File("probe"), 1 << 20) != true)
            GTEST_SKIP() << "the file system of " << dir.File("") << " does not say";
    }
    TipoFile f(A(dir.File("f")));
    ASSERT_TRUE(f.Open(4, nullptr));
    f.SyncEvery(1 << 20);
    ASSERT_TRUE(WriteMegabytes(f, 4));
    EXPECT_EQ(WaitsForTheDiskBelow(dir.File("f"), 3 << 20), false);
    EXPECT_TRUE(f.SyncToDisk());
    EXPECT_EQ(WaitsForTheDiskBelow(dir.File("f"), 4 << 20), false);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("f")).size(), 4u << 20);
}

// The flusher's failure is the file's, whether the writer syncs and closes or only closes.
TEST(TipoFile, AFailureOfTheFlusherIsReportedByTheCloseThatEndsIt) {
    using Fault = FaultyDisk::Fault;
    for (Fault fault : {Fault::AtOnce, Fault::WhenWriterGoesOn, Fault::WhenJoined}) {
        for (bool syncFirst : {false, true}) {
            TempDir dir;
            FaultyDisk disk;
            disk.flusherSync = fault;
            TipoFile f(A(dir.File("f")));
            ASSERT_TRUE(f.Open(4, nullptr));
            f.SyncEvery(disk.part);
            const std::string block(disk.part, 'x');
            // Three parts start the flusher; the writer may hear of its failure from the sixth.
            bool written = true;
            for (int i = 0; i < 4; ++i) written = f.WriteBlock(block.data(), 1, static_cast<int>(block.size())) && written;
            const bool synced = syncFirst ? f.SyncToDisk() : true;
            const bool closed = f.Close();
            EXPECT_EQ(disk.FlusherSyncs(), 1);
            EXPECT_FALSE(written && synced && closed) << static_cast<int>(fault) << syncFirst;
            if (syncFirst) {
                EXPECT_FALSE(written && synced) << static_cast<int>(fault);
            }
        }
    }
}

TEST(TipoFile, AWriteCutShortIsAFailure) {
    TempDir dir;
    TipoFile f(A(dir.File("f")));
    ASSERT_TRUE(f.Open(4, nullptr));
    const std::string big(20000, 'x');  // larger than the stream's buffer, so it reaches the file
    {
        FileSizeLimit full(100);
        EXPECT_FALSE(f.WriteBlock(big.data(), 1, static_cast<int>(big.size())));
    }
    ASSERT_TRUE(f.Close());
}
