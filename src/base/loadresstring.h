// Texts by number from the string tables of the current language module: the only way
// the program obtains a text it shows.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

namespace pl { class ResModule; }

// Empty when no module has the id.
CStringA LoadResString(u32 id);
// From the module that serves the language (LanguageDll::ModuleFor).
CStringA LoadResStringLang(u32 id, int lcid);
// A null module means the current language module, or without one the program's main
// module. Resource language 0 lets the module choose. At most 511 bytes: a text whose
// 8-bit form is longer gives an empty text.
CStringA LoadResStringFrom(const pl::ResModule* module, u32 id, int language);

// The program's own module, kept by CStart; null before start-up and after shutdown.
const pl::ResModule* MainModule();
void SetMainModule(const pl::ResModule* module);

// Another main module for a scope (a test, a tool); the one before comes back when the scope
// ends, however it ends.
class ScopedMainModule {
public:
    explicit ScopedMainModule(const pl::ResModule* module) : m_previous(MainModule()) {
        SetMainModule(module);
    }
    ~ScopedMainModule() { SetMainModule(m_previous); }
    ScopedMainModule(const ScopedMainModule&) = delete;
    ScopedMainModule& operator=(const ScopedMainModule&) = delete;

private:
    const pl::ResModule* m_previous;
};
