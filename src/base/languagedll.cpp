/*
 * Finds the language libraries beside the program, keeps those that fit it and answers which
 * module serves a language. The constructor puts the program's module in slot 0 and scans the
 * folder; SelectLanguage then sets m_current, on which CurrentModule and requests without a
 * language rest. A language id passes through ResolveLcid, which settles on one that can be
 * served, and FindModuleIndex, which turns it into a slot. Slots are filled without gaps, and the
 * searches stop at the first empty one.
 */
#include "base/languagedll.h"
#include "base/filepath.h"
#include "base/loadresstring.h"
#include "base/programidentity.h"
#include "base/systemhelpers.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/res.h"
#include <cstdlib>

namespace {

// Not owned here; SetTheLanguageDll just stores the pointer.
LanguageDll* g_languageDll = nullptr;

// Ids of the strings in which a module, the program's own included, describes itself.
constexpr u32 kIdVersion = 1235;
constexpr u32 kIdVersion2 = 1236;
constexpr u32 kIdName = 1262;
constexpr u32 kIdCode = 1263;
constexpr u32 kIdLanguage = 1264;
constexpr u32 kIdName2 = 1265;
constexpr u32 kIdCodePage = 1266;

// A missing text, or one that does not start with a number, gives 0.
long TextToLong(const CStringA& s) { return s.HasText() ? std::atol(s.CStr()) : 0; }

CStringA LocaleText(int language, pl::LCTYPE type) {
    char buf[256] = {};
    if (pl::GetLocaleInfoA(static_cast<pl::LCID>(language), type, buf, sizeof buf) <= 0) return CStringA();
    return CStringA(buf);
}

}  // namespace

LanguageDll* TheLanguageDll() { return g_languageDll; }
void SetTheLanguageDll(LanguageDll* dll) { g_languageDll = dll; }

// The order matters: the scan reads m_directory, and it starts at slot 1, so slot 0 has to be
// filled here.
LanguageDll::LanguageDll(const pl::ResModule* programModule) : m_programModule(programModule) {
    m_modules[0] = programModule;
    m_languages[0] = static_cast<i32>(TextToLong(LoadResStringFrom(programModule, kIdLanguage, 0)));
    CStringA exeDir;
    FromFileSystemPath(pl::ExecutableDirectory(), exeDir);
    m_directory = exeDir + "langdll/";
    ScanLanguageDlls();
}

LanguageDll::~LanguageDll() { FreeModules(); }

// Slot 0 stays, as its module belongs to someone else. Pointers to libraries got earlier from
// ModuleFor or CurrentModule are invalid afterwards, and the selection falls back to the program's
// own language.
void LanguageDll::FreeModules() {
    for (int i = 1; i < kSlots; ++i) {
        m_owned[i].reset();
        m_modules[i] = nullptr;
        m_languages[i] = 0;
    }
    m_current = 0;
}

// A new scan drops the selected language, so SelectLanguage has to be called again after it.
void LanguageDll::ScanLanguageDlls() {
    FreeModules();
    int next = 1;
    for (const std::string& name : pl::ListFiles(ToFileSystemPath(m_directory), "kel4000.*")) {
        if (next >= kSlots) break;
        CStringA ansi;
        if (!FromFileSystemPath(name, ansi)) continue;
        std::unique_ptr<pl::ResModule> module = LoadLanguageModule(m_directory + ToAnsiFileName(ansi));
        if (module == nullptr) continue;
        m_languages[next] = static_cast<i32>(TextToLong(LoadResStringFrom(module.get(), kIdLanguage, 0)));
        m_modules[next] = module.get();
        m_owned[next] = std::move(module);
        // Advances for accepted libraries alone; a file passed over leaves no empty slot at which
        // the searches would stop early.
        ++next;
    }
    m_current = 0;
}

std::unique_ptr<pl::ResModule> LanguageDll::LoadLanguageModule(const CStringA& path) const {
    if (!FileExists(path)) return nullptr;
    std::unique_ptr<pl::ResModule> module = pl::ResModule::FromFile(ToFileSystemPath(ToOemFileName(path)));
    if (module == nullptr) return nullptr;
    // A match with either of the two version strings is enough.
    if (!LoadResStringFrom(module.get(), kIdVersion, 0).EqualsText(ProgramVersion()) &&
        !LoadResStringFrom(module.get(), kIdVersion2, 0).EqualsText(ProgramVersion()))
        return nullptr;
    // A library without a code page string reads as 0 here and is turned down.
    if (TextToLong(LoadResStringFrom(module.get(), kIdCodePage, 0)) != SystemAnsiCodePage()) return nullptr;
    return module;
}

int LanguageDll::SlotsInUse() const {
    int n = 0;
    while (n < kSlots && m_modules[n] != nullptr) ++n;
    return n;
}

int LanguageDll::LanguageAt(int slot) const {
    return slot >= 0 && slot < kSlots && m_modules[slot] != nullptr ? m_languages[slot] : 0;
}

int LanguageDll::FindModuleIndex(int language) const {
    // Keeps the language part of a locale id and drops the sort order above it: 0x10407 is looked
    // up as 0x0407. If two slots hold the same language, the lower one wins.
    const int wanted = language & 0xFFFF;
    for (int i = 0; i < kSlots && m_modules[i] != nullptr; ++i)
        if (m_languages[i] == wanted) return i;
    return -1;
}

int LanguageDll::MatchLcid(int language) const {
    const int slot = FindModuleIndex(language);
    if (slot >= 0) return m_languages[slot];
    // Without an exact match the low ten bits, the primary language, decide. With a library of
    // language 7, a request for 0x0407 finds no equal id, but both have primary language 7, and 7
    // is returned.
    for (int i = 0; i < kSlots && m_modules[i] != nullptr; ++i)
        if ((m_languages[i] & 0x3FF) == (language & 0x3FF)) return language & 0x3FF;
    return 0;
}

int LanguageDll::DefaultLcid() const {
    // Tried in this order: the thread's locale, the user's, the system's, then 9, English. If none
    // is served, the program's own language is taken.
    const int candidates[] = {static_cast<int>(pl::GetThreadLocale()),
                              static_cast<int>(pl::GetUserDefaultLCID()),
                              static_cast<int>(pl::GetSystemDefaultLCID()), 9};
    for (int c : candidates)
        if (const int found = MatchLcid(c); found != 0) return found;
    return m_languages[0];
}

int LanguageDll::ResolveLcid(int language) const {
    // Zero or a negative id stands for the language now selected.
    if (language <= 0) return m_languages[m_current];
    const int matched = MatchLcid(language);
    return matched != 0 ? matched : DefaultLcid();
}

int LanguageDll::SelectLanguage(int language) {
    // Zero means the system's choice here, while ResolveLcid takes it as the current language. The
    // result for it is 0 as well, so a caller that stores the result keeps the automatic choice
    // and not the language it led to.
    const int resolved = language == 0 ? DefaultLcid() : ResolveLcid(language);
    const int slot = FindModuleIndex(resolved);
    m_current = slot >= 0 ? slot : 0;
    return language == 0 ? 0 : resolved;
}

const pl::ResModule* LanguageDll::ModuleFor(int language) const {
    const int slot = FindModuleIndex(ResolveLcid(language));
    // A language without a slot of its own is served by the current module.
    return slot >= 0 ? m_modules[slot] : m_modules[m_current];
}

const pl::ResModule* LanguageDll::CurrentModule() const { return ModuleFor(0); }

CStringA LanguageDll::ModuleInfo(int kind, int slot) const {
    if (slot < 0) slot = m_current;
    if (slot >= kSlots || m_modules[slot] == nullptr) return CStringA();
    return ModuleInfoFrom(kind, m_modules[slot]);
}

CStringA LanguageDll::ModuleInfoFrom(int kind, const pl::ResModule* module) const {
    if (module == nullptr) module = CurrentModule();
    switch (kind) {
    case 0: return LoadResStringFrom(module, kIdCode, 0);
    case 1: return LoadResStringFrom(module, kIdCodePage, 0);
    case 2: return LoadResStringFrom(module, kIdLanguage, 0);
    case 3: return LoadResStringFrom(module, kIdName, 0);
    case 4: return LoadResStringFrom(module, kIdName2, 0);
    case 5: {
        CStringA name = LoadResStringFrom(module, kIdName, 0);
        const CStringA codePage = LoadResStringFrom(module, kIdCodePage, 0);
        // Adds the code page to a name whose letters may not show properly: with code page 1251 on
        // a system using 1252, the name ends in " [Code Page:1251]". Code "enu" is exempt.
        // Libraries in the slots passed the same comparison when loaded.
        if (!LoadResStringFrom(module, kIdCode, 0).EqualsText("enu") &&
            TextToLong(codePage) != SystemAnsiCodePage())
            name = name + " [Code Page:" + codePage + "]";
        return name;
    }
    default: return CStringA();
    }
}

CStringA LanguageDll::LanguageName(int language, int displayLanguage) const {
    if (language == displayLanguage) {
        const int slot = FindModuleIndex(language);
        // FindModuleIndex ignores the upper bits, so the full id is compared again before the
        // module's own name for itself is used.
        if (slot >= 0 && m_languages[slot] == language) return ModuleInfo(5, slot);
    }
    // The table holds primary languages: 0x0407 is not found at first, then 7 gives string 1302. A
    // language missing there too gets the name the system has for it.
    int id = LanguageNameId(language & 0xFFFF);
    if (id == 0) id = LanguageNameId(language & 0x3FF);
    if (id != 0) return LoadResStringLang(static_cast<u32>(id), displayLanguage);
    return LocaleText(language, pl::LOCALE_SLANGUAGE);
}

// Pairs a primary language with the id of the string that names it; 0 means the table has none.
int LanguageDll::LanguageNameId(int primaryLanguage) {
    struct Name { int language; int id; };
    static constexpr Name kNames[] = {
        {1, 1307},  {2, 1309},  {3, 1310},  {5, 1311},  {6, 1312},  {7, 1302},  {8, 1320},
        {9, 1305},  {10, 1304}, {11, 1324}, {12, 1303}, {13, 1326}, {14, 1327}, {15, 1330},
        {16, 1301}, {19, 1334}, {20, 1340}, {21, 1341}, {22, 1342}, {24, 1343}, {25, 1344},
        {26, 1328}, {27, 1345}, {28, 1347}, {29, 1348}, {31, 1349}, {33, 1329}, {34, 1350},
        {35, 1308}, {36, 1346}, {37, 1322}, {38, 1332}, {39, 1331}, {41, 1323}, {45, 1321},
        {54, 1306}, {56, 1325}, {62, 1333},
    };
    for (const Name& n : kNames)
        if (n.language == primaryLanguage) return n.id;
    return 0;
}

CStringA AbbrevLanguageName(int language) { return LocaleText(language, pl::LOCALE_SABBREVLANGNAME); }
