/*
 * Exercises a settings store kept in a text file: it is loaded, changed and saved, then judged by
 * a second store or by the raw bytes on disk. The files live in temporary folders, so no real
 * settings are touched. The last test only asks for the default path, under a changed environment
 * that it puts back at the end.
 */
#include "platform/reg.h"

#include "support/filesizelimit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string kKey = "Software\\Maker\\Prog\\4.0\\General";

}  // namespace

TEST(SettingsStore, ValuesSurviveASaveAndALoadByteForByte) {
    TempDir dir;
    const std::string path = dir.File("deep/er/settings.ini");  // the folders are made
    {
        pl::SettingsStore store(path);
        EXPECT_TRUE(store.Load());  // a missing file is an empty store
        store.SetNumber(kKey, "Zoom", 150);
        store.SetNumber(kKey, "Big", 0xFFFFFFFFu);
        // The value holds what the line format itself uses: a backslash, both line ends, an equals
        // sign and a blank at the end, which a reader that trims would lose.
        store.SetText(kKey, "Text", "a\\b\nc\r = d \xC3\xA9 ");
        // The equals sign would end the name too early if it were written bare, and the empty text
        // must come back as present.
        store.SetText(kKey, "na=me", "");
        store.SetText("Other", "X", "1");
        std::string error;
        ASSERT_TRUE(store.Save(&error)) << error;
    }
    pl::SettingsStore back(path);
    ASSERT_TRUE(back.Load());
    pl::u32 n = 0;
    std::string t;
    EXPECT_TRUE(back.GetNumber(kKey, "zoom", n));  // names without regard to case
    EXPECT_EQ(n, 150u);
    EXPECT_TRUE(back.GetNumber(kKey, "Big", n));
    EXPECT_EQ(n, 0xFFFFFFFFu);
    EXPECT_TRUE(back.GetText(kKey, "Text", t));
    EXPECT_EQ(t, "a\\b\nc\r = d \xC3\xA9 ");
    EXPECT_TRUE(back.GetText(kKey, "na=me", t));
    EXPECT_EQ(t, "");
    EXPECT_FALSE(back.GetText(kKey, "Zoom", t));  // a number is not a text
    EXPECT_FALSE(back.GetNumber(kKey, "Missing", n));
    ASSERT_EQ(back.Keys().size(), 2u);
}

TEST(SettingsStore, LinesItCannotReadAreKeptThroughASave) {
    TempDir dir;
    const std::string path = dir.Write("s.ini",
                                       "; written by hand\n[K]\nA=dword:12\nB=qword:7\nC=dword:99999999999\n"
                                       "garbage\r\n[L]\nD=sz:x\n");
    pl::SettingsStore store(path);
    ASSERT_TRUE(store.Load());
    pl::u32 n = 0;
    EXPECT_TRUE(store.GetNumber("k", "A", n));
    EXPECT_FALSE(store.GetNumber("K", "B", n));
    EXPECT_FALSE(store.GetNumber("K", "C", n));  // beyond 32 bits
    store.DeleteValue("K", "A");
    store.DeleteKey("L");
    ASSERT_TRUE(store.Save());
    // A and the whole of [L] are gone, while B, C and the garbage line stay; the carriage return
    // after garbage is not written back.
    EXPECT_EQ(ReadFileBytes(path), "; written by hand\n[K]\nB=qword:7\nC=dword:99999999999\ngarbage\n\n");
}

TEST(SettingsStore, AFailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.Write("s.ini", "[K]\nA=dword:1\n");
    pl::SettingsStore store(path);
    ASSERT_TRUE(store.Load());
    // 4096 characters cannot fit under the limit of 1024 bytes, so the save has to fail.
    store.SetText("K", "Long", std::string(4096, 'x'));
    std::string error;
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(store.Save(&error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFileBytes(path), "[K]\nA=dword:1\n");
    int files = 0;  // no temporary file left behind
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST(SettingsStore, TheFileLivesUnderTheUsersConfigurationFolder) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv calls below may overwrite or free the text that getenv points to.
    const std::string keep = oldXdg != nullptr ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(pl::SettingsStore::DefaultPath(), "/cfg/kelmor/settings.ini");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the convention says
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        EXPECT_EQ(pl::SettingsStore::DefaultPath(), std::string(home) + "/.config/kelmor/settings.ini");
    }
    if (oldXdg != nullptr) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}
