#include "documents/salvasicuro.h"

#include "documents/tipofile.h"
#include "support/faultydisk.h"
#include "support/filesizelimit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }

std::vector<std::string> Names(const TempDir& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes text through the buffered file as a document save does; false when any step fails.
bool WriteThrough(const CStringA& path, const std::string& text) {
    TipoFile f(path);
    if (!f.Open(4, nullptr)) return false;
    bool ok = f.WriteBlock(text.data(), 1, static_cast<int>(text.size())) && f.SyncToDisk();
    return f.Close() && ok;
}

}  // namespace

TEST(SalvaSicuro, ReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const std::string path = dir.Write("doc.ac2", "old");
    ::chmod(path.c_str(), 0640);
    SalvaSicuro save(A(path));
    ASSERT_TRUE(save.Begin());
    EXPECT_EQ(ReadFileBytes(path), "old");  // untouched while the new content is written
    ASSERT_TRUE(WriteThrough(save.GetTempPath(), "new content"));
    ASSERT_TRUE(save.Commit(false));
    EXPECT_EQ(ReadFileBytes(path), "new content");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.ac2"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
}

TEST(SalvaSicuro, WithBackupTheOldFileIsKeptUnderItsBackupName) {
    TempDir dir;
    const std::string path = dir.Write("doc.ac2", "old");
    dir.Write("doc.ac2.bak", "older");
    SalvaSicuro save(A(path));
    ASSERT_TRUE(save.Begin());
    ASSERT_TRUE(WriteThrough(save.GetTempPath(), "new"));
    ASSERT_TRUE(save.Commit(true));
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(ReadFileBytes(dir.File("doc.ac2.bak")), "old");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"doc.ac2", "doc.ac2.bak"}));
}

TEST(SalvaSicuro, ANewFileNeedsNoBackup) {
    TempDir dir;
    SalvaSicuro save(A(dir.File("new.ac2")));
    ASSERT_TRUE(save.Begin());
    ASSERT_TRUE(WriteThrough(save.GetTempPath(), "x"));
    ASSERT_TRUE(save.Commit(true));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"new.ac2"});
}

TEST(SalvaSicuro, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string original(300, 'o');
    const std::string path = dir.Write("doc.ac2", original);
    {
        SalvaSicuro save(A(path));
        ASSERT_TRUE(save.Begin());
        {
            FileSizeLimit full(100);  // as a full disk: the write cannot complete
            EXPECT_FALSE(WriteThrough(save.GetTempPath(), std::string(20000, 'n')));
        }
        save.Abandon();
    }
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.ac2"});
}

TEST(SalvaSicuro, AGivenUpSaveRemovesItsTemporaryFileWhenItGoes) {
    TempDir dir;
    const std::string path = dir.Write("doc.ac2", "old");
    {
        SalvaSicuro save(A(path));
        ASSERT_TRUE(save.Begin());
        ASSERT_TRUE(WriteThrough(save.GetTempPath(), "half"));
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.ac2"});
}

TEST(SalvaSicuro, AFolderThatCannotTakeTheFileFailsAtTheStart) {
    TempDir dir;
    const std::string notAFolder = dir.Write("plain", "x");
    SalvaSicuro save(A(notAFolder + "/doc.ac2"));
    EXPECT_FALSE(save.Begin());
    EXPECT_FALSE(save.Commit(false));
    EXPECT_EQ(ReadFileBytes(notAFolder), "x");
}

TEST(SalvaSicuro, AFailedRenameLeavesTheTargetAndRemovesTheTemporaryFile) {
    TempDir dir;
    // A folder with something in it cannot be replaced by a file.
    const std::string target = dir.File("doc.ac2");
    std::filesystem::create_directory(target);
    dir.Write("doc.ac2/inner", "i");
    for (bool backup : {false, true}) {
        SalvaSicuro save(A(target));
        ASSERT_TRUE(save.Begin());
        ASSERT_TRUE(WriteThrough(save.GetTempPath(), "new"));
        EXPECT_FALSE(save.Commit(backup)) << backup;
        EXPECT_EQ(ReadFileBytes(target + "/inner"), "i");
        EXPECT_EQ(Names(dir), std::vector<std::string>{"doc.ac2"}) << backup;
    }
}

// Up to the moment the new file takes its place the old one stays under its name, also where
// the backup has to be a copy; and the next save clears what the killed one left.
TEST(SalvaSicuro, TheBackupIsMadeWithoutMovingTheOldFileAway) {
    for (bool links : {true, false}) {
        TempDir dir;
        const std::string path = dir.Write("doc.ac2", "old");
        dir.Write("doc.ac2.bak", "older");
        ::chmod(path.c_str(), 0640);
        FaultyDisk disk;
        disk.noLinks = !links;
        disk.killBefore = pl::CommitStep::Replace;
        {
            SalvaSicuro save(A(path));
            ASSERT_TRUE(save.Begin());
            ASSERT_TRUE(WriteThrough(save.GetTempPath(), "new"));
            EXPECT_FALSE(save.Commit(true));
        }
        EXPECT_EQ(ReadFileBytes(path), "old") << links;
        EXPECT_EQ(ReadFileBytes(path + ".bak"), "old") << links;
        struct stat st {};
        ASSERT_EQ(::stat((path + ".bak").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << links;
        EXPECT_EQ(Names(dir).size(), 3u) << links;  // and the killed save's temporary file

        disk.killBefore.reset();
        SalvaSicuro save(A(path));
        ASSERT_TRUE(save.Begin());
        ASSERT_TRUE(WriteThrough(save.GetTempPath(), "newer"));
        ASSERT_TRUE(save.Commit(true));
        EXPECT_EQ(ReadFileBytes(path), "newer") << links;
        EXPECT_EQ(ReadFileBytes(path + ".bak"), "old") << links;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"doc.ac2", "doc.ac2.bak"})) << links;
    }
}

// Where links are refused the backup is a copy, written under a temporary name and renamed
// onto the backup name once complete and synced: a process killed at the copy's first write
// leaves the previous backup (or no backup) under that name, never a cut file, and the next
// save clears what it left.
TEST(SalvaSicuro, AProcessKilledInsideTheBackupCopyLeavesTheBackupNameWhole) {
    for (bool previous : {true, false}) {
        TempDir dir;
        const std::string path =
            dir.Write("doc.ac2", std::string(3u << 20, 'o'));  // several writes
        if (previous) dir.Write("doc.ac2.bak", "older");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FaultyDisk disk;
            disk.noLinks = true;
            disk.onCopyWrite = [](std::size_t) { ::raise(SIGKILL); };
            SalvaSicuro save(A(path));
            const bool ok =
                save.Begin() && WriteThrough(save.GetTempPath(), "new") && save.Commit(true);
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << previous;
        EXPECT_TRUE(ReadFileBytes(path) == std::string(3u << 20, 'o')) << previous;
        EXPECT_EQ(std::filesystem::exists(path + ".bak"), previous);
        if (previous) { EXPECT_EQ(ReadFileBytes(path + ".bak"), "older"); }

        FaultyDisk disk;
        disk.noLinks = true;
        std::size_t copied = 0;
        disk.onCopyWrite = [&copied](std::size_t n) { copied += n; };
        SalvaSicuro save(A(path));
        ASSERT_TRUE(save.Begin());
        ASSERT_TRUE(WriteThrough(save.GetTempPath(), "new"));
        ASSERT_TRUE(save.Commit(true));
        EXPECT_EQ(copied, std::size_t{3u << 20});
        EXPECT_EQ(ReadFileBytes(path), "new");
        EXPECT_TRUE(ReadFileBytes(path + ".bak") == std::string(3u << 20, 'o')) << previous;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"doc.ac2", "doc.ac2.bak"})) << previous;
    }
}

// Where the file system gives no open-file-description locks the temporary file is written
// without one, and nothing is left beside the book; a folder that cannot be opened for its
// sync (written but not read) counts as one whose file system cannot sync folders.
TEST(SalvaSicuro, ASaveGoesOnWithoutLocksAndWithoutTheFoldersSync) {
    struct Case {
        const char* name;
        bool noLocks, folderUnreadable;
    };
    const Case cases[] = {
        {"no-locks", true, false}, {"folder-unreadable", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.Write("doc.ac2", "old");
        FaultyDisk disk;
        disk.noLocks = c.noLocks;
        disk.folderUnreadable = c.folderUnreadable;
        for (const char* text : {"new", "newer"}) {
            SalvaSicuro save(A(path));
            ASSERT_TRUE(save.Begin()) << c.name;
            ASSERT_TRUE(WriteThrough(save.GetTempPath(), text)) << c.name;
            EXPECT_TRUE(save.Commit(true)) << c.name;
            EXPECT_EQ(ReadFileBytes(path), text) << c.name;
            EXPECT_EQ(Names(dir), (std::vector<std::string>{"doc.ac2", "doc.ac2.bak"})) << c.name;
        }
        EXPECT_EQ(ReadFileBytes(path + ".bak"), "new") << c.name;
    }
}
