// Locale information as the program asks for it: locale ids, item codes and texts in the
// ANSI code page. The values come from the user's POSIX locale through a fixed table, so
// they do not depend on which locales the machine has generated; tests inject their own.
#pragma once
#include <cstdint>
#include <string>

namespace pl {

using LCID = std::uint32_t;
using LCTYPE = std::uint32_t;

// Item codes keep their numeric values: the program stores and passes them as numbers.
inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x0003;
inline constexpr LCTYPE LOCALE_SLIST = 0x000C;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_ICURRDIGITS = 0x0019;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr LCID PrimaryLangId(LCID lcid) { return lcid & 0x3FF; }

// One locale's answers. Texts are in the ANSI code page (Windows-1252).
struct LocaleValues {
    LCID lcid = 0x0409;
    std::string listSeparator = ",";
    std::string shortDate = "M/d/yyyy";
    std::string thousands = ",";
    std::string decimal = ".";
    int currencyDigits = 2;
    std::string abbrevLanguage = "ENU";
    std::string language = "English (United States)";
    std::string englishLanguage = "English";
};

// The categories of a POSIX locale environment that the answers come from. Empty members
// are unset variables; LC_ALL wins over the category, the category over LANG.
struct LocaleEnvironment {
    std::string all, numeric, time, monetary, messages, lang;
    static LocaleEnvironment FromProcess();
};

// The table's entry for a POSIX locale name ("de_CH", "de_CH.UTF-8@euro", "de"); unknown
// names, "C" and "POSIX" give English (United States).
const LocaleValues& LocaleForPosixName(const std::string& name);
// The table's entry for a locale id, or null when the table has none.
const LocaleValues* LocaleForLcid(LCID lcid);

// The user's locale put together category by category: separators and currency digits
// from LC_NUMERIC and LC_MONETARY, the date pattern from LC_TIME, the language from
// LC_MESSAGES.
LocaleValues UserLocaleFrom(const LocaleEnvironment& env);

// Replaces what the process environment says, for tests; ResetUserLocale goes back to it.
void SetUserLocale(const LocaleValues& values);
void ResetUserLocale();
const LocaleValues& UserLocale();

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LCID GetThreadLocale();
// LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT stand for the user's locale.
bool SetThreadLocale(LCID lcid);

// Copies the item's text and its terminating zero into buf and returns the number of
// bytes written; 0 when the locale or the item is unknown or buf is too small. With
// size 0 nothing is written and the size needed is returned.
int GetLocaleInfoA(LCID lcid, LCTYPE type, char* buf, int size);

}  // namespace pl
