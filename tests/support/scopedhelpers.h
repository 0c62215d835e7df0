// The helper threads a pass may start, for one test: 0 runs everything on the calling thread.
#pragma once
#include "base/lavoroinblocchi.h"

class ScopedHelpers {
public:
    explicit ScopedHelpers(int threads) : m_previous(LavoroInBlocchi::SetHelperThreads(threads)) {}
    ~ScopedHelpers() { LavoroInBlocchi::SetHelperThreads(m_previous); }
    ScopedHelpers(const ScopedHelpers&) = delete;
    ScopedHelpers& operator=(const ScopedHelpers&) = delete;

private:
    int m_previous;
};
