#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/res.h"
#include "support/languagefolder.h"
#include "support/tempdir.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {

// A program folder of its own with a "langdll/" beside it; strings load through the
// language manager under test.
class LanguageFolder : public LanguageFolderTest {
protected:
    void Add(const char* res, const std::string& fileName) { AddLibrary(res, fileName); }
    std::vector<int> Languages(const LanguageDll& dll) const {
        std::vector<int> ids;
        for (int slot = 1; slot < dll.SlotsInUse(); ++slot) ids.push_back(dll.LanguageAt(slot));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

}  // namespace

TEST_F(LanguageFolder, ScanAcceptsOnlyLibrariesOfThisVersionAndCodePage) {
    Add("lang_it", "kel4000.ita");
    Add("lang_de", "kel4000.deu");
    Add("lang_itch", "kel4000.its");
    Add("lang_es1236", "kel4000.esp");   // only its second version fits: accepted
    Add("lang_cs1250", "kel4000.csy");   // code page 1250 on a 1252 system
    Add("lang_frold", "kel4000.fra");    // made for another version
    Add("lang_it", "other.ita");         // not a library name
    const std::string whole = ReadFileBytes(TestRes("lang_de"));
    dir.Write("langdll/kel4000.cut", whole.substr(0, whole.size() - 7));
    dir.Write("langdll/kel4000.txt", "not a resource file at all");
    std::string bad = whole;
    bad[36] = '\x7F';  // a header size beyond the end
    dir.Write("langdll/kel4000.bad", bad);

    LanguageDll dll(pl::ProgramModule());
    EXPECT_EQ(dll.Directory(), CStringA((dir.Path() + "/langdll/").c_str()));
    EXPECT_EQ(dll.LanguageAt(0), 9);
    EXPECT_EQ(Languages(dll), (std::vector<int>{7, 10, 16, 0x0810}));
    EXPECT_EQ(dll.CurrentSlot(), 0);
}

TEST_F(LanguageFolder, AcceptanceTestOnSingleFiles) {
    LanguageDll dll(pl::ProgramModule());
    struct Case { const char* res; bool accepted; };
    const Case cases[] = {
        {"lang_it", true}, {"lang_es1236", true}, {"lang_cs1250", false},
        {"lang_frold", false}, {"sample", false},  // a resource file without the identity
    };
    for (const Case& c : cases)
        EXPECT_EQ(dll.LoadLanguageModule(TestRes(c.res).c_str()) != nullptr, c.accepted) << c.res;
    EXPECT_EQ(dll.LoadLanguageModule(dir.File("missing.ita").c_str()), nullptr);
}

TEST_F(LanguageFolder, ThreadLocaleOfASublanguageChoosesThePrimaryLanguage) {
    Add("lang_it", "kel4000.ita");
    Add("lang_de", "kel4000.deu");
    ASSERT_TRUE(pl::SetThreadLocale(0x0810));
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    EXPECT_EQ(dll.DefaultLcid(), 16);
    EXPECT_EQ(LoadResString(2000), "");  // program module: no such id
    EXPECT_EQ(dll.SelectLanguage(0), 0);
    EXPECT_EQ(dll.LanguageAt(dll.CurrentSlot()), 16);
    EXPECT_EQ(LoadResString(2000), "it");
    EXPECT_EQ(dll.ModuleInfo(2, -1), "16");
    EXPECT_EQ(dll.SelectLanguage(7), 7);
    EXPECT_EQ(LoadResString(2000), "de");
    EXPECT_EQ(LoadResStringLang(2000, 0x0410), "it");
    EXPECT_EQ(LoadResStringLang(1235, 9), "4.00.11");
}

TEST_F(LanguageFolder, PrimaryMatchNeedsALibraryOfTheBareLanguage) {
    Add("lang_itch", "kel4000.its");
    LanguageDll dll(pl::ProgramModule());
    // 0x0410 shares its primary language with 0x0810, but no slot holds 16 itself.
    EXPECT_EQ(dll.SelectLanguage(0x0410), 16);
    EXPECT_EQ(dll.CurrentSlot(), 0);
    EXPECT_EQ(dll.SelectLanguage(0x0810), 0x0810);
    EXPECT_EQ(dll.LanguageAt(dll.CurrentSlot()), 0x0810);
    // A language nobody serves falls back to the default order: English here.
    EXPECT_EQ(dll.SelectLanguage(0x0419), 9);
    EXPECT_EQ(dll.CurrentSlot(), 0);
}

TEST_F(LanguageFolder, LoadsAtMost255Libraries) {
    const std::string bytes = ReadFileBytes(TestRes("lang_it"));
    for (int i = 0; i < 300; ++i) {
        char ext[8];
        std::snprintf(ext, sizeof ext, "%03d", i);
        dir.Write(std::string("langdll/kel4000.") + ext, bytes);
    }
    LanguageDll dll(pl::ProgramModule());
    EXPECT_EQ(dll.SlotsInUse(), 256);
    EXPECT_EQ(dll.LanguageAt(255), 16);
}

TEST_F(LanguageFolder, MissingFolderLeavesTheProgramModuleAlone) {
    pl::SetExecutableDirectory(dir.File("elsewhere"));
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    EXPECT_EQ(dll.SlotsInUse(), 1);
    EXPECT_EQ(dll.ModuleFor(16), pl::ProgramModule());
    EXPECT_EQ(dll.SelectLanguage(16), 9);
    EXPECT_EQ(LoadResString(1262), "English");
}

TEST_F(LanguageFolder, ModuleInfoAndLanguageNames) {
    Add("lang_it", "kel4000.ita");
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    EXPECT_EQ(dll.ModuleInfo(0, -1), "enu");
    EXPECT_EQ(dll.ModuleInfo(1, 0), "1252");
    EXPECT_EQ(dll.ModuleInfo(2, 1), "16");
    EXPECT_EQ(dll.ModuleInfo(3, 1), "Italiano");
    EXPECT_EQ(dll.ModuleInfo(5, 1), "Italiano");  // same code page: no note
    EXPECT_EQ(dll.ModuleInfo(2, 2), "");           // empty slot
    EXPECT_EQ(dll.ModuleInfo(9, 0), "");           // unknown kind
    std::unique_ptr<pl::ResModule> czech = pl::ResModule::FromFile(TestRes("lang_cs1250"));
    ASSERT_NE(czech, nullptr);
    const CStringA name = dll.ModuleInfoFrom(5, czech.get());
    EXPECT_TRUE(std::string(name.CStr()).ends_with(" [Code Page:1250]")) << name.CStr();

    EXPECT_EQ(dll.LanguageName(0x0407, 9), "German");   // English text of string 1302
    EXPECT_EQ(dll.LanguageName(0x0407, 16), "Tedesco"); // the Italian library's
    EXPECT_EQ(dll.LanguageName(16, 16), "Italiano");    // a library names its own language
    EXPECT_EQ(LanguageDll::LanguageNameId(28), 1347);
    EXPECT_EQ(LanguageDll::LanguageNameId(4), 0);
}

TEST_F(LanguageFolder, FreeModulesKeepsOnlySlotZero) {
    Add("lang_it", "kel4000.ita");
    LanguageDll dll(pl::ProgramModule());
    dll.SelectLanguage(16);
    ASSERT_EQ(dll.CurrentSlot(), 1);
    dll.FreeModules();
    EXPECT_EQ(dll.CurrentSlot(), 0);
    EXPECT_EQ(dll.SlotsInUse(), 1);
    EXPECT_EQ(dll.LanguageAt(1), 0);
}

TEST_F(LanguageFolder, LanguagesWithoutANameIdAskTheSystem) {
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    EXPECT_EQ(AbbrevLanguageName(0x0407), "DEU");
    EXPECT_EQ(AbbrevLanguageName(0x0810), "ITS");
    // Japanese has no string of its own and the locale table does not know it either.
    EXPECT_EQ(dll.LanguageName(0x0411, 9), "");
    // A sublanguage without an id of its own is named by its primary language.
    EXPECT_EQ(dll.LanguageName(0x0810, 9), "Italian");
}

TEST_F(LanguageFolder, DefaultFollowsTheUserLocaleThenEnglish) {
    Add("lang_it", "kel4000.ita");
    Add("lang_de", "kel4000.deu");
    LanguageDll dll(pl::ProgramModule());
    pl::SetUserLocale(pl::LocaleForPosixName("de_CH"));
    EXPECT_EQ(dll.DefaultLcid(), 7);
    pl::SetUserLocale(pl::LocaleForPosixName("fr_FR"));  // no French library
    EXPECT_EQ(dll.DefaultLcid(), 9);
    ASSERT_TRUE(pl::SetThreadLocale(0x0410));  // the thread's locale comes first
    EXPECT_EQ(dll.DefaultLcid(), 16);
}
