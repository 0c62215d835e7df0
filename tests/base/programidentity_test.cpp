#include "base/programidentity.h"

#include "base/cstringa.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/res.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A program folder whose "langdll/" holds an English (United States) library, id 1033.
class WebQuery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(dir.File("langdll").c_str(), 0700), 0);
        dir.Write("langdll/kel4000.enu",
                  ReadFileBytes(std::string(KEL_TEST_RES_DIR) + "/lang_enus.res"));
        pl::SetExecutableDirectory(dir.Path());
        pl::SetUserLocale(pl::LocaleValues{});  // English (United States)
        SetMainModule(pl::ProgramModule());
    }
    void TearDown() override {
        SetTheLanguageDll(nullptr);
        SetMainModule(nullptr);
        pl::SetThreadLocale(pl::LOCALE_USER_DEFAULT);
        pl::ResetUserLocale();
        pl::SetExecutableDirectory("");
    }
    TempDir dir;
};

TEST_F(WebQuery, NamesTheProgramVersionAndLanguagesInOrder) {
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    dll.SelectLanguage(1033);
    ASSERT_EQ(dll.ModuleInfo(2, -1), "1033");
    ASSERT_TRUE(pl::SetThreadLocale(0x0409));
    EXPECT_STREQ(BuildWebQuery().CStr(),
                 "?&appname=kelmor40&vcur=40011&vext=ZR&vspe=&dlang=1033&tlang=1033");
}

TEST_F(WebQuery, TakesTheThreadLanguageAndLeavesAMissingLibraryEmpty) {
    ASSERT_TRUE(pl::SetThreadLocale(0x0807));
    EXPECT_STREQ(BuildWebQuery().CStr(),
                 "?&appname=kelmor40&vcur=40011&vext=ZR&vspe=&dlang=&tlang=2055");
}

}  // namespace
