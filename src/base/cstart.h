// Brings the foundation library up and takes it down again. The application builds one
// CStart before anything else and destroys it after everything else.
#pragma once

namespace pl { class ResModule; }

class CStart {
public:
    // Runs once per process: a later instance leaves the globals as they are, and its
    // destruction leaves them too.
    explicit CStart(const pl::ResModule* mainModule);
    ~CStart();
    CStart(const CStart&) = delete;
    CStart& operator=(const CStart&) = delete;

    bool Started() const { return m_started; }  // this instance built the globals

private:
    bool m_started = false;
};

// Set once the first CStart has run.
bool LibraryStartedOnce();
