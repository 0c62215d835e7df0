/*
 * Exercises the settings record together with the store it is loaded from and saved to, the shared
 * record behind GetSettings, and the path comparison its recent files rely on. The tests on stored
 * settings change a record, save it, and check the outcome through a freshly loaded record or by
 * reading the stored keys directly. Two records in one test stand for two running instances, whose
 * saves must merge into one file. The last test runs a save on a second thread while the update
 * lock is held elsewhere.
 */
#include "base/impostazionibase.h"

#include "base/canonicalpath.h"
#include "platform/reg.h"
#include "support/configfolder.h"
#include "support/filesizelimit.h"
#include "support/programstrings.h"
#include "support/stdstring.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }

std::vector<std::string> List(const ImpostazioniBase& s) {
    std::vector<std::string> out;
    for (const CStringA& p : s.RecentFiles()) out.emplace_back(p.CStr(), p.Length());
    return out;
}

}  // namespace

TEST(CanonicalPath, ResolvesLinksDotsAndMissingNamesButKeepsCase) {
    TempDir dir;
    // The temporary folder may itself lie behind a link, so the expected paths start from its
    // canonical form.
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    dir.Write("Book.ac2", "x");
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_symlink(dir.File("Book.ac2"), dir.File("link.ac2"));
    EXPECT_EQ(S(GetCanonicalPath(A(dir.File("sub/../Book.ac2")))), real + "/Book.ac2");
    EXPECT_EQ(S(GetCanonicalPath(A(dir.File("link.ac2")))), real + "/Book.ac2");
    // No file new.ac2 exists, yet the path is still resolved: the dot goes and the name stays as
    // given.
    EXPECT_EQ(S(GetCanonicalPath(A(dir.File("./new.ac2")))), real + "/new.ac2");
    EXPECT_TRUE(SameDocumentPath(A(dir.File("link.ac2")), A(dir.File("sub/../Book.ac2"))));
    EXPECT_FALSE(SameDocumentPath(A(dir.File("Book.ac2")), A(dir.File("book.ac2"))));
    // Two empty paths are equal as text but do not count as the same document.
    EXPECT_FALSE(SameDocumentPath("", ""));
    EXPECT_FALSE(GetCanonicalPath("").HasText());
}

TEST(ImpostazioniBase, RecentFilesKeepTenCanonicalPathsNewestFirstComparedExactly) {
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    ImpostazioniBase s;
    // Twelve adds against a limit of ten: f0 and f1 fall off the old end, which leaves f11 in
    // front and f2 at the back.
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
    // An empty path is ignored and takes no place in the list.
    s.AddRecentFile("");
    EXPECT_EQ(s.RecentFiles().size(), 9u);
}

TEST(ImpostazioniBase, TheSharedRecordIsReplacedByACopyAndResetToDefaults) {
    ScopedSettings outer;
    ImpostazioniBase changed;
    changed.MaxUndo = 3;
    changed.SaveAutomatically = true;
    const ImpostazioniBase* after = SetSettings(changed);
    EXPECT_EQ(after, GetSettings());
    EXPECT_NE(after, &changed);
    // The shared record is a copy, so this 7 must not reach it: its MaxUndo stays 3.
    changed.MaxUndo = 7;
    EXPECT_EQ(GetSettings()->MaxUndo, 3);
    EXPECT_TRUE(GetSettings()->SaveAutomatically);
    ResetSettings();
    EXPECT_EQ(GetSettings()->MaxUndo, 10);
    EXPECT_FALSE(GetSettings()->SaveAutomatically);
    EXPECT_TRUE(GetSettings()->CreateBackup);
    // Under the defaults 3999 is accepted and 4000 refused, so the bound itself is already too
    // many.
    EXPECT_TRUE(GetSettings()->SmartFillAllowed(3999));
    EXPECT_FALSE(GetSettings()->SmartFillAllowed(4000));
}

TEST(ImpostazioniBase, AScopedRecordGivesWayToTheOneBeforeWhateverReplacedItMeanwhile) {
    ScopedSettings outer;
    // Writes through the scope into the shared record itself; the checks after each inner scope
    // must find this 4 again.
    outer->MaxUndo = 4;
    const ImpostazioniBase* before = GetSettings();
    {
        ImpostazioniBase given;
        given.MaxUndo = 2;
        ScopedSettings inner(given);
        EXPECT_EQ(GetSettings()->MaxUndo, 2);
        ImpostazioniBase later;
        later.MaxUndo = 9;
        // The record given to inner is replaced twice before its scope ends, so MaxUndo goes 2, 9,
        // 10. The end of the scope must bring back the record from before inner, not one of these.
        SetSettings(later);
        ResetSettings();
        EXPECT_EQ(GetSettings()->MaxUndo, 10);
    }
    EXPECT_EQ(GetSettings(), before);  // the very record, so pointers taken before still hold
    EXPECT_EQ(GetSettings()->MaxUndo, 4);
    {
        // Without an argument the scope starts from the defaults and not from a copy of the record
        // in force, hence 10 and not 4.
        ScopedSettings fresh;
        EXPECT_EQ(GetSettings()->MaxUndo, 10);
    }
    EXPECT_EQ(GetSettings()->MaxUndo, 4);
}

namespace {

const std::string kGeneral = "Software\\Dravel\\Kelmor\\4.0\\General";
const std::string kRecent = "Software\\Dravel\\Kelmor\\4.0\\Recent File List";

// Names come in stored order, so comparing with a list checks the order as well as the set. An
// absent key gives an empty list, just as a key without values does; FindKey tells the two apart.
std::vector<std::string> ValueNames(const pl::SettingsStore& store, const std::string& key) {
    std::vector<std::string> names;
    if (const pl::RegKey* k = store.FindKey(key))
        for (const pl::RegValue& v : k->values) names.push_back(v.name);
    return names;
}

}  // namespace

TEST(ImpostazioniBase, MainWindowTextReadsAndWritesBothWays) {
    struct Caso { const char* text; bool maximized; pl::TRect rect; };
    // The text has five parts: the maximized flag, then the four numbers of the rectangle. A zero
    // is written as an empty part, so an unmaximized {0, 0, 800, 600} starts with three commas,
    // and the 0 in {-5, 0, -1, 7} leaves a gap between -5 and -1.
    const Caso casi[] = {
        {",,,800,600", false, {0, 0, 800, 600}},
        {"1,10,20,810,620", true, {10, 20, 810, 620}},
        {"1,-5,,-1,7", true, {-5, 0, -1, 7}},
    };
    for (const Caso& c : casi) {
        // Starting from the opposite flag and an unrelated rectangle means that a parse which
        // leaves its outputs alone cannot pass.
        bool maximized = !c.maximized;
        pl::TRect rect(1, 2, 3, 4);
        ParseMainWindow(c.text, maximized, rect);
        EXPECT_EQ(maximized, c.maximized) << c.text;
        EXPECT_EQ(rect, c.rect) << c.text;
        EXPECT_EQ(S(FormatMainWindow(c.maximized, c.rect)), c.text);
    }
    bool maximized = true;
    pl::TRect rect(1, 2, 3, 4);
    ParseMainWindow("", maximized, rect);  // empty parts are 0
    EXPECT_FALSE(maximized);
    EXPECT_EQ(rect, pl::TRect());
}

TEST(ImpostazioniBase, AFirstRunStoresOnlyTheVersionAndTheMainWindow) {
    ProgramStrings strings;
    ConfigFolder config;
    ImpostazioniBase s;
    s.Load();
    EXPECT_EQ(s.ProgramVersionStarted, 0);
    EXPECT_EQ(s.SaveInterval, 0);
    EXPECT_EQ(S(s.FontName), "Arial");
    ASSERT_TRUE(s.Save());
    const pl::SettingsStore stored = config.Read();
    // Values equal to their defaults are left out, but these two are written regardless. The
    // window is stored even when all five parts are zero, as four bare commas.
    EXPECT_EQ(ValueNames(stored, kGeneral), (std::vector<std::string>{"ProgramVersionStarted", "MainWindow"}));
    u32 version = 0;
    std::string placement;
    EXPECT_TRUE(stored.GetNumber(kGeneral, "ProgramVersionStarted", version));
    EXPECT_EQ(version, 40011u);
    EXPECT_TRUE(stored.GetText(kGeneral, "MainWindow", placement));
    EXPECT_EQ(placement, ",,,,");
    EXPECT_TRUE(ValueNames(stored, kRecent).empty());
}

TEST(ImpostazioniBase, ChangedValuesRoundTripAndDefaultsStayAbsent) {
    ProgramStrings strings;
    ConfigFolder config;
    ImpostazioniBase s;
    s.MaxUndo = 25;
    s.SaveAutomatically = true;
    s.SaveInterval = 7;
    s.LimitSmartFill = 250;
    s.LangIDProgram = 0x0410;
    s.CaretAlwaysOn = true;
    s.DirAtStart = "/home/u/\xE9t\xE9";  // Windows-1252 e acute
    s.LastDirectory = "/tmp";
    s.FontName = "Arial";  // the default: not stored
    s.MainWindowMaximized = true;
    s.MainWindowRect = pl::TRect(10, 20, 810, 620);
    ASSERT_TRUE(s.Save());
    const pl::SettingsStore stored = config.Read();
    // The names follow the order in which Save writes them, not the order of the assignments
    // above. FontName is missing because it was set to its default.
    EXPECT_EQ(ValueNames(stored, kGeneral),
              (std::vector<std::string>{"ProgramVersionStarted", "LastDirectory", "LangIDProgram", "MaxUndo",
                                        "SaveAutomatically", "SaveInterval", "LimitSmartFill", "DirAtStart",
                                        "CaretAlwaysOn", "MainWindow"}));
    std::string dir;
    EXPECT_TRUE(stored.GetText(kGeneral, "DirAtStart", dir));
    // The single byte E9 becomes the two bytes C3 A9 in the file; Load has to turn them back into
    // one.
    EXPECT_EQ(dir, "/home/u/\xC3\xA9t\xC3\xA9");  // UTF-8 in the file

    ImpostazioniBase back;
    back.Load();
    EXPECT_EQ(back.ProgramVersionStarted, 40011);
    EXPECT_EQ(back.MaxUndo, 25);
    EXPECT_TRUE(back.SaveAutomatically);
    EXPECT_EQ(back.SaveInterval, 7);
    EXPECT_EQ(back.LimitSmartFill, 250);
    EXPECT_EQ(back.LangIDProgram, 0x0410);
    EXPECT_TRUE(back.CaretAlwaysOn);
    EXPECT_EQ(S(back.DirAtStart), "/home/u/\xE9t\xE9");
    // This field was not set before saving and has no stored value of its own: Load derives it
    // from DirAtStart.
    EXPECT_EQ(S(back.DocumentFolder), "/home/u/\xE9t\xE9");  // the file dialogs start there
    EXPECT_EQ(S(back.LastDirectory), "/tmp");
    EXPECT_TRUE(back.MainWindowMaximized);
    EXPECT_EQ(back.MainWindowRect, pl::TRect(10, 20, 810, 620));
    EXPECT_TRUE(back.CreateBackup);  // absent: the default
}

TEST(ImpostazioniBase, UnreadableValuesKeepTheFieldButTheVersionBecomesZero) {
    ProgramStrings strings;
    ConfigFolder config;
    pl::SettingsStore store(config.SettingsFile());
    store.SetText(kGeneral, "MaxUndo", "12");                  // a text where a number belongs
    store.SetText(kGeneral, "LastDirectory", "/x/\xE2\x82\xAC");  // the euro sign has a byte
    store.SetText(kGeneral, "CountryExamples", "\xE4\xB8\xAD");  // a character the code page lacks
    store.SetText(kGeneral, "DirAtStart", std::string(3000, 'd'));  // longer than a read takes
    store.SetNumber(kGeneral, "Round05Up", 2);                  // any non-zero switch is on
    ASSERT_TRUE(store.Save());
    ImpostazioniBase s;
    // Fields start with values of their own, so that keeping can be told from replacing: MaxUndo
    // must stay 4, neither the stored "12" nor the default 10. The version is the exception, since
    // an absent one gives 0 and does not leave 4000 standing.
    s.ProgramVersionStarted = 4000;
    s.MaxUndo = 4;
    s.CountryExamples = "CH";
    s.Round05Up = false;
    s.DirAtStart = "/keep";
    s.Load();
    EXPECT_EQ(s.ProgramVersionStarted, 0);
    EXPECT_EQ(s.MaxUndo, 4);
    // The three UTF-8 bytes of the euro sign end as the one Windows-1252 byte 80.
    EXPECT_EQ(S(s.LastDirectory), "/x/\x80");
    EXPECT_EQ(S(s.CountryExamples), "CH");
    EXPECT_EQ(S(s.DirAtStart), "/keep");
    EXPECT_TRUE(s.Round05Up);
}

// A settings file edited by hand: each number outside what Basic setup accepts is read as the
// default, one inside is read as it stands, whatever the record held before.
TEST(ImpostazioniBase, StoredNumbersOutsideTheirRangesAreReadAsTheDefaults) {
    ProgramStrings strings;
    ConfigFolder config;
    std::filesystem::create_directories(std::filesystem::path(config.SettingsFile()).parent_path());
    {
        // Written as plain text, so the values do not pass through the setters of the store. The
        // digits after dword: are decimal: 65545 is 0x10009.
        std::ofstream file(config.SettingsFile(), std::ios::binary);
        file << "[" << kGeneral << "]\n"
             << "ProgramVersionStarted=dword:40011\n"
             << "LinesInfoWin=dword:100000\n"
             << "Zoom=dword:5000\n"
             << "MaxUndo=dword:2000000000\n"
             << "LimitSmartFill=dword:4294967295\n"  // -1 as the store keeps it
             << "DecimalAmount=dword:7\n"
             << "DecimalAmountCurrency=dword:6\n"
             << "LangIDProgram=dword:65545\n"  // 0x10009: cut to 16 bits it would be English
             << "SaveAutomatically=dword:1\n"
             << "SaveInterval=dword:4294967295\n";
    }
    struct Case {
        const char* name;
        int ImpostazioniBase::*member;
        int expected;
    };
    const ImpostazioniBase defaults;
    // DecimalAmountCurrency keeps its 6, while the 7 for DecimalAmount is out of range and falls
    // back. SaveInterval ends at 10 and not at the 0 of a fresh record, because the same file
    // switches SaveAutomatically on.
    const Case cases[] = {
        {"LinesInfoWin", &ImpostazioniBase::LinesInfoWin, defaults.LinesInfoWin},
        {"Zoom", &ImpostazioniBase::Zoom, defaults.Zoom},
        {"MaxUndo", &ImpostazioniBase::MaxUndo, defaults.MaxUndo},
        {"LimitSmartFill", &ImpostazioniBase::LimitSmartFill, defaults.LimitSmartFill},
        {"DecimalAmount", &ImpostazioniBase::DecimalAmount, defaults.DecimalAmount},
        {"DecimalAmountCurrency", &ImpostazioniBase::DecimalAmountCurrency, 6},
        {"SaveInterval", &ImpostazioniBase::SaveInterval, 10},  // saving on wants an interval
    };
    ImpostazioniBase s;
    // These are neither the defaults nor the stored numbers. MaxUndo holds 4 and the file
    // 2000000000, and the load must end at the default 10.
    s.LinesInfoWin = 3;
    s.Zoom = 150;
    s.MaxUndo = 4;
    s.LimitSmartFill = 10;
    s.DecimalAmount = 3;
    s.Load();
    for (const Case& c : cases) EXPECT_EQ(s.*c.member, c.expected) << c.name;
    EXPECT_EQ(s.LangIDProgram, 0);
    EXPECT_TRUE(s.SaveAutomatically);

    // The bounds themselves are values the dialog accepts.
    pl::SettingsStore store(config.SettingsFile());
    ASSERT_TRUE(store.Load());
    // 10 and 100 are the upper ends for the lines and the undo levels, 20 and 0 the lower ends for
    // the zoom and the smart fill limit. Reading them unchanged shows that the ranges include
    // their ends.
    store.SetNumber(kGeneral, "LinesInfoWin", 10);
    store.SetNumber(kGeneral, "Zoom", 20);
    store.SetNumber(kGeneral, "MaxUndo", 100);
    store.SetNumber(kGeneral, "LimitSmartFill", 0);
    ASSERT_TRUE(store.Save());
    ImpostazioniBase bounds;
    bounds.Load();
    EXPECT_EQ(bounds.LinesInfoWin, 10);
    EXPECT_EQ(bounds.Zoom, 20);
    EXPECT_EQ(bounds.MaxUndo, 100);
    EXPECT_EQ(bounds.LimitSmartFill, 0);
}

TEST(ImpostazioniBase, RecentFilesAreStoredOldestFirstAndOnlyWhenTheListIsKept) {
    ProgramStrings strings;
    ConfigFolder config;
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    ImpostazioniBase s;
    for (int i = 0; i < 11; ++i) s.AddRecentFile(A(dir.File("f" + std::to_string(i))));
    // Positions count from 1 with the newest first; 0 and 11 lie outside the ten entries and give
    // an empty string.
    EXPECT_EQ(S(s.GetRecentFile(1)), real + "/f10");
    EXPECT_EQ(S(s.GetRecentFile(10)), real + "/f1");  // the eleventh dropped f0
    EXPECT_FALSE(s.GetRecentFile(11).HasText());
    EXPECT_FALSE(s.GetRecentFile(0).HasText());
    ASSERT_TRUE(s.Save());
    std::string first;
    // The stored order is the reverse of the list: File1 is the oldest, so adding the entries in
    // number order leaves the newest in front.
    EXPECT_TRUE(config.Read().GetText(kRecent, "File1", first));
    EXPECT_EQ(first, real + "/f1");
    ImpostazioniBase back;
    back.Load();
    EXPECT_EQ(List(back), List(s));

    // With the list switched off a save removes the whole key, so no old entries can come back
    // with a later load.
    back.RecentUsedFileList = false;
    ASSERT_TRUE(back.Save());
    EXPECT_EQ(config.Read().FindKey(kRecent), nullptr);
    ImpostazioniBase none;
    none.Load();
    EXPECT_TRUE(none.RecentFiles().empty());
}

TEST(ImpostazioniBase, OtherKeysSurviveASaveAndAFailedWriteKeepsTheOldFile) {
    ProgramStrings strings;
    ConfigFolder config;
    pl::SettingsStore store(config.SettingsFile());
    // The record does not manage this neighbouring key, so Save has to carry it over untouched.
    store.SetText("Software\\Dravel\\Kelmor\\4.0\\Printer", "Device", "PDF");
    store.SetNumber(kGeneral, "Obsolete", 1);
    ASSERT_TRUE(store.Save());
    ImpostazioniBase s;
    ASSERT_TRUE(s.Save());
    std::string device;
    EXPECT_TRUE(config.Read().GetText("Software\\Dravel\\Kelmor\\4.0\\Printer", "Device", device));
    EXPECT_EQ(device, "PDF");
    u32 n = 0;
    EXPECT_FALSE(config.Read().GetNumber(kGeneral, "Obsolete", n));  // General is rewritten whole

    const std::string before = ReadFileBytes(config.SettingsFile());
    s.LastDirectory = CStringA(std::string(8000, 'x').c_str());
    testing::internal::CaptureStderr();
    {
        // The limit allows the old size plus 100 bytes, far less than the 8000 just added, so the
        // write must fail. Had Save written straight over the settings file, the byte comparison
        // at the end would show the damage.
        FileSizeLimit limit(static_cast<rlim_t>(before.size()) + 100);
        EXPECT_FALSE(s.Save());
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("settings not saved"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(config.SettingsFile()), before);
}

// Two instances of the program on one settings file, each with the record it read at its
// start: what one accepted stays when the other writes, unless the other changed it too.
TEST(ImpostazioniBase, AnInstanceWritesOnlyTheValuesItChangedSinceItReadTheFile) {
    ProgramStrings strings;
    ConfigFolder config;
    {
        ImpostazioniBase earlierRun;
        // Stored as 150 so that first can later return it to the default, which has to take a
        // value out of the file.
        earlierRun.Zoom = 150;
        earlierRun.LastDirectory = "/books";
        ASSERT_TRUE(earlierRun.Save());
    }
    ImpostazioniBase first, second;
    // Both read the file before either writes. What each one read is the base against which its
    // own changes are measured.
    first.Load();
    second.Load();
    // In the second: autosave every minute, 25 undo levels, OK.
    second.SaveAutomatically = true;
    second.SaveInterval = 1;
    second.MaxUndo = 25;
    second.LimitSmartFill = 500;
    // Puts the accepted values into the file at once: second has not called Save when next reads
    // them below.
    second.KeepAccepted();
    // The first changed other things, one of them back to its default, one the second changed
    // too, and quits last.
    first.Zoom = 100;
    first.LinesInfoWin = 3;
    first.LimitSmartFill = 700;
    first.MainWindowRect = pl::TRect(10, 20, 810, 620);
    // Here first still holds the old SaveAutomatically, SaveInterval and MaxUndo. It did not
    // change them, so it must not write them back over those of second.
    ASSERT_TRUE(first.Save());

    ImpostazioniBase next;
    next.Load();
    EXPECT_TRUE(next.SaveAutomatically);
    EXPECT_EQ(next.SaveInterval, 1);
    EXPECT_EQ(next.MaxUndo, 25);
    EXPECT_EQ(next.Zoom, 100);
    EXPECT_EQ(next.LinesInfoWin, 3);
    EXPECT_EQ(next.LimitSmartFill, 700);  // the later change of the same value
    EXPECT_EQ(S(next.LastDirectory), "/books");
    EXPECT_EQ(next.MainWindowRect, pl::TRect(10, 20, 810, 620));
    EXPECT_EQ(next.ProgramVersionStarted, 40011);
    u32 zoom = 0;
    // A default is stored by removing the value. If Save merely skipped Zoom because it equals
    // 100, the old 150 would survive.
    EXPECT_FALSE(config.Read().GetNumber(kGeneral, "Zoom", zoom));

    // The second quits later still without changing anything more: the first's changes stay.
    ASSERT_TRUE(second.Save());
    ImpostazioniBase last;
    last.Load();
    EXPECT_EQ(last.Zoom, 100);
    EXPECT_EQ(last.LinesInfoWin, 3);
    EXPECT_EQ(last.LimitSmartFill, 700);
    EXPECT_EQ(last.MaxUndo, 25);
}

// The recent files are those closed and not opened again: each instance's closes and opens
// apply to the list the other stored, the last writer's closes in front.
TEST(ImpostazioniBase, RecentFilesOfBothInstancesStayWithTheLastWritersInFront) {
    ProgramStrings strings;
    ConfigFolder config;
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    {
        ImpostazioniBase earlierRun;
        earlierRun.AddRecentFile(A(dir.File("a.ac2")));
        earlierRun.AddRecentFile(A(dir.File("b.ac2")));
        ASSERT_TRUE(earlierRun.Save());
    }
    ImpostazioniBase first, second;
    first.Load();
    second.Load();
    second.RemoveRecentFile(A(dir.File("a.ac2")));  // opened in the second
    second.AddRecentFile(A(dir.File("c.ac2")));     // closed there
    ASSERT_TRUE(second.Save());
    // The file now lists c, b, while first still holds b, a. Its removal of b and its new d are
    // applied to the stored list, which gives d, c; a does not return, because first did nothing
    // with it.
    first.RemoveRecentFile(A(dir.File("b.ac2")));
    first.AddRecentFile(A(dir.File("d.ac2")));
    ASSERT_TRUE(first.Save());
    ImpostazioniBase next;
    next.Load();
    EXPECT_EQ(List(next), (std::vector<std::string>{real + "/d.ac2", real + "/c.ac2"}));

    // The second switches the list off: the first's later closes do not bring it back.
    second.RecentUsedFileList = false;
    second.KeepAccepted();
    // The switch is still on in first, but unchanged there, so the stored "off" wins over its new
    // entry.
    first.AddRecentFile(A(dir.File("e.ac2")));
    ASSERT_TRUE(first.Save());
    EXPECT_EQ(config.Read().FindKey(kRecent), nullptr);
}

namespace {

// Whether some process waits in /proc/locks for a lock on the folder, within ten seconds.
bool SomeoneWaitsToLock(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    char id[64];
    // /proc/locks names the file of a lock as major:minor:inode, the device numbers in hexadecimal
    // and the inode in decimal. The spaces around the pattern keep inode 12 from matching 123. A
    // line with "->" is a waiter, not a holder.
    std::snprintf(id, sizeof id, " %02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // Opened anew on each pass, since a stream already read to its end would show no later
        // waiter.
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
            if (line.find("->") != std::string::npos && line.find(id) != std::string::npos)
                return true;
        std::this_thread::yield();
    }
    return false;
}

}  // namespace

// Both instances quitting at once (the session ends): the save that comes second reads the
// file only once the first has written it.
TEST(ImpostazioniBase, ASaveWaitsForAnotherInstanceSavingAtTheSameMoment) {
    ProgramStrings strings;
    ConfigFolder config;
    ImpostazioniBase mine;
    mine.Load();
    mine.MaxUndo = 25;
    // Taken before the thread starts, so that Save finds the lock held. The optional allows the
    // release at a chosen point below instead of at the end of the test.
    std::optional<pl::SettingsUpdateLock> other(std::in_place, config.SettingsFile());
    ASSERT_TRUE(other->Held());
    bool saved = false;
    // The result is read only after the join, so the plain bool needs no synchronisation.
    std::thread quitting([&] { saved = mine.Save(); });
    // The save must be seen waiting on the settings folder before Zoom is written. Otherwise the
    // write could be over before Save asked for the lock, and the test would prove nothing.
    const bool waited =
        SomeoneWaitsToLock(std::filesystem::path(config.SettingsFile()).parent_path().string());
    pl::SettingsStore store(config.SettingsFile());
    // EXPECT and not ASSERT up to the join: an early return would destroy a joinable std::thread,
    // which ends the program.
    EXPECT_TRUE(store.Load());
    store.SetNumber(kGeneral, "Zoom", 150);
    EXPECT_TRUE(store.Save());
    // Released only once Zoom is in the file. The waiting save then reads 150 and adds its own
    // MaxUndo of 25, so both survive.
    other.reset();
    quitting.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(saved);
    ImpostazioniBase next;
    next.Load();
    EXPECT_EQ(next.MaxUndo, 25);
    EXPECT_EQ(next.Zoom, 150);
}
