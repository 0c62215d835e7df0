/*
 * Keeps one unowned pointer to the search state; with none installed, a stored request is dropped
 * and a read gives defaults.
 */
#include "view/statoricerca.h"

namespace {

StatoRicerca* g_state = nullptr;

}  // namespace

StatoRicerca* GetStatoRicerca() { return g_state; }

StatoRicerca* SetStatoRicerca(StatoRicerca* state) {
    StatoRicerca* previous = g_state;
    g_state = state;
    return previous;
}

StruFindReplace GetFindReplace() {
    if (g_state == nullptr || !g_state->hasRequest) return StruFindReplace();
    return g_state->request;
}

void SetFindReplace(const StruFindReplace& request) {
    if (g_state == nullptr) return;
    g_state->request = request;
    g_state->hasRequest = true;
}

u32 NextReplacePass() {
    if (g_state == nullptr) return 1;
    // After 0xFFFFFFFF the unsigned counter wraps to 0, and 1 is given instead.
    if (++g_state->replacePass == 0) g_state->replacePass = 1;
    return g_state->replacePass;
}
