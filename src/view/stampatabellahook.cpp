/*
 * Keeps the current printing hook in one unowned pointer, null until a hook is installed.
 */
#include "view/stampatabellahook.h"

namespace {
StampaTabellaHook* g_hook = nullptr;
}

StampaTabellaHook* SetStampaTabellaHook(StampaTabellaHook* hook) {
    StampaTabellaHook* previous = g_hook;
    g_hook = hook;
    return previous;
}

StampaTabellaHook* GetStampaTabellaHook() { return g_hook; }
