/*
 * Routes clipboard access through one replaceable host and tracks the window to notify when
 * another program takes over. Both are plain pointers, not owned here, so whoever registers them
 * must keep them alive or clear them.
 */
#include "platform/clip.h"

#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window.h"

namespace pl {

namespace {

ClipboardHost* g_clipboard = nullptr;
TWindow* g_owner = nullptr;

MemoryClipboard& DefaultClipboard() {
    // Built on first use and kept until exit, so references to it stay valid.
    static MemoryClipboard clipboard;
    return clipboard;
}

}  // namespace

void MemoryClipboard::SetForeignText(std::string_view utf8) {
    Utf8ToAnsi(utf8, m_text, m_unmapped);
    m_hasText = true;
}

ClipboardHost* SetClipboardHost(ClipboardHost* host) {
    ClipboardHost* previous = g_clipboard;
    g_clipboard = host;
    return previous;
}

ClipboardHost& GetClipboardHost() { return g_clipboard != nullptr ? *g_clipboard : DefaultClipboard(); }

TWindow* SetClipboardOwnerWindow(TWindow* owner) {
    TWindow* previous = g_owner;
    g_owner = owner;
    return previous;
}

TWindow* GetClipboardOwnerWindow() { return g_owner; }

void ClipboardTakenByAnother() {
    // The owner stays registered afterwards.
    if (g_owner != nullptr) g_owner->SendMessage(WM_DESTROYCLIPBOARD);
}

}  // namespace pl
