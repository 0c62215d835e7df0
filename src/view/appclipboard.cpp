#include "view/appclipboard.h"

#include "platform/clip.h"
#include "view/clipboardhtml.h"

namespace {

pl::TWindow* g_owner = nullptr;

}  // namespace

pl::TWindow* SetClipboardOwner(pl::TWindow* owner) {
    pl::TWindow* previous = g_owner;
    g_owner = owner;
    return previous;
}

pl::TWindow* GetClipboardOwner() { return g_owner; }

bool ClipboardEmpty() {
    pl::GetClipboardHost().Empty();
    return true;
}

CStringA ClipboardGetText() {
    std::string text;
    if (g_owner == nullptr || !pl::GetClipboardHost().GetText(text)) return {};
    // The text up to its first zero, as the clipboard's text format ends there.
    return CStringA(text.c_str());
}

bool ClipboardSetText(const CStringA& text) {
    if (g_owner == nullptr) return false;
    pl::GetClipboardHost().SetText(text.View());
    return true;
}

bool ClipboardSetHtml(const CStringA& html) {
    if (g_owner == nullptr) return false;
    if (!html.HasText()) return true;
    pl::GetClipboardHost().SetHtml(html.View(), HtmlClipboardPayload(html));
    return true;
}
