/*
 * Checks how a user locale is chosen and how GetLocaleInfoA answers from it. The values come
 * either from the POSIX environment variables or from a LocaleValues set by the test, and queries
 * for LOCALE_USER_DEFAULT read them. That choice is shared by the process, so tests that touch it
 * hold a guard which resets it.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A destructor does the reset so that it also happens when a failed ASSERT leaves the test early.
struct UserLocaleGuard {
    ~UserLocaleGuard() { pl::ResetUserLocale(); }
};

// A successful call counts the terminating zero, so even an empty value gives at least 1 and stays
// distinct from "<failed>".
std::string Info(pl::LCID lcid, pl::LCTYPE type) {
    char buf[64] = "untouched";
    const int n = pl::GetLocaleInfoA(lcid, type, buf, sizeof buf);
    return n > 0 ? std::string(buf) : std::string("<failed>");
}

// Anything after the dot or the @ is ignored. An unknown country falls back to its language, de_XX
// to 0x0407, and an unknown language to 0x0409, which "C" and "POSIX" give as well.
TEST(LocaleTable, PosixNamesFindTheirEntryWhateverCodesetOrModifier) {
    struct Case { const char* name; pl::LCID lcid; };
    const Case cases[] = {
        {"de_CH", 0x0807},        {"de_CH.UTF-8", 0x0807}, {"de_DE.UTF-8@euro", 0x0407},
        {"it_CH.utf8", 0x0810},   {"de", 0x0407},          {"de_XX", 0x0407},
        {"C", 0x0409},            {"POSIX", 0x0409},       {"", 0x0409},
        {"xx_YY", 0x0409},        {"fr_CH", 0x100C},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pl::LocaleForPosixName(c.name).lcid, c.lcid) << c.name;
}

// The four variables name different countries so that a mix-up shows: the apostrophe is Swiss, the
// date German, and the currency without decimals Icelandic.
TEST(LocaleTable, EachCategoryComesFromItsOwnVariable) {
    pl::LocaleEnvironment env;
    env.lang = "en_US.UTF-8";
    env.numeric = "de_CH.UTF-8";
    env.time = "de_DE.UTF-8";
    env.monetary = "is_IS.UTF-8";
    const pl::LocaleValues v = pl::UserLocaleFrom(env);
    EXPECT_EQ(v.thousands, "'");
    EXPECT_EQ(v.decimal, ".");
    EXPECT_EQ(v.listSeparator, ";");
    EXPECT_EQ(v.shortDate, "dd.MM.yyyy");
    EXPECT_EQ(v.currencyDigits, 0);
    EXPECT_EQ(v.lcid, 0x0409u);  // the language follows LANG, as LC_MESSAGES is unset

    env.all = "it_IT";  // LC_ALL overrides every category
    const pl::LocaleValues all = pl::UserLocaleFrom(env);
    EXPECT_EQ(all.lcid, 0x0410u);
    EXPECT_EQ(all.thousands, ".");
    EXPECT_EQ(all.decimal, ",");
    EXPECT_EQ(all.currencyDigits, 2);
}

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned.
    EnvVar(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old, m_had = true;
        setenv(name, value, 1);
    }
    ~EnvVar() {
        if (m_had) setenv(m_name, m_old.c_str(), 1);
        else unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set but empty, so that the destructor
    // restores the right one of the two.
    bool m_had = false;
};

TEST(LocaleInfo, WithoutInjectionTheProcessEnvironmentDecides) {
    // Declared before the EnvVar objects and so destroyed after them: the reset runs when LC_ALL
    // has its old value again.
    UserLocaleGuard guard;
    {
        EnvVar all("LC_ALL", "it_CH.UTF-8");
        pl::ResetUserLocale();
        EXPECT_EQ(pl::GetUserDefaultLCID(), 0x0810u);
        EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_STHOUSAND), "'");
    }
    EnvVar all("LC_ALL", "de_DE.UTF-8");
    // The reset has to follow the change of the variable, so that the user locale is taken from
    // the new environment and not from an earlier one.
    pl::ResetUserLocale();
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_SDECIMAL), ",");
}

TEST(LocaleInfo, AnswersTheItemsOfTheInjectedUserLocale) {
    UserLocaleGuard guard;
    pl::SetUserLocale(pl::LocaleForPosixName("de_CH"));
    EXPECT_EQ(pl::GetUserDefaultLCID(), 0x0807u);
    EXPECT_EQ(pl::GetThreadLocale(), 0x0807u);
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_STHOUSAND), "'");
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_SDECIMAL), ".");
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_SLIST), ";");
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_SSHORTDATE), "dd.MM.yyyy");
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_ICURRDIGITS), "2");
    EXPECT_EQ(Info(0x0807, pl::LOCALE_ILANGUAGE), "0807");
    EXPECT_EQ(Info(0x0807, pl::LOCALE_SABBREVLANGNAME), "DES");
    EXPECT_EQ(Info(0x0810, pl::LOCALE_SLANGUAGE), "Italian (Switzerland)");
    // A locale named by its number answers from the table, whatever the user locale is: a comma
    // here, while the injected de_CH has a point.
    EXPECT_EQ(Info(0x0407, pl::LOCALE_SDECIMAL), ",");  // another locale of the table
    EXPECT_EQ(Info(pl::LOCALE_SYSTEM_DEFAULT, pl::LOCALE_IDEFAULTANSICODEPAGE), "1252");
}

// The values need not match an entry of the table; what was set comes back as it is.
TEST(LocaleInfo, InjectedValuesAreReturnedAsGiven) {
    UserLocaleGuard guard;
    pl::LocaleValues v;
    v.thousands = "";
    v.decimal = ",";
    pl::SetUserLocale(v);
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_STHOUSAND), "");
    EXPECT_EQ(Info(pl::LOCALE_USER_DEFAULT, pl::LOCALE_SDECIMAL), ",");
}

TEST(LocaleInfo, FailsForUnknownLocalesItemsAndShortBuffers) {
    UserLocaleGuard guard;
    pl::SetUserLocale(pl::LocaleForPosixName("de_CH"));
    // Filled beforehand so that a failing call which wrote part of its answer would be noticed.
    char buf[4] = "abc";
    EXPECT_EQ(pl::GetLocaleInfoA(0x7777, pl::LOCALE_SDECIMAL, buf, sizeof buf), 0);
    EXPECT_EQ(pl::GetLocaleInfoA(pl::LOCALE_USER_DEFAULT, 0x7777, buf, sizeof buf), 0);
    // "dd.MM.yyyy" and its zero need 11 bytes.
    EXPECT_EQ(pl::GetLocaleInfoA(pl::LOCALE_USER_DEFAULT, pl::LOCALE_SSHORTDATE, nullptr, 0), 11);
    EXPECT_EQ(pl::GetLocaleInfoA(pl::LOCALE_USER_DEFAULT, pl::LOCALE_SSHORTDATE, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "abc");
    char two[2];
    // An exact fit is enough: the apostrophe and its zero take both bytes.
    EXPECT_EQ(pl::GetLocaleInfoA(pl::LOCALE_USER_DEFAULT, pl::LOCALE_STHOUSAND, two, 2), 2);
    EXPECT_STREQ(two, "'");
}

// An unknown locale is refused and leaves the previous one in force. LOCALE_USER_DEFAULT is not
// stored as such but resolves to the user's locale, 0x0409 here.
TEST(LocaleInfo, ThreadLocaleCanBeSetAndReturnsToTheUserDefault) {
    UserLocaleGuard guard;
    pl::SetUserLocale(pl::LocaleForPosixName("en_US"));
    EXPECT_TRUE(pl::SetThreadLocale(0x0810));
    EXPECT_EQ(pl::GetThreadLocale(), 0x0810u);
    EXPECT_FALSE(pl::SetThreadLocale(0x7777));
    EXPECT_EQ(pl::GetThreadLocale(), 0x0810u);
    EXPECT_TRUE(pl::SetThreadLocale(pl::LOCALE_USER_DEFAULT));
    EXPECT_EQ(pl::GetThreadLocale(), 0x0409u);
}

}  // namespace
