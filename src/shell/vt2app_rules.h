// Rules of the application object that need no window: which command-line texts name
// documents, the recent-file items of the File menu, the address of a web page and the places
// where the help file may lie.
#pragma once
#include "base/cstringa.h"

#include <string>
#include <vector>

class ContCampo;
class ImpostazioniBase;

// Field i + 1 of args holds argument i unchanged (UTF-8 arguments become UTF-16 units, so a
// name the code page cannot hold is still known as it was given).
void StoreArguments(ContCampo& args, int argc, const char* const* argv);

// The texts tried as documents, in order: the arguments after the program joined by single
// blanks (a path with blanks the shell split), then each argument alone without enclosing
// double quotes. Empty texts are left out; there are no switches.
std::vector<std::u16string> CommandLineDocuments(const ContCampo& args);

inline constexpr int kQuitCommand = 24310;
inline constexpr int kRecentSeparatorId = 2163;
inline constexpr int kFirstRecentFileId = 2164;
inline constexpr int kRecentFilesInMenu = 5;

struct MenuEntry {
    int id = 0;      // kRecentSeparatorId for the separator
    CStringA text;   // empty for the separator
};
// The items that go before Quit: "&1 " and the newest file shortened to 40 characters, up to
// "&5 ", then the separator; nothing when the list is off or empty.
std::vector<MenuEntry> RecentFileMenuItems(const ImpostazioniBase& settings);

// The address of one of the maker's pages ("home" or "support") on the server the settings
// name; empty when they name none.
CStringA WebPageAddress(const CStringA& server, const CStringA& command);

// The paths where the help file may lie, in the order they are tried: the program folder's
// "doc/" with the current language's folder code, the locales' language codes, "enu", every
// language module's code, then the program folder itself. programPath is the executable.
std::vector<CStringA> HelpFileCandidates(const CStringA& programPath, const CStringA& name);

class LanguageDll;

// The first-run language question: the choices of the program options (the automatic choice
// first), and the key of the line chosen beforehand (empty: none).
struct LanguageQuestion {
    std::vector<MenuEntry> choices;  // id: the language id (0 automatic), text: the line shown
    CStringA preselected;
};
inline constexpr int kLanguageDialogId = 4022;
inline constexpr int kLanguagePromptString = 3147;
inline constexpr int kLanguageHelpId = 2218;
inline constexpr int kFirstVersionNotAsking = 4001;

// False when nothing is to be asked: a version from 4001 on ran before, or the language in use
// is the thread's, the system's and the user's language alike.
bool PrepareLanguageQuestion(const ImpostazioniBase& settings, const LanguageDll& languages,
                             LanguageQuestion& out);
// Applies the answer (0 for none): true when it differs from the language in use, which is
// then stored in the settings and selected.
bool ApplyLanguageAnswer(int answer, ImpostazioniBase& settings, LanguageDll& languages);

// The first candidate that exists replaces name; false, and name unchanged, when none does.
bool FindHelpFile(const CStringA& programPath, CStringA& name);

// The user changed the regional settings: they are read again, the thread takes the user's
// locale and every open view is drawn anew. Nothing before the regional settings exist.
void RegionalSettingsChanged();

// Why the program cannot open its window here, or empty when it can: a desktop session names
// its display in DISPLAY or WAYLAND_DISPLAY; QT_QPA_PLATFORM may choose a platform that needs
// none (offscreen, vnc, ...).
std::string MissingDisplayReason(const char* qpaPlatform, const char* x11Display, const char* waylandDisplay);
