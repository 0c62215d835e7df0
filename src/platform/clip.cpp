#include "platform/clip.h"

namespace pl {

namespace {

ClipboardHost* g_clipboard = nullptr;

MemoryClipboard& DefaultClipboard() {
    static MemoryClipboard clipboard;
    return clipboard;
}

}  // namespace

ClipboardHost* SetClipboardHost(ClipboardHost* host) {
    ClipboardHost* previous = g_clipboard;
    g_clipboard = host;
    return previous;
}

ClipboardHost& GetClipboardHost() { return g_clipboard != nullptr ? *g_clipboard : DefaultClipboard(); }

}  // namespace pl
