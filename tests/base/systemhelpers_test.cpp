/*
 * Tests small system helpers against controlled surroundings: a fixed clock, a chosen user locale
 * and a scripted UI host. Each replacement is installed before the helper runs and taken away
 * afterwards, because it would otherwise reach later tests.
 */
#include "base/programidentity.h"
#include "base/systemhelpers.h"

#include "platform/clock.h"
#include "platform/headless/scripteduihost.h"
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Everything but the second is constant, so two calls differ in time by exactly the difference of
// their arguments.
void FixSecond(int second) {
    pl::LocalTime t;
    t.year = 2005; t.month = 12; t.day = 31; t.hour = 12; t.minute = 0; t.second = second;
    pl::FixLocalTime(t);
}

TEST(RandomNumber, RepeatsWithinASecondAndChangesWithIt) {
    FixSecond(10);
    int a = RandomNumber();
    int b = RandomNumber();
    FixSecond(11);
    int c = RandomNumber();
    // The real clock returns before the checks; the values are already held in a, b and c.
    pl::ReleaseLocalTime();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (int v : {a, c}) {
        EXPECT_GE(v, 0);
        // Two 15-bit draws are combined as first * 1000 + second, so the largest result is
        // 32,799,767.
        EXPECT_LE(v, 32767 * 1000 + 32767);
    }
}

TEST(RandomNumber, UsesTheProgramsOwnSequence) {
    // Seed 0: the first two 15-bit values of the sequence are 38 and 7719.
    pl::LocalTime epoch;
    epoch.year = 1970; epoch.month = 1; epoch.day = 1;
    pl::FixLocalTime(epoch);
    int v = RandomNumber();
    pl::ReleaseLocalTime();
    EXPECT_EQ(v, 38 * 1000 + 7719);
}

TEST(ProgramIdentity, NamesAndVersions) {
    EXPECT_STREQ(ProgramBaseName(), "kelmor40");
    EXPECT_STREQ(ProgramVersion(), "4.00.11");
    // The number packs the dotted version with two digits for each later part: 4 * 10000 + 0 * 100
    // + 11 = 40011.
    EXPECT_EQ(ProgramVersionNumber(), 40011);
    EXPECT_STREQ(ProgramEditionCode(), "ZR");
    EXPECT_STREQ(ProgramSpecialVersion(), "");
}

TEST(LocaleText, ReadsItemsOfTheUsersLocale) {
    pl::LocaleValues swiss;
    swiss.lcid = 0x0807;
    swiss.thousands = "'";
    pl::SetUserLocale(swiss);
    // Starts with text so that the checks can tell a replaced or emptied string from an untouched
    // one.
    CStringA out("old");
    EXPECT_GT(GetLocaleText(static_cast<int>(pl::LOCALE_USER_DEFAULT),
                            static_cast<int>(pl::LOCALE_STHOUSAND), out), 0);
    EXPECT_STREQ(out.CStr(), "'");
    // An unknown item returns 0 and also empties the output, so no earlier value lingers.
    EXPECT_EQ(GetLocaleText(static_cast<int>(pl::LOCALE_USER_DEFAULT), 0x7777, out), 0);
    EXPECT_FALSE(out.HasText());
    pl::ResetUserLocale();
    EXPECT_EQ(SystemAnsiCodePage(), 1252);
}

TEST(SystemChecks, ReportTheNtFamilyFromVersionFour) {
    // 2 is the Windows platform id of the NT family.
    EXPECT_EQ(GetPlatformId(), 2);
    EXPECT_TRUE(IsWindows4OrLater());
}

}  // namespace

namespace {

TEST(PlayMessageBeep, SoundsThroughTheHost) {
    pl::ScriptedUiHost host;
    pl::UiHost* previous = pl::SetUiHost(&host);
    PlayMessageBeep(pl::MB_OK);
    PlayMessageBeep(0x30);
    // The host is a local object, so the previous one must be back before it goes out of scope.
    pl::SetUiHost(previous);
    EXPECT_EQ(host.Beeps(), (std::vector<u32>{pl::MB_OK, 0x30}));
}

}  // namespace
