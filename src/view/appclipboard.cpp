#include "view/appclipboard.h"

#include "documents/tipofileexport.h"
#include "platform/clip.h"
#include "view/clipboardhtml.h"

bool ClipboardEmpty() {
    pl::GetClipboardHost().Empty();
    return true;
}

CStringA ClipboardGetText() {
    std::vector<u32> unmapped;
    return ClipboardGetText(unmapped);
}

CStringA ClipboardGetText(std::vector<u32>& unmapped) {
    std::string text;
    unmapped.clear();
    if (pl::GetClipboardOwnerWindow() == nullptr ||
        !pl::GetClipboardHost().GetTextMarked(text, unmapped))
        return {};
    // The text up to its first zero, as the clipboard's text format ends there.
    return CStringA(text.c_str());
}

bool ClipboardSetText(const CStringA& text) {
    if (pl::GetClipboardOwnerWindow() == nullptr) return false;
    pl::GetClipboardHost().SetText(text.View());
    return true;
}

bool ClipboardSetHtml(const CStringA& html) {
    if (pl::GetClipboardOwnerWindow() == nullptr) return false;
    if (!html.HasText()) return true;
    pl::GetClipboardHost().SetHtml(html.View(), HtmlClipboardPayload(html));
    return true;
}

CStringA ClipboardCellText(const CStringA& text) {
    CStringA quoted = text;
    TipoFileExportLineFeed::QuoteText(quoted, '\t', false);
    return quoted;
}

bool ReadClipboardCell(std::string_view text, CStringA& cell) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    std::string read;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '"') {
            if (text[i + 1] != '"' || i + 2 == text.size()) return false;
            ++i;
        }
        read += text[i];
    }
    const CStringA unquoted(read);
    if (ClipboardCellText(unquoted).View() != text) return false;
    cell = unquoted;
    return true;
}
