// The language libraries: resource files "kel4000.<ext>" in the folder "langdll/" next to
// the program, one per language. They are read as data only. Slot 0 is the program's own
// module; accepted libraries take slots 1 to 255 in the order they were found.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"
#include <array>
#include <memory>

namespace pl { class ResModule; }

class LanguageDll {
public:
    static constexpr int kSlots = 256;

    // Scans the language folder at once.
    explicit LanguageDll(const pl::ResModule* programModule);
    ~LanguageDll();
    LanguageDll(const LanguageDll&) = delete;
    LanguageDll& operator=(const LanguageDll&) = delete;

    void ScanLanguageDlls();
    // The library at path when it fits this program's version and the system's code page.
    std::unique_ptr<pl::ResModule> LoadLanguageModule(const CStringA& path) const;
    void FreeModules();

    int FindModuleIndex(int language) const;  // -1: no slot
    int MatchLcid(int language) const;        // 0: nothing serves it
    int DefaultLcid() const;
    int ResolveLcid(int language) const;
    int SelectLanguage(int language);

    const pl::ResModule* ModuleFor(int language) const;
    const pl::ResModule* CurrentModule() const;

    // kind: 0 code, 1 code page, 2 language id, 3 name, 4 second name, 5 name with the
    // code page when it differs from the system's. A negative slot is the current one.
    CStringA ModuleInfo(int kind, int slot) const;
    CStringA ModuleInfoFrom(int kind, const pl::ResModule* module) const;
    CStringA LanguageName(int language, int displayLanguage) const;
    static int LanguageNameId(int primaryLanguage);

    const CStringA& Directory() const { return m_directory; }
    int CurrentSlot() const { return m_current; }
    int LanguageAt(int slot) const;  // 0 for a slot not in use
    int SlotsInUse() const;

private:
    const pl::ResModule* m_programModule;
    std::array<const pl::ResModule*, kSlots> m_modules{};
    std::array<std::unique_ptr<pl::ResModule>, kSlots> m_owned;
    std::array<i32, kSlots> m_languages{};
    int m_current = 0;
    CStringA m_directory;
};

// The language manager made by CStart; null before start-up and after shutdown.
LanguageDll* TheLanguageDll();
void SetTheLanguageDll(LanguageDll* dll);

// The system's three-letter abbreviation of a language (for help folders).
CStringA AbbrevLanguageName(int language);
