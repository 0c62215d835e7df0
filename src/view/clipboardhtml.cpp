/*
 * Builds the clipboard text from a header with placeholders, which are overwritten with the real
 * offsets before the text is appended.
 */
#include "view/clipboardhtml.h"

#include <cstdio>

namespace {

constexpr const char* kHeader =
    "Version:1.0\nStartHTML:000000000A\nEndHTML:000000000B\nStartFragment:000000000C\nEndFragment:000000000D\n";

void Replace(std::string& text, const char* placeholder, std::size_t offset) {
    char digits[16];
    // Ten digits replace ten characters, so the header keeps its length and the offsets worked out
    // beforehand stay right. The placeholder must be present in the text.
    std::snprintf(digits, sizeof digits, "%010zu", offset);
    text.replace(text.find(placeholder), 10, digits);
}

}  // namespace

std::string HtmlClipboardPayload(const CStringA& html) {
    std::string payload(kHeader);
    const std::size_t start = payload.size();
    const std::size_t end = start + html.Length();
    Replace(payload, "000000000A", start);
    Replace(payload, "000000000B", end);
    Replace(payload, "000000000C", start);
    Replace(payload, "000000000D", end);
    payload.append(html.View());
    payload.append(2, '\0');
    return payload;
}
