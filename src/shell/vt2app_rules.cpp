/*
 * Works out, without a window, what start-up, the menus and the help search need: settings,
 * arguments and paths go in, and texts, lists and yes-or-no answers come out. The arguments are
 * stored once in numbered fields, and the document texts are read back from those fields. The
 * language question takes two calls, one preparing the choices and one applying the answer, and
 * both compare with the language of the current slot. The help search first builds its ordered
 * paths and only then looks at the disk.
 */
#include "shell/vt2app_rules.h"

#include "base/contcampo.h"
#include "base/cstringw.h"
#include "base/filepath.h"
#include "base/impostazionibase.h"
#include "base/languagedll.h"
#include "base/loadresstring.h"
#include "base/programidentity.h"
#include "base/setupinternazionale.h"
#include "documents/kelcartmgr.h"
#include "platform/locale.h"
#include "platform/text.h"
#include "tables/buildlanguagelist.h"
#include "tables/listacontcampo.h"

#include <algorithm>

namespace {

constexpr u32 kFolderCodeString = 1263;
constexpr unsigned kShownPathLength = 40;
constexpr const char* kRedirectPage = "/redirect/kelmor40.htm";

std::u16string Argument(const ContCampo& args, int tag) {
    CStringW value;
    args.GetFieldW(tag, value);
    return std::u16string(value.View());
}

CStringA LowerCase(CStringA text) {
    std::string s(text.View());
    pl::CharLowerBuff(s.data(), s.size());
    return CStringA(s.c_str());
}

}  // namespace

// Stops at the first index whose tag ContCampo does not accept, so arguments from there on are
// left out without a message.
void StoreArguments(ContCampo& args, int argc, const char* const* argv) {
    for (int i = 0; i < argc && ContCampo::IsTag(i + 1); ++i) {
        const std::u16string wide = pl::Utf8ToWide(argv[i]);
        CStringW value;
        value.AssignChars(reinterpret_cast<const WChar*>(wide.data()), static_cast<u32>(wide.size()));
        args.SetFieldW(i + 1, value);
    }
}

// Tag 1 is the program, so reading starts at tag 2. The arguments "my" and "books.kel" give "my
// books.kel", then "my", then "books.kel".
std::vector<std::u16string> CommandLineDocuments(const ContCampo& args) {
    std::vector<std::u16string> texts;
    const int last = args.MaxTag();
    std::u16string joined;
    for (int tag = 2; tag <= last; ++tag) {
        if (!joined.empty()) joined += u' ';
        joined += Argument(args, tag);
    }
    if (!joined.empty()) texts.push_back(joined);
    for (int tag = 2; tag <= last; ++tag) {
        std::u16string one = Argument(args, tag);
        // The size test comes first because front() and back() need a character. A lone quote is
        // both first and last, and size() - 2 would wrap around for it, so it becomes empty and is
        // dropped.
        if (one.size() >= 1 && one.front() == u'"' && one.back() == u'"')
            one = one.size() >= 2 ? one.substr(1, one.size() - 2) : std::u16string();
        if (!one.empty()) texts.push_back(one);
    }
    return texts;
}

std::vector<MenuEntry> RecentFileMenuItems(const ImpostazioniBase& settings) {
    std::vector<MenuEntry> items;
    if (!settings.RecentUsedFileList || settings.RecentFiles().empty()) return items;
    for (const CStringA& path : settings.RecentFiles()) {
        if (!path.HasText()) continue;
        // Counts the items already kept, so a skipped empty path leaves no gap: the first one
        // shown gets "&1 " and id 2164. The number is built as one character, so
        // kRecentFilesInMenu must stay below 10.
        const int n = static_cast<int>(items.size()) + 1;
        CStringA text("&");
        text += static_cast<char>('0' + n);
        text += ' ';
        text += ShortenPathForDisplay(path, kShownPathLength);
        items.push_back({kRecentSeparatorId + n, text});
        if (n == kRecentFilesInMenu) break;
    }
    items.push_back({kRecentSeparatorId, CStringA()});
    return items;
}

CStringA WebPageAddress(const CStringA& server, const CStringA& command) {
    // Trailing slashes and blanks go because kRedirectPage brings its own leading slash; a server
    // of only "/" ends up empty and gives no address.
    std::string host(server.View());
    while (!host.empty() && (host.back() == '/' || host.back() == ' ')) host.pop_back();
    if (host.empty()) return {};
    if (host.find("://") == std::string::npos) host = "https://" + host;
    return CStringA(host.c_str()) + kRedirectPage + BuildWebQuery() + "&cmd=" + command;
}

std::vector<CStringA> HelpFileCandidates(const CStringA& programPath, const CStringA& name) {
    const CStringA dir = GetPathDirectory(programPath);
    std::vector<CStringA> codes;
    codes.push_back(LoadResString(kFolderCodeString));
    const LanguageDll* languages = TheLanguageDll();
    const long library = languages != nullptr ? languages->ModuleInfo(2, -1).ToLong() : 0;
    // The folders carry the lower-case codes of the language libraries; the file system here
    // tells case apart, so the locales' upper-case abbreviations are lowered to meet them.
    for (pl::LCID lcid : {static_cast<pl::LCID>(library), pl::GetThreadLocale(), pl::GetUserDefaultLCID(),
                          pl::GetSystemDefaultLCID()})
        codes.push_back(LowerCase(AbbrevLanguageName(static_cast<int>(lcid))));
    codes.push_back("enu");
    if (languages != nullptr)
        for (int slot = 0; slot < LanguageDll::kSlots; ++slot) codes.push_back(languages->ModuleInfo(0, slot));

    std::vector<CStringA> paths;
    // Different sources can yield the same code; a repeated path keeps its earliest place, and so
    // its priority.
    auto add = [&](const CStringA& path) {
        if (std::none_of(paths.begin(), paths.end(), [&](const CStringA& p) { return p.Equals(path); }))
            paths.push_back(path);
    };
    // An empty code means the "doc/" folder itself, not a nameless folder below it.
    for (const CStringA& code : codes) add(code.HasText() ? dir + "doc/" + code + "/" + name : dir + "doc/" + name);
    add(dir + name);
    return paths;
}

namespace {

int CurrentLanguage(const LanguageDll& languages) { return languages.LanguageAt(languages.CurrentSlot()); }

}  // namespace

// Leaves out untouched when it returns false; its old choices are cleared only once the question
// is certain.
bool PrepareLanguageQuestion(const ImpostazioniBase& settings, const LanguageDll& languages,
                             LanguageQuestion& out) {
    if (settings.ProgramVersionStarted >= kFirstVersionNotAsking) return false;
    const int current = CurrentLanguage(languages);
    const pl::LCID locales[] = {pl::GetThreadLocale(), pl::GetSystemDefaultLCID(), pl::GetUserDefaultLCID()};
    // Only the primary language counts, so Swiss and Austrian German are both German here. One
    // locale that differs is enough to ask.
    if (std::all_of(std::begin(locales), std::end(locales),
                    [&](pl::LCID l) { return static_cast<int>(pl::PrimaryLangId(l)) == current; }))
        return false;
    const int automatic = languages.DefaultLcid();
    ListaContCampo list;
    BuildLanguageList(list, automatic, true);
    list.SortByTag3(true);
    out.choices.clear();
    ContCampo record;
    for (int i = 0; list.GetAt(i, record); ++i) {
        CStringA key, shown;
        record.GetField(1, key);
        record.GetField(2, shown);
        out.choices.push_back({static_cast<int>(key.ToLong()), shown});
    }
    out.preselected = CStringA();
    // Stays empty when the automatic choice already leads to the language in use, so no line is
    // named beforehand.
    if (automatic != current) out.preselected.SetInt(current, true);
    return true;
}

// Changes the setting and the selected language together, or neither. The setting holds 16 bits,
// so the answer must fit them.
bool ApplyLanguageAnswer(int answer, ImpostazioniBase& settings, LanguageDll& languages) {
    if (answer == CurrentLanguage(languages)) return false;
    settings.LangIDProgram = static_cast<u16>(answer);
    languages.SelectLanguage(answer);
    return true;
}

// The paths are built from name before it is overwritten, and the search ends at the first hit.
bool FindHelpFile(const CStringA& programPath, CStringA& name) {
    for (const CStringA& path : HelpFileCandidates(programPath, name))
        if (FileExists(path)) {
            name = path;
            return true;
        }
    return false;
}

// The views are refreshed last, so that they draw with the new settings and locale.
void RegionalSettingsChanged() {
    SetupInternazionale* regional = GetSetupInternazionale();
    if (regional == nullptr) return;
    regional->Load();
    pl::SetThreadLocale(pl::LOCALE_USER_DEFAULT);
    if (KelCartMgr* documents = GetCartMgr()) documents->RefreshAllViews();
}

// A variable set to an empty text counts as unset. Without a chosen platform either display is
// enough; "xcb" with only WAYLAND_DISPLAY set still gets a reason, and "offscreen" gets none.
std::string MissingDisplayReason(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay) {
    auto set = [](const char* v) { return v != nullptr && v[0] != '\0'; };
    const std::string platform = set(qpaPlatform) ? qpaPlatform : "";
    const bool wantsX11 = platform.empty() || platform.starts_with("xcb");
    const bool wantsWayland = platform.empty() || platform.starts_with("wayland");
    if (!wantsX11 && !wantsWayland) return {};
    if ((wantsX11 && set(x11Display)) || (wantsWayland && set(waylandDisplay))) return {};
    if (platform.empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set. Start Kelmor from a desktop session.";
    // A platform was named, so exactly one of the two flags is true here and wantsX11 alone picks
    // the variable.
    return "no display for the platform " + platform + ": " + (wantsX11 ? "DISPLAY" : "WAYLAND_DISPLAY") +
           " is not set.";
}
