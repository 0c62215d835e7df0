// A program folder of its own with an empty "langdll/" beside the executable, the user's
// locale set to English (United States) and the program's own strings as the main module.
// Tests put the test language libraries (built into KEL_TEST_RES_DIR) there by name.
#pragma once
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/res.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

class LanguageFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::mkdir(dir.File("langdll").c_str(), 0700), 0); }
    static std::string TestRes(const char* name) {
        return std::string(KEL_TEST_RES_DIR) + "/" + name + ".res";
    }
    // Copies the compiled test library `res` into "langdll/" as fileName.
    void AddLibrary(const char* res, const std::string& fileName) {
        dir.Write("langdll/" + fileName, ReadFileBytes(TestRes(res)));
    }

    TempDir dir;
    ScopedExecutableDirectory programFolder{dir.Path()};
    ScopedUserLocale locale{pl::LocaleValues{}};  // also the thread's language back at the end
    ProgramStrings strings;
    ScopedLanguageDll library{nullptr};  // a library a test installs is dropped at the end
};
