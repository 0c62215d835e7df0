// The program settings: one record for the whole program, reached through GetSettings. It is
// read from the user's settings store once at start-up and written once at exit; the engine
// reads the fields it needs and keeps the recent-file list. Tests replace it with a fresh
// record.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pl { class SettingsStore; }

class ImpostazioniBase {
public:
    static constexpr int kMaxRecentFiles = 10;
    // The ranges Basic setup accepts; a stored value outside them is read as the default.
    struct Range {
        int low, high;
        bool Holds(int value) const { return value >= low && value <= high; }
    };
    static constexpr Range kDecimalsRange{0, 6};
    static constexpr Range kMaxUndoRange{0, 100};
    static constexpr Range kSaveIntervalRange{1, 2000};  // 0 stored: no automatic saving
    static constexpr Range kZoomRange{20, 300};
    static constexpr Range kLinesInfoWinRange{0, 10};
    static constexpr Range kLimitSmartFillRange{0, 0x7FFFFFFF};  // 0: no limit

    ImpostazioniBase();  // the defaults, some taken from the regional settings and the fonts
    ImpostazioniBase(const ImpostazioniBase&) = default;
    ImpostazioniBase& operator=(const ImpostazioniBase&) = default;

    CStringA KeyPath;                // empty: the program's own key path (string 3330)
    int ProgramVersionStarted = 0;   // the version that last ran; 0 on a first run
    int DecimalAmount;               // the regional currency digits; 2 without regional settings
    int DecimalAmountCurrency;       // the same default
    u16 LangIDNewFile = 0;           // 0: the program language
    u16 LangIDProgram = 0;           // 0: chosen from the locales
    int CountryIDNewFile = 0;
    bool Round05Up = true;           // false: half to even
    int MaxUndo = 10;                // undo levels a new document's history starts with
    bool CreateBackup = true;
    bool SaveAutomatically = false;
    int SaveInterval = 0;            // minutes
    bool SaveWithoutAsking = false;  // autosave without the question; never stored
    int Zoom = 100;                  // percent
    int LinesInfoWin = 6;
    bool SumSelection = true;
    int LimitSmartFill = 4000;       // 0: no limit
    bool PrintAllBW = false;
    bool RecentUsedFileList = true;
    CStringA DirAtStart;
    CStringA DocumentFolder;         // where the file dialogs start; DirAtStart after loading
    bool CaretAlwaysOn = false;
    CStringA FontName;               // the table font
    CStringA InterfaceFontName;      // the GUI font, never stored
    int InterfaceFontHeight = 9;
    int InterfaceFontPitchAndFamily = 0;
    int InterfaceFontCharSet = 0;
    CStringA LastDirectory;
    CStringA CountryExamples;
    CStringA WebServer;              // where the maker's pages are asked for; empty: nowhere
    bool MainWindowMaximized = false;
    pl::TRect MainWindowRect;

    // Most recent first. A document's identity is its canonical path, so the list compares
    // paths in that form and exactly.
    const std::vector<CStringA>& RecentFiles() const { return m_recentFiles; }
    void AddRecentFile(CStringA path);     // an empty path is ignored
    void RemoveRecentFile(CStringA path);
    CStringA GetRecentFile(int n) const;   // 1 the newest; empty when there are fewer than n
    bool SmartFillAllowed(int rowCount) const {
        return LimitSmartFill == 0 || rowCount < LimitSmartFill;
    }

    // The settings store of the user ("General" and "Recent File List" under the key path).
    // Load keeps a field whose stored value is missing or unreadable, except the version,
    // which then becomes 0. Only what differs from the defaults is stored, beside the version
    // and the main window; every other key is kept, and a failed write leaves the old file
    // and is told on stderr.
    // Another instance of the program may have written the file since this record read it:
    // a record read from the store writes only the values it changed since it last read or
    // wrote the file, and its own additions and removals of recent files over the list found
    // there, its additions in front. A record that never came from the store writes the two
    // keys whole.
    void Load();
    [[nodiscard]] bool Save();
    // After a settings dialog ended with OK: a record read from the store is written back at
    // once, so that a crash later loses nothing the user accepted. A record that never came
    // from the store (a test's fresh one) is not written.
    void KeepAccepted();
    void LoadFrom(const pl::SettingsStore& store);
    // The two keys whole, as this record holds them.
    void SaveTo(pl::SettingsStore& store) const;

    // The key path actually used, as the store spells it.
    std::string StoreKeyPath() const;

private:
    void WriteGeneral(pl::SettingsStore& store, const std::string& key) const;
    void WriteRecentFiles(pl::SettingsStore& store) const;
    void MergeInto(pl::SettingsStore& store) const;
    void NoteRecentChange(const CStringA& canonical, bool added);
    void MarkStored();

    std::vector<CStringA> m_recentFiles;
    // The record as this instance last read or wrote the store; null when it never came from
    // there. Copies made for a dialog share it.
    std::shared_ptr<const ImpostazioniBase> m_stored;
    // The recent files added (true) or taken off since then, each path once, the latest last.
    std::vector<std::pair<CStringA, bool>> m_recentChanges;
};

// "1,10,20,810,620": the maximized flag, then left, top, right and bottom; 0 is written as
// nothing, so a window at 0, 0 to 800, 600 not maximized gives ",,,800,600".
CStringA FormatMainWindow(bool maximized, const pl::TRect& rect);
void ParseMainWindow(const CStringA& text, bool& maximized, pl::TRect& rect);

// Never null: a default record exists from the first call on.
ImpostazioniBase* GetSettings();
// Replaces the record by a copy and answers the new record: a pointer taken before is gone.
ImpostazioniBase* SetSettings(const ImpostazioniBase& settings);
// Back to a fresh default record (for tests and for start-up).
void ResetSettings();

// A settings record of its own for a scope (a test, a tool): fresh defaults or a copy of the
// given one. The record in place before comes back when the scope ends, however it ends, even
// when SetSettings or ResetSettings replaced the record meanwhile.
class ScopedSettings {
public:
    ScopedSettings();
    explicit ScopedSettings(const ImpostazioniBase& settings);
    ~ScopedSettings();
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

    ImpostazioniBase* operator->() const { return GetSettings(); }
    ImpostazioniBase& operator*() const { return *GetSettings(); }

private:
    std::unique_ptr<ImpostazioniBase> m_previous;
};
