// A program folder with the Italian test library beside the program's own English, a German
// user, and the language manager over them, for one test.
#pragma once
#include "base/languagedll.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/res.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

struct ItalianLibraryGermanUser {
    ItalianLibraryGermanUser() {
        EXPECT_EQ(::mkdir(dir.File("langdll").c_str(), 0700), 0);
        dir.Write("langdll/kel4000.ita", ReadFileBytes(KEL_TEST_RES_DIR "/lang_it.res"));
        pl::SetExecutableDirectory(dir.Path());
        pl::LocaleValues german;
        german.lcid = 0x0407;
        pl::SetUserLocale(german);
        pl::SetThreadLocale(pl::LOCALE_USER_DEFAULT);
        dll = std::make_unique<LanguageDll>(pl::ProgramModule());
        SetTheLanguageDll(dll.get());
    }
    ~ItalianLibraryGermanUser() {
        SetTheLanguageDll(nullptr);
        pl::ResetUserLocale();
        pl::SetThreadLocale(pl::LOCALE_USER_DEFAULT);
        pl::SetExecutableDirectory("");
    }
    TempDir dir;
    std::unique_ptr<LanguageDll> dll;
};

