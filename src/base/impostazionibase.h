// The program settings: one record for the whole program, reached through GetSettings. The
// shell reads it from and writes it to the settings store; the engine reads the fields it
// needs and keeps the recent-file list. Tests replace it with a fresh record.
#pragma once
#include "base/cstringa.h"
#include "base/types.h"

#include <vector>

class ImpostazioniBase {
public:
    static constexpr int kMaxRecentFiles = 10;

    ImpostazioniBase();  // the defaults, some taken from the regional settings
    ImpostazioniBase(const ImpostazioniBase&) = default;
    ImpostazioniBase& operator=(const ImpostazioniBase&) = default;

    int DecimalAmount;          // the regional currency digits; 2 without regional settings
    int DecimalAmountCurrency;  // the same default
    bool Round05Up = true;
    u16 LangIDProgram = 0;      // 0: the default language
    u16 LangIDNewFile = 0;      // 0: none
    int CountryIDNewFile = 0;
    CStringA CountryExamples;
    int MaxUndo = 10;           // undo levels a new document's history starts with
    bool CreateBackup = true;
    bool SaveAutomatically = false;
    int SaveInterval = 10;      // minutes
    int Zoom = 100;             // percent
    CStringA FontName;          // the table font; empty until the shell fills it
    CStringA InterfaceFontName;
    int LimitSmartFill = 4000;
    CStringA DocumentFolder;

    // Most recent first. A document's identity is its canonical path, so the list compares
    // paths in that form and exactly.
    const std::vector<CStringA>& RecentFiles() const { return m_recentFiles; }
    void AddRecentFile(CStringA path);     // an empty path is ignored
    void RemoveRecentFile(CStringA path);
    bool SmartFillAllowed(int rowCount) const {
        return LimitSmartFill == 0 || rowCount < LimitSmartFill;
    }

private:
    std::vector<CStringA> m_recentFiles;
};

// Never null: a default record exists from the first call on.
ImpostazioniBase* GetSettings();
void SetSettings(const ImpostazioniBase& settings);  // replaces the record by a copy
// Back to a fresh default record (for tests and for start-up).
void ResetSettings();
