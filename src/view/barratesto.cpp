/*
 * Keeps the one global bar pointer, without owning it; SetTextBar swaps it and returns the
 * previous one, so a caller can restore it.
 */
#include "view/barratesto.h"

namespace {
BarraTesto* g_bar = nullptr;
}

BarraTesto* GetTextBar() { return g_bar; }

BarraTesto* SetTextBar(BarraTesto* bar) {
    BarraTesto* previous = g_bar;
    g_bar = bar;
    return previous;
}
