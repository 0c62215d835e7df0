/*
 * Checks the helpers for paths and files: backup copies, parts of a path, shortening, size and
 * time, and directory listings. Tests that touch the disk create their files in a TempDir of their
 * own and compare contents or names afterwards, while the path tests work on fixed strings.
 * Listings come back in a ContCampo, one path under each numeric tag.
 */
#include "base/filepath.h"
#include "base/contcampo.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <ctime>
#include <sys/stat.h>
#include <utime.h>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }

}  // namespace

TEST(FilePath, BackupNames) {
    TempDir dir;
    // Names long enough that the whole path reaches 252 and 253 characters.
    const std::string base = dir.Path() + "/";
    // 252 characters still take the plain suffix and give 256. One more would give 257, so that
    // path is cut to 250 and takes "~.bak", 255 in all.
    const std::string p252 = base + std::string(252 - base.size(), 'a');
    const std::string p253 = base + std::string(253 - base.size(), 'b');
    // With a base this short the made-up names have more than 190 characters, so the cut at 250
    // falls inside the file name and the backup stays in the same directory.
    ASSERT_LT(base.size(), 60u);
    struct Case { std::string path; std::string backup; };
    const Case cases[] = {
        {base + "doc.ac2", base + "doc.ac2.bak"},
        {p252, p252 + ".bak"},
        {p253, p253.substr(0, 250) + "~.bak"},
    };
    for (const Case& c : cases) {
        dir.Write(c.path.substr(base.size()), "new");
        // An older backup is already there, so the test also proves that it is overwritten.
        dir.Write(c.backup.substr(base.size()), "stale backup");
        EXPECT_TRUE(MakeBackupCopy(A(c.path)));
        EXPECT_EQ(ReadFileBytes(c.path), "new");
        EXPECT_EQ(ReadFileBytes(c.backup), "new") << c.backup.size();
    }
}

// Nothing to back up counts as success, and no empty file may be left under either name.
TEST(FilePath, BackupOfAMissingFileCreatesNothing) {
    TempDir dir;
    EXPECT_TRUE(MakeBackupCopy(A(dir.File("none.ac2"))));
    EXPECT_FALSE(FileExists(A(dir.File("none.ac2"))));
    EXPECT_FALSE(FileExists(A(dir.File("none.ac2.bak"))));
}

TEST(FilePath, PathParts) {
    EXPECT_EQ(GetPathName("/home/u/books/2024.ac2"), "2024.ac2");
    // The step up is resolved, so books and the two dots cancel out; the result keeps its closing
    // slash.
    EXPECT_EQ(GetPathDirectory("/home/u/books/../2024.ac2"), "/home/u/");
    EXPECT_EQ(GetFullPath(""), "");
    EXPECT_EQ(GetPathName(""), "");
    CStringA p = "/a/b.c/name.ac2";
    EXPECT_TRUE(ChangeFileExtension(p, "bak"));
    EXPECT_EQ(p, "/a/b.c/name.bak");
    // Without an extension the new one is appended; the dot in the directory b.c must not be taken
    // for the start of one.
    p = "/a/b.c/name";
    EXPECT_TRUE(ChangeFileExtension(p, "bak"));
    EXPECT_EQ(p, "/a/b.c/name.bak");
    CStringA empty;
    EXPECT_FALSE(ChangeFileExtension(empty, "bak"));
}

TEST(FilePath, ShortenForDisplay) {
    struct Case { const char* path; unsigned max; const char* out; };
    // The path of 19 characters fits a limit of 19 unchanged. At 18 the leading directory gives
    // way to dots, leaving 17; at 15 that is still too long, so dir2 goes as well and 12 remain.
    const Case cases[] = {
        {"/dir1/dir2/file.ac2", 15, "/...file.ac2"},
        {"/dir1/dir2/file.ac2", 19, "/dir1/dir2/file.ac2"},
        {"/dir1/dir2/file.ac2", 18, "/...dir2/file.ac2"},
        {"/dir1/dir2/dir3/file.ac2", 5, "/...dir3/file.ac2"},  // 5 counts as 20
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPathForDisplay(c.path, c.max), c.out) << c.path << " " << c.max;
}

TEST(FilePath, SizeDateAndExistence) {
    TempDir dir;
    const std::string f = dir.Write("f.txt", "12345");
    EXPECT_EQ(GetFileSize(A(f)), 5);
    // A missing file has size 0, the same as an empty one, so only FileExists tells them apart.
    EXPECT_EQ(GetFileSize(A(dir.File("none"))), 0);
    struct tm t {};
    // tm counts years from 1900 and months from 0, so 11 is December; -1 leaves the question of
    // summer time to mktime.
    t.tm_year = 2004 - 1900; t.tm_mon = 11; t.tm_mday = 31;
    t.tm_hour = 23; t.tm_min = 59; t.tm_sec = 59; t.tm_isdst = -1;
    const struct utimbuf times = {std::mktime(&t), std::mktime(&t)};
    ASSERT_EQ(::utime(f.c_str(), &times), 0);
    // 59 seconds come back as 58, rounded down to the even second.
    EXPECT_EQ(GetFileDateTime(A(f)), "20041231235958");  // two-second steps
    EXPECT_EQ(GetFileDateTime(A(dir.File("none"))), "");
    EXPECT_TRUE(DeleteFileIfExists(A(dir.File("none"))));
    EXPECT_TRUE(DeleteFileIfExists(A(f)));
    EXPECT_FALSE(FileExists(A(f)));
    EXPECT_FALSE(FileExists(""));
}

// A file without write permission is reported as in use, while a missing file or an empty path is
// not.
TEST(FilePath, ReadOnlyFileIsInUse) {
    TempDir dir;
    const std::string f = dir.Write("ro.ac2", "x");
    ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    EXPECT_TRUE(IsFileInUse(A(f)));
    EXPECT_FALSE(IsFileInUse(A(dir.File("none"))));
    EXPECT_FALSE(IsFileInUse(""));
}

TEST(FilePath, ListingAppendsUnderTheNextTags) {
    TempDir dir;
    dir.Write("a.cfg", "");
    dir.Write("b.txt", "");
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
    dir.Write("sub/c.cfg", "");
    dir.Write("\xC3\xA9t\xC3\xA9.cfg", "");      // "été": spelled in the code page
    dir.Write("\xE2\x82\xAC.cfg", "");              // "€": 0x80 there
    dir.Write("\xD0\x96.cfg", "");                  // Cyrillic: no ANSI form, left out
    ContCampo list;
    // Tag 7 is taken beforehand, so the three matches must land on 8, 9 and 10. The text file, the
    // file in the subdirectory and the Cyrillic name add none.
    list.SetField(7, CStringA("kept"));
    EXPECT_TRUE(ListDirectoryFiles(A(dir.Path()), "*.cfg", list, false));
    EXPECT_EQ(list.MaxTag(), 10);
    std::vector<std::string> names;
    for (int tag = 8; tag <= 10; ++tag) {
        CStringA v;
        list.GetField(tag, v);
        names.push_back(v.CStr());
    }
    // The order in which a directory lists its files is not fixed, so both lists are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    const std::string base = dir.Path() + "/";
    std::vector<std::string> expected = {base + "a.cfg", base + "\x80.cfg", base + "\xE9t\xE9.cfg"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    ContCampo deep;
    // The closing slash must not be doubled in the path found. With subdirectories included and an
    // empty list, the single match gets tag 1.
    EXPECT_TRUE(ListDirectoryFiles(A(dir.Path() + "/"), "c.cfg", deep, true));
    EXPECT_EQ(deep.MaxTag(), 1);
    CStringA found;
    deep.GetField(1, found);
    EXPECT_EQ(found, A(base + "sub/c.cfg"));
}
