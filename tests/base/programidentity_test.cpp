/*
 * Checks the query string that identifies the program, its version and its languages. The dlang
 * value comes from the selected language library and the tlang value from the thread locale, so
 * each test sets up the two separately.
 */
#include "base/programidentity.h"

#include "base/cstringa.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/res.h"
#include "support/languagefolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A program folder whose "langdll/" holds an English (United States) library, id 1033.
class WebQuery : public LanguageFolderTest {
protected:
    void SetUp() override {
        LanguageFolderTest::SetUp();
        AddLibrary("lang_enus", "kel4000.enu");
    }
};

TEST_F(WebQuery, NamesTheProgramVersionAndLanguagesInOrder) {
    LanguageDll dll(pl::ProgramModule());
    SetTheLanguageDll(&dll);
    dll.SelectLanguage(1033);
    // Confirms that the library was found and selected, so that a wrong dlang below points to the
    // query itself.
    ASSERT_EQ(dll.ModuleInfo(2, -1), "1033");
    ASSERT_TRUE(pl::SetThreadLocale(0x0409));
    EXPECT_STREQ(BuildWebQuery().CStr(),
                 "?&appname=kelmor40&vcur=40011&vext=ZR&vspe=&dlang=1033&tlang=1033");
}

TEST_F(WebQuery, TakesTheThreadLanguageAndLeavesAMissingLibraryEmpty) {
    // 0x0807 is 2055 in decimal, the tlang expected below.
    ASSERT_TRUE(pl::SetThreadLocale(0x0807));
    EXPECT_STREQ(BuildWebQuery().CStr(),
                 "?&appname=kelmor40&vcur=40011&vext=ZR&vspe=&dlang=&tlang=2055");
}

}  // namespace
