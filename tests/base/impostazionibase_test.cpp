#include "base/impostazionibase.h"

#include "base/canonicalpath.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }
std::string S(const CStringA& s) { return std::string(s.CStr(), s.Length()); }

std::vector<std::string> List(const ImpostazioniBase& s) {
    std::vector<std::string> out;
    for (const CStringA& p : s.RecentFiles()) out.emplace_back(p.CStr(), p.Length());
    return out;
}

}  // namespace

TEST(CanonicalPath, ResolvesLinksDotsAndMissingNamesButKeepsCase) {
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    dir.Write("Book.ac2", "x");
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_symlink(dir.File("Book.ac2"), dir.File("link.ac2"));
    EXPECT_EQ(S(GetCanonicalPath(A(dir.File("sub/../Book.ac2")))), real + "/Book.ac2");
    EXPECT_EQ(S(GetCanonicalPath(A(dir.File("link.ac2")))), real + "/Book.ac2");
    EXPECT_EQ(S(GetCanonicalPath(A(dir.File("./new.ac2")))), real + "/new.ac2");
    EXPECT_TRUE(SameDocumentPath(A(dir.File("link.ac2")), A(dir.File("sub/../Book.ac2"))));
    EXPECT_FALSE(SameDocumentPath(A(dir.File("Book.ac2")), A(dir.File("book.ac2"))));
    EXPECT_FALSE(SameDocumentPath("", ""));
    EXPECT_FALSE(GetCanonicalPath("").HasText());
}

TEST(ImpostazioniBase, RecentFilesKeepTenCanonicalPathsNewestFirstComparedExactly) {
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    ImpostazioniBase s;
    for (int i = 0; i < 12; ++i) s.AddRecentFile(A(dir.File("f" + std::to_string(i))));
    ASSERT_EQ(s.RecentFiles().size(), 10u);
    EXPECT_EQ(List(s).front(), real + "/f11");
    EXPECT_EQ(List(s).back(), real + "/f2");
    s.AddRecentFile(A(dir.File("sub/../f5")));  // the same file moves to the front
    EXPECT_EQ(s.RecentFiles().size(), 10u);
    EXPECT_EQ(List(s).front(), real + "/f5");
    s.RemoveRecentFile(A(dir.File("F7")));  // another name: nothing goes
    EXPECT_EQ(s.RecentFiles().size(), 10u);
    s.RemoveRecentFile(A(dir.File("f7")));
    EXPECT_EQ(s.RecentFiles().size(), 9u);
    s.AddRecentFile("");
    EXPECT_EQ(s.RecentFiles().size(), 9u);
}

TEST(ImpostazioniBase, TheSharedRecordIsReplacedByACopyAndResetToDefaults) {
    ImpostazioniBase changed;
    changed.MaxUndo = 3;
    changed.SaveAutomatically = true;
    SetSettings(changed);
    changed.MaxUndo = 7;
    EXPECT_EQ(GetSettings()->MaxUndo, 3);
    EXPECT_TRUE(GetSettings()->SaveAutomatically);
    ResetSettings();
    EXPECT_EQ(GetSettings()->MaxUndo, 10);
    EXPECT_FALSE(GetSettings()->SaveAutomatically);
    EXPECT_TRUE(GetSettings()->CreateBackup);
    EXPECT_TRUE(GetSettings()->SmartFillAllowed(3999));
    EXPECT_FALSE(GetSettings()->SmartFillAllowed(4000));
}
