// The program-wide state of the grid's find and replace commands: the last request, which
// every view of every document starts from and leaves its own in, and the number of the
// replace pass, which only grows (rows carry it while a replace runs, so each row is saved
// for undo once per command).
#pragma once
#include "platform/core.h"
#include "tables/strufindreplace.h"

class StatoRicerca {
public:
    StruFindReplace request;
    bool hasRequest = false;
    u32 replacePass = 0;
};

StatoRicerca* GetStatoRicerca();                     // null when none is installed
StatoRicerca* SetStatoRicerca(StatoRicerca* state);  // returns the previous one
inline StatoRicerca* InstallGlobal(StatoRicerca* state) { return SetStatoRicerca(state); }

// A copy of the last request; the defaults when there is none.
StruFindReplace GetFindReplace();
void SetFindReplace(const StruFindReplace& request);
// The next replace pass, never 0.
u32 NextReplacePass();
