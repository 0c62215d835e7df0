// Process-wide state that a test changes, each put back by the end of its scope however the
// test ends (an early ASSERT included), for the globals that have no InstallGlobal of their
// own: the user's locale, the regional record, the clock, the font list, the program folder,
// the language library and the string library's pool and shared empty buffers.
#pragma once
#include "base/cstringref.h"
#include "base/languagedll.h"
#include "base/setupinternazionale.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/fs.h"
#include "platform/locale.h"

#include <string>

// The user's regional values as given, then those of the environment again.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const pl::LocaleValues& values) { pl::SetUserLocale(values); }
    ~ScopedUserLocale() {
        pl::SetThreadLocale(pl::LOCALE_USER_DEFAULT);
        pl::ResetUserLocale();
    }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;
};

// The regional record made from the current locale, and none after.
class ScopedSetupInternazionale {
public:
    ScopedSetupInternazionale() { CreateSetupInternazionale(); }
    ~ScopedSetupInternazionale() { DestroySetupInternazionale(); }
    ScopedSetupInternazionale(const ScopedSetupInternazionale&) = delete;
    ScopedSetupInternazionale& operator=(const ScopedSetupInternazionale&) = delete;
};

// A clock that stands still at t, then the system clock again.
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(const pl::LocalTime& t) { pl::FixLocalTime(t); }
    ~ScopedFixedClock() { pl::ReleaseLocalTime(); }
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
};

// The host's font list (not owned), then the fixed one again.
class ScopedFontList {
public:
    explicit ScopedFontList(pl::FontList* list) { pl::SetFontList(list); }
    ~ScopedFontList() { pl::SetFontList(nullptr); }
    ScopedFontList(const ScopedFontList&) = delete;
    ScopedFontList& operator=(const ScopedFontList&) = delete;
};

// Another folder for the executable (where "langdll/" is looked for), then its own again.
class ScopedExecutableDirectory {
public:
    explicit ScopedExecutableDirectory(const std::string& dir) { pl::SetExecutableDirectory(dir); }
    ~ScopedExecutableDirectory() { pl::SetExecutableDirectory(""); }
    ScopedExecutableDirectory(const ScopedExecutableDirectory&) = delete;
    ScopedExecutableDirectory& operator=(const ScopedExecutableDirectory&) = delete;
};

// Another language library (not owned), then the one before.
class ScopedLanguageDll {
public:
    explicit ScopedLanguageDll(LanguageDll* dll) : m_previous(TheLanguageDll()) { SetTheLanguageDll(dll); }
    ~ScopedLanguageDll() { SetTheLanguageDll(m_previous); }
    ScopedLanguageDll(const ScopedLanguageDll&) = delete;
    ScopedLanguageDll& operator=(const ScopedLanguageDll&) = delete;

private:
    LanguageDll* m_previous;
};

// The string library's globals as its start-up makes them (the pool, then the shared empty
// buffers) or as they are before start-up and after shutdown (neither); then each as it was.
class ScopedStringGlobals {
public:
    enum State { Started, NotStarted };
    explicit ScopedStringGlobals(State state)
        : m_hadPool(StringPool() != nullptr), m_hadEmptyBuffers(SharedEmptyBufferA() != nullptr) {
        Set(state == Started, state == Started);
    }
    ~ScopedStringGlobals() { Set(m_hadPool, m_hadEmptyBuffers); }
    ScopedStringGlobals(const ScopedStringGlobals&) = delete;
    ScopedStringGlobals& operator=(const ScopedStringGlobals&) = delete;

private:
    static void Set(bool pool, bool emptyBuffers) {
        if (pool)
            CreateStringPool();
        else
            DestroyStringPool();
        if (emptyBuffers)
            CreateSharedEmptyBuffers();
        else
            ReleaseSharedEmptyBuffers();
    }

    bool m_hadPool;
    bool m_hadEmptyBuffers;
};
