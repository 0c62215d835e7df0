// The program's own English string table as the current texts, for one test.
#pragma once
#include "base/loadresstring.h"
#include "platform/res.h"

class ProgramStrings {
public:
    ProgramStrings() : m_previous(MainModule()) { SetMainModule(pl::ProgramModule()); }
    ~ProgramStrings() { SetMainModule(m_previous); }
    ProgramStrings(const ProgramStrings&) = delete;
    ProgramStrings& operator=(const ProgramStrings&) = delete;

private:
    const pl::ResModule* m_previous;
};
