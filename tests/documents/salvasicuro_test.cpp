#include "documents/salvasicuro.h"

#include "documents/tipofile.h"
#include "support/faultydisk.h"
#include "support/filesizelimit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
