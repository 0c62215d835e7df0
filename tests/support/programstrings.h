// The program's own English string table as the current texts, for one test.
#pragma once
#include "base/loadresstring.h"
#include "platform/res.h"

class ProgramStrings : public ScopedMainModule {
public:
    ProgramStrings() : ScopedMainModule(pl::ProgramModule()) {}
};
