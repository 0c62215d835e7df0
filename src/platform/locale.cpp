/*
 * Turns POSIX locale names into Windows-style locale values and serves them through calls modelled
 * on the Windows API. Environment variables pick the names, a fixed table supplies the values, and
 * the result is cached on first use, so later changes to the environment go unseen until
 * ResetUserLocale. An injected locale takes precedence over that cache. A separately kept LCID
 * overrides only what GetThreadLocale returns.
 */
#include "platform/locale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace pl {

namespace {

// The order of the rows matters: the first row is the fallback for unknown names, and the first
// row of a language serves that language when the territory is missing or unknown. The texts are
// bytes of the ANSI code page, not UTF-8.
struct Entry {
    const char* posix;
    LocaleValues values;
};

// French groups digits with a no-break space, which is 0xA0 in the ANSI code page.
const Entry kTable[] = {
    {"en_US", {0x0409, ",", "M/d/yyyy", ",", ".", 2, "ENU", "English (United States)", "English"}},
    {"en_GB", {0x0809, ",", "dd/MM/yyyy", ",", ".", 2, "ENG", "English (United Kingdom)", "English"}},
    {"en_AU", {0x0C09, ",", "d/MM/yyyy", ",", ".", 2, "ENA", "English (Australia)", "English"}},
    {"en_CA", {0x1009, ",", "dd/MM/yyyy", ",", ".", 2, "ENC", "English (Canada)", "English"}},
    {"en_IE", {0x1809, ",", "dd/MM/yyyy", ",", ".", 2, "ENI", "English (Ireland)", "English"}},
    {"de_DE", {0x0407, ";", "dd.MM.yyyy", ".", ",", 2, "DEU", "German (Germany)", "German"}},
    {"de_CH", {0x0807, ";", "dd.MM.yyyy", "'", ".", 2, "DES", "German (Switzerland)", "German"}},
    {"de_AT", {0x0C07, ";", "dd.MM.yyyy", ".", ",", 2, "DEA", "German (Austria)", "German"}},
    {"de_LU", {0x1007, ";", "dd.MM.yyyy", ".", ",", 2, "DEL", "German (Luxembourg)", "German"}},
    {"fr_FR", {0x040C, ";", "dd/MM/yyyy", "\xA0", ",", 2, "FRA", "French (France)", "French"}},
    {"fr_BE", {0x080C, ";", "dd/MM/yyyy", ".", ",", 2, "FRB", "French (Belgium)", "French"}},
    {"fr_CA", {0x0C0C, ";", "yyyy-MM-dd", "\xA0", ",", 2, "FRC", "French (Canada)", "French"}},
    {"fr_CH", {0x100C, ";", "dd.MM.yyyy", "'", ".", 2, "FRS", "French (Switzerland)", "French"}},
    {"it_IT", {0x0410, ";", "dd/MM/yyyy", ".", ",", 2, "ITA", "Italian (Italy)", "Italian"}},
    {"it_CH", {0x0810, ";", "dd.MM.yyyy", "'", ".", 2, "ITS", "Italian (Switzerland)", "Italian"}},
    {"es_ES", {0x0C0A, ";", "dd/MM/yyyy", ".", ",", 2, "ESN", "Spanish (Spain)", "Spanish"}},
    {"es_MX", {0x080A, ",", "dd/MM/yyyy", ",", ".", 2, "ESM", "Spanish (Mexico)", "Spanish"}},
    {"pt_PT", {0x0816, ";", "dd/MM/yyyy", "\xA0", ",", 2, "PTG", "Portuguese (Portugal)", "Portuguese"}},
    {"pt_BR", {0x0416, ";", "dd/MM/yyyy", ".", ",", 2, "PTB", "Portuguese (Brazil)", "Portuguese"}},
    {"nl_NL", {0x0413, ";", "d-M-yyyy", ".", ",", 2, "NLD", "Dutch (Netherlands)", "Dutch"}},
    {"nl_BE", {0x0813, ";", "d/MM/yyyy", ".", ",", 2, "NLB", "Dutch (Belgium)", "Dutch"}},
    {"da_DK", {0x0406, ";", "dd-MM-yyyy", ".", ",", 2, "DAN", "Danish (Denmark)", "Danish"}},
    {"sv_SE", {0x041D, ";", "yyyy-MM-dd", "\xA0", ",", 2, "SVE", "Swedish (Sweden)", "Swedish"}},
    {"nb_NO", {0x0414, ";", "dd.MM.yyyy", "\xA0", ",", 2, "NOR", "Norwegian (Bokm\xE5l)", "Norwegian"}},
    {"fi_FI", {0x040B, ";", "d.M.yyyy", "\xA0", ",", 2, "FIN", "Finnish (Finland)", "Finnish"}},
    {"is_IS", {0x040F, ";", "d.M.yyyy", ".", ",", 0, "ISL", "Icelandic (Iceland)", "Icelandic"}},
};

const LocaleValues& Fallback() { return kTable[0].values; }

// "de_CH.UTF-8@euro" -> "de_CH".
std::string StripCodesetAndModifier(const std::string& name) {
    std::string s = name;
    // Either part may be missing: "de_DE@euro" loses only its modifier, and "de_DE" passes
    // unchanged.
    if (auto at = s.find('@'); at != std::string::npos) s.erase(at);
    if (auto dot = s.find('.'); dot != std::string::npos) s.erase(dot);
    return s;
}

// The POSIX order of precedence: LC_ALL, then the category's own variable, then LANG, with an
// empty value counting as unset. The result refers to one of the arguments, so these must outlive
// its use. With all three empty it is the empty lang, which leads to the fallback row.
const std::string& Pick(const std::string& all, const std::string& category,
                        const std::string& lang) {
    if (!all.empty()) return all;
    if (!category.empty()) return category;
    return lang;
}

// A static inside a function is built on first call, so code running during static initialisation
// can use it too; the two slots below work the same way.
std::optional<LocaleValues>& Injected() {
    static std::optional<LocaleValues> injected;
    return injected;
}

std::optional<LCID>& ThreadLocaleSlot() {
    static std::optional<LCID> thread;
    return thread;
}

std::optional<LocaleValues>& FromProcessCache() {
    static std::optional<LocaleValues> cached;
    return cached;
}

const char* EnvOrEmpty(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

const LocaleValues* Resolve(LCID lcid) {
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) return &UserLocale();
    // The user's locale is tried before the table, since its values may be injected or mixed from
    // several rows and so differ from the row with the same LCID. An LCID found in neither place
    // gives null.
    if (lcid == UserLocale().lcid) return &UserLocale();
    return LocaleForLcid(lcid);
}

// The known flag tells an unsupported type apart from an item whose text happens to be empty.
std::string ItemText(const LocaleValues& v, LCTYPE type, bool& known) {
    known = true;
    char num[16];
    switch (type) {
    case LOCALE_ILANGUAGE:
        // Four hex digits with leading zeros and no prefix: 0x0407 becomes "0407".
        std::snprintf(num, sizeof num, "%04X", static_cast<unsigned>(v.lcid & 0xFFFF));
        return num;
    case LOCALE_SLANGUAGE: return v.language;
    case LOCALE_SENGLANGUAGE: return v.englishLanguage;
    case LOCALE_SABBREVLANGNAME: return v.abbrevLanguage;
    case LOCALE_SLIST: return v.listSeparator;
    case LOCALE_SDECIMAL: return v.decimal;
    case LOCALE_STHOUSAND: return v.thousands;
    case LOCALE_SSHORTDATE: return v.shortDate;
    case LOCALE_ICURRDIGITS:
        std::snprintf(num, sizeof num, "%d", v.currencyDigits);
        return num;
    case LOCALE_IDEFAULTANSICODEPAGE: return "1252";
    default: known = false; return {};
    }
}

}  // namespace

LocaleEnvironment LocaleEnvironment::FromProcess() {
    LocaleEnvironment env;
    env.all = EnvOrEmpty("LC_ALL");
    env.numeric = EnvOrEmpty("LC_NUMERIC");
    env.time = EnvOrEmpty("LC_TIME");
    env.monetary = EnvOrEmpty("LC_MONETARY");
    env.messages = EnvOrEmpty("LC_MESSAGES");
    env.lang = EnvOrEmpty("LANG");
    return env;
}

const LocaleValues& LocaleForPosixName(const std::string& name) {
    const std::string key = StripCodesetAndModifier(name);
    if (key.empty()) return Fallback();
    for (const Entry& e : kTable)
        if (key == e.posix) return e.values;
    // A bare language ("de") or an unknown territory takes the language's first entry.
    const std::string language = key.substr(0, key.find('_'));
    // "en_NZ" has no row, so "en" is compared and en_US, the first match, is returned. Requiring
    // the underscore stops a shorter prefix such as "e" from matching, and it is read only after
    // the prefix has matched, so the index stays within the name.
    for (const Entry& e : kTable)
        if (std::strncmp(e.posix, language.c_str(), language.size()) == 0 &&
            e.posix[language.size()] == '_')
            return e.values;
    return Fallback();
}

const LocaleValues* LocaleForLcid(LCID lcid) {
    for (const Entry& e : kTable)
        if (e.values.lcid == lcid) return &e.values;
    return nullptr;
}

// Each category is resolved by itself, and the messages locale supplies the LCID and language
// names. With LANG=en_US and LC_NUMERIC=de_DE the LCID stays 0x0409 and the date M/d/yyyy, but the
// decimal becomes "," and the list separator ";".
LocaleValues UserLocaleFrom(const LocaleEnvironment& env) {
    const LocaleValues& numeric = LocaleForPosixName(Pick(env.all, env.numeric, env.lang));
    const LocaleValues& time = LocaleForPosixName(Pick(env.all, env.time, env.lang));
    const LocaleValues& money = LocaleForPosixName(Pick(env.all, env.monetary, env.lang));
    const LocaleValues& lang = LocaleForPosixName(Pick(env.all, env.messages, env.lang));
    LocaleValues v = lang;
    v.listSeparator = numeric.listSeparator;
    v.thousands = numeric.thousands;
    v.decimal = numeric.decimal;
    v.shortDate = time.shortDate;
    v.currencyDigits = money.currencyDigits;
    return v;
}

void SetUserLocale(const LocaleValues& values) {
    Injected() = values;
    // Without this, an LCID set earlier would go on hiding the new locale from GetThreadLocale.
    ThreadLocaleSlot().reset();
}

void ResetUserLocale() {
    Injected().reset();
    // Dropping the cache makes the next UserLocale call read the environment again.
    FromProcessCache().reset();
    ThreadLocaleSlot().reset();
}

// The reference points into a slot that SetUserLocale and ResetUserLocale change or empty, so a
// caller that needs the values beyond such a call must copy them.
const LocaleValues& UserLocale() {
    if (Injected()) return *Injected();
    if (!FromProcessCache()) FromProcessCache() = UserLocaleFrom(LocaleEnvironment::FromProcess());
    return *FromProcessCache();
}

LCID GetUserDefaultLCID() { return UserLocale().lcid; }

LCID GetSystemDefaultLCID() { return UserLocale().lcid; }

LCID GetThreadLocale() {
    return ThreadLocaleSlot() ? *ThreadLocaleSlot() : GetUserDefaultLCID();
}

bool SetThreadLocale(LCID lcid) {
    // The two default constants clear the override instead of being stored, so GetThreadLocale
    // goes back to following the user's locale and returns its real LCID.
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) {
        ThreadLocaleSlot().reset();
        return true;
    }
    // An LCID that cannot be resolved is refused and the previous setting stays.
    if (Resolve(lcid) == nullptr) return false;
    ThreadLocaleSlot() = lcid;
    return true;
}

// Returns the length including the terminating null, or 0 on failure. Size 0 only asks for the
// length: "dd.MM.yyyy" needs 11. A buffer of 10 would then get 0 and stay untouched, as nothing is
// ever cut short.
int GetLocaleInfoA(LCID lcid, LCTYPE type, char* buf, int size) {
    const LocaleValues* v = Resolve(lcid);
    if (v == nullptr || size < 0) return 0;
    bool known = false;
    const std::string text = ItemText(*v, type, known);
    if (!known) return 0;
    const int needed = static_cast<int>(text.size()) + 1;
    if (size == 0) return needed;
    if (buf == nullptr || size < needed) return 0;
    std::memcpy(buf, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

}  // namespace pl
