/*
 * Checks the platform layer's clock, its list of fonts and its version answer. The clock can be
 * fixed to a chosen time and must be released again, because that setting outlives the test that
 * made it. Fonts are listed through a callback whose return value decides whether the listing goes
 * on.
 */
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Clock, FixedTimeAnswersItselfAndItsSeconds) {
    pl::LocalTime t;
    t.year = 2005; t.month = 12; t.day = 31; t.hour = 23; t.minute = 59; t.second = 58;
    t.millisecond = 123;
    pl::FixLocalTime(t);
    pl::LocalTime now = pl::GetLocalTime();
    EXPECT_EQ(now.year, 2005);
    EXPECT_EQ(now.day, 31);
    EXPECT_EQ(now.millisecond, 123);
    EXPECT_EQ(pl::GetTimeSeconds(), 1136073598);  // 2005-12-31 23:59:58 UTC
    // The milliseconds still stand at 123, so an answer of 0 also shows that they are not counted.
    t.year = 1970; t.month = 1; t.day = 1; t.hour = t.minute = t.second = 0;
    pl::FixLocalTime(t);
    EXPECT_EQ(pl::GetTimeSeconds(), 0);
    // Without this, later tests in the same program would go on seeing 1970.
    pl::ReleaseLocalTime();
    pl::LocalTime real = pl::GetLocalTime();
    EXPECT_GE(real.year, 2024);
    EXPECT_GE(real.month, 1);
    EXPECT_LE(real.month, 12);
}

// Collects the listed face names in order. The callback captures nothing, so the vector travels
// through the void pointer; answering 1 asks for the next face.
std::vector<std::string> Faces(const char* face, u8 charSet) {
    std::vector<std::string> out;
    pl::GetFontList().EnumFontFamilies(face, charSet, [](const pl::FontFamily& f, void* d) {
        static_cast<std::vector<std::string>*>(d)->push_back(f.faceName);
        return 1;
    }, &out);
    return out;
}

TEST(FixedFontList, ListsAnsiFacesAndFiltersByFaceName) {
    EXPECT_EQ(Faces("", pl::ANSI_CHARSET),
              (std::vector<std::string>{"Arial", "Courier New", "Times New Roman"}));
    // The face name is matched without regard to case.
    EXPECT_EQ(Faces("arial", pl::ANSI_CHARSET), std::vector<std::string>{"Arial"});
    EXPECT_TRUE(Faces("Nonexistent Sans", pl::ANSI_CHARSET).empty());
    // The default character set lists one face more than the ANSI set does.
    EXPECT_EQ(Faces("", pl::DEFAULT_CHARSET).size(), 4u);
}

TEST(FixedFontList, CallbackAnsweringZeroEndsTheEnumeration) {
    int calls = 0;
    int answer = pl::GetFontList().EnumFontFamilies("", pl::ANSI_CHARSET,
        [](const pl::FontFamily&, void* d) { ++*static_cast<int*>(d); return 0; }, &calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, 0);
}

TEST(Version, AnswersTheNtFamily) {
    pl::OsVersionInfo info;
    ASSERT_TRUE(pl::GetVersionEx(info));
    EXPECT_EQ(info.platformId, pl::VER_PLATFORM_WIN32_NT);
    EXPECT_GE(info.majorVersion, 4u);
}

}  // namespace
