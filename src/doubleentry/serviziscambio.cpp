/*
 * Holds the installed exchange services; the setter hands back the former pointer, so a caller can
 * restore it.
 */
#include "doubleentry/serviziscambio.h"

namespace {
ServiziScambioContDoppia* g_exchange = nullptr;
}

ServiziScambioContDoppia* SetServiziScambioContDoppia(ServiziScambioContDoppia* services) {
    ServiziScambioContDoppia* previous = g_exchange;
    g_exchange = services;
    return previous;
}

ServiziScambioContDoppia* GetServiziScambioContDoppia() { return g_exchange; }
