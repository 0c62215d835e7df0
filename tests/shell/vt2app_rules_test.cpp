/*
 * Tests, without starting the application, the functions that decide what the shell does with its
 * command line, recent files, web pages, help file, first-run language and display. Those that
 * turn text into text are run over tables of cases. The help and language tests work in a
 * temporary folder, with language libraries put there where a case needs them. In the language
 * test the settings, the library object and the locale carry over from step to step, so its steps
 * can't be reordered.
 */
#include "shell/vt2app_rules.h"

#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "base/languagedll.h"
#include "base/programidentity.h"
#include "platform/text.h"
#include "support/languagefolder.h"
#include "support/stdstring.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// argv[0] is passed along as the program's own name and must not come back: {"kelmor"} alone gives
// no document. The wide results are turned into UTF-8 so that the tables can spell them as bytes.
std::vector<std::string> Documents(std::vector<const char*> argv) {
    ContCampo args;
    StoreArguments(args, static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> out;
    for (const std::u16string& t : CommandLineDocuments(args)) out.push_back(pl::WideToUtf8(t));
    return out;
}

}  // namespace

// The joined text comes first because an unquoted path with a blank arrives in pieces: "/my" and
// "books/x.ac2" are tried as "/my books/x.ac2" before each piece alone. With a single argument
// both forms coincide and the name is listed twice.
TEST(CommandLineDocuments, JoinedTextFirstThenEachArgumentWithoutEnclosingQuotes) {
    using V = std::vector<std::string>;
    struct Caso { std::vector<const char*> argv; V expected; };
    const Caso casi[] = {
        {{"kelmor"}, V{}},
        {{"kelmor", "a.ac2"}, V{"a.ac2", "a.ac2"}},  // the same file twice: the second only shows it
        {{"kelmor", "/my", "books/x.ac2"}, V{"/my books/x.ac2", "/my", "books/x.ac2"}},
        {{"kelmor", "\"q r.ac2\""}, V{"\"q r.ac2\"", "q r.ac2"}},
        {{"kelmor", "\""}, V{"\""}},            // a lone quote becomes empty and is skipped
        {{"kelmor", "\"x"}, V{"\"x", "\"x"}},  // only a pair of enclosing quotes goes
        {{"kelmor", "", "b"}, V{"b", "b"}},     // no blank before the first non-empty text
        {{"kelmor", "a", ""}, V{"a", "a"}},    // a trailing empty argument is no field at all
        {{"kelmor", "-x", "\xE4\xB8\xAD.ac2"}, V{"-x \xE4\xB8\xAD.ac2", "-x", "\xE4\xB8\xAD.ac2"}},
    };
    for (const Caso& c : casi) EXPECT_EQ(Documents(c.argv), c.expected) << c.argv.size();
}

TEST(RecentFileMenuItems, TheFiveNewestNumberedThenTheSeparator) {
    TempDir dir;
    ImpostazioniBase s;
    // f7 is added last, so item n must show f(8 - n): item 1 ends in f7, item 5 in f3, and f2 and
    // f1 are left out.
    for (int i = 1; i <= 7; ++i) s.AddRecentFile(CStringA(dir.File("f" + std::to_string(i)).c_str()));
    const std::vector<MenuEntry> items = RecentFileMenuItems(s);
    ASSERT_EQ(items.size(), 6u);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(items[n - 1].id, 2163 + n);
        const std::string text = S(items[n - 1].text);
        EXPECT_EQ(text.substr(0, 3), "&" + std::to_string(n) + " ");
        EXPECT_EQ(text.substr(text.size() - 3), "/f" + std::to_string(8 - n));  // newest first
        // Three characters of numbering and at most 40 of path. The check above reads the end of
        // the text, so a shortened path has to keep its file name.
        EXPECT_LE(text.size(), 3u + 40u);
    }
    EXPECT_EQ(items[5].id, 2163);
    EXPECT_FALSE(items[5].text.HasText());

    s.RecentUsedFileList = false;
    EXPECT_TRUE(RecentFileMenuItems(s).empty());
    EXPECT_TRUE(RecentFileMenuItems(ImpostazioniBase()).empty());
}

TEST(WebPageAddress, TheRedirectPageOnTheConfiguredServerWithTheQuery) {
    const std::string query = S(BuildWebQuery());
    ASSERT_EQ(query.substr(0, 10), "?&appname=");
    struct Caso { const char* server; std::string expected; };
    const Caso casi[] = {
        {"", ""},
        {"  ", ""},
        {"www.example.org", "https://www.example.org/redirect/kelmor40.htm" + query + "&cmd=home"},
        {"http://h.test:8080/", "http://h.test:8080/redirect/kelmor40.htm" + query + "&cmd=home"},
    };
    for (const Caso& c : casi) EXPECT_EQ(S(WebPageAddress(c.server, "home")), c.expected) << c.server;
    EXPECT_EQ(S(WebPageAddress("h", "support")).substr(S(WebPageAddress("h", "support")).size() - 12),
              "&cmd=support");
}

class HelpCandidates : public LanguageFolderTest {};

TEST_F(HelpCandidates, CurrentLanguageFolderThenLocalesThenEnglishThenModulesThenProgramFolder) {
    AddLibrary("lang_it", "kel4000.ita");
    AddLibrary("lang_de", "kel4000.deu");
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    // 16 is Italian, the low ten bits of locale 0x0410, and makes doc/ita the first place.
    dll.SelectLanguage(16);
    const std::string prog = dir.File("kelmor");
    std::vector<std::string> paths;
    for (const CStringA& p : HelpFileCandidates(prog.c_str(), "Kelmor40.hlp")) paths.push_back(S(p));
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(paths.front(), dir.File("doc/ita/Kelmor40.hlp"));
    EXPECT_EQ(paths.back(), dir.File("Kelmor40.hlp"));
    // A path not found gives paths.size(), so the last comparison also proves that the German
    // place is in the list, and the one before it the English.
    auto at = [&](const std::string& p) { return std::find(paths.begin(), paths.end(), p) - paths.begin(); };
    const auto english = at(dir.File("doc/enu/Kelmor40.hlp"));
    const auto german = at(dir.File("doc/deu/Kelmor40.hlp"));
    EXPECT_LT(english, german);  // "enu" before the modules' own codes
    EXPECT_LT(german, static_cast<long>(paths.size()) - 1);
}

class LanguageQuestionTest : public LanguageFolderTest {
protected:
    void UseLocale(pl::LCID lcid) {
        pl::LocaleValues values;
        values.lcid = lcid;
        pl::SetUserLocale(values);
        pl::SetThreadLocale(pl::LOCALE_USER_DEFAULT);
    }
};

TEST_F(LanguageQuestionTest, AskedOnlyOnAFirstRunWhoseLocaleDiffersFromTheLanguageInUse) {
    AddLibrary("lang_it", "kel4000.ita");
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    ImpostazioniBase s;
    LanguageQuestion q;
    UseLocale(0x0409);  // English everywhere, English in use
    EXPECT_FALSE(PrepareLanguageQuestion(s, dll, q));

    UseLocale(0x0410);
    // The locale now differs from the English in use, but 4001 counts as an earlier start; with
    // 4000 in the same settings the question is due.
    s.ProgramVersionStarted = 4001;
    EXPECT_FALSE(PrepareLanguageQuestion(s, dll, q));
    s.ProgramVersionStarted = 4000;
    ASSERT_TRUE(PrepareLanguageQuestion(s, dll, q));
    ASSERT_EQ(q.choices.size(), 3u);
    EXPECT_EQ(q.choices[0].id, 0);
    EXPECT_EQ(S(q.choices[0].text), "Default language (Italian)");
    EXPECT_EQ(S(q.choices[1].text), "English");
    EXPECT_EQ(S(q.choices[2].text), "Italiano");
    EXPECT_EQ(q.choices[2].id, 16);
    EXPECT_EQ(S(q.preselected), "9");  // the automatic choice would be another language

    EXPECT_FALSE(ApplyLanguageAnswer(9, s, dll));  // keeping the language in use changes nothing
    EXPECT_EQ(s.LangIDProgram, 0);
    // As if English had been chosen before. Answer 0 clears the stored choice, and the automatic
    // one under 0x0410 is Italian, so the language in use changes and the result is true.
    s.LangIDProgram = 9;
    EXPECT_TRUE(ApplyLanguageAnswer(0, s, dll));  // no choice counts as the automatic one
    EXPECT_EQ(s.LangIDProgram, 0);
    EXPECT_EQ(dll.LanguageAt(dll.CurrentSlot()), 16);

    dll.SelectLanguage(9);
    UseLocale(0x0407);  // no German library: the automatic choice is English, the one in use
    ASSERT_TRUE(PrepareLanguageQuestion(s, dll, q));
    EXPECT_FALSE(q.preselected.HasText());
}

TEST_F(HelpCandidates, TheFirstExistingPlaceWinsElseTheNameStays) {
    const std::string prog = dir.File("kelmor");
    CStringA name("Kelmor40.hlp");
    EXPECT_FALSE(FindHelpFile(prog.c_str(), name));
    EXPECT_EQ(S(name), "Kelmor40.hlp");
    dir.Write("Kelmor40.hlp", "x");  // the program folder itself comes last
    EXPECT_TRUE(FindHelpFile(prog.c_str(), name));
    EXPECT_EQ(S(name), dir.File("Kelmor40.hlp"));
    ASSERT_EQ(::mkdir(dir.File("doc").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(dir.File("doc/enu").c_str(), 0700), 0);
    dir.Write("doc/enu/Kelmor40.hlp", "x");
    // A hit replaced the name with the full path, so it is set again before the next search. The
    // copy in the program folder is still there: finding doc/enu proves the order.
    name = "Kelmor40.hlp";
    EXPECT_TRUE(FindHelpFile(prog.c_str(), name));
    EXPECT_EQ(S(name), dir.File("doc/enu/Kelmor40.hlp"));
}

TEST(MissingDisplayReason, ADesktopSessionOrAPlatformWithoutDisplayIsNeeded) {
    struct Caso { const char* qpa; const char* x11; const char* wayland; bool fine; };
    // xcb needs the X11 value and wayland the Wayland one, even when the other is set; with no
    // platform named either is enough, and empty text counts as unset.
    const Caso casi[] = {
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {"offscreen", nullptr, nullptr, true},
        {"xcb", nullptr, "wayland-0", false},
        {"xcb", ":1", nullptr, true},
        {"wayland", ":0", nullptr, false},
    };
    for (const Caso& c : casi) {
        const std::string reason = MissingDisplayReason(c.qpa, c.x11, c.wayland);
        EXPECT_EQ(reason.empty(), c.fine) << (c.qpa ? c.qpa : "-") << " " << (c.x11 ? c.x11 : "-");
        if (!c.fine) {
            EXPECT_NE(reason.find("DISPLAY"), std::string::npos) << reason;
        }
    }
}
