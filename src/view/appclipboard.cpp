/*
 * Wraps the platform's clipboard host for plain text and HTML, and handles the quoting of single
 * cells. Reading and setting need an owner window; emptying does not. The cell functions use
 * TipoFileExportLineFeed with a tab separator, so copied cells follow the same quoting rules as
 * exported files.
 */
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
    // Cleared before the owner check, so a failed read leaves no offsets from an earlier call.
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

bool FindClipboardCell(std::string_view text, CellaAppunti& cell) {
    const std::vector<TipoFileExportLineFeed::Estensione> records =
        TipoFileExportLineFeed::RecordsOfText(text, '\t');
    if (records.size() > 1) return false;
    // Text without a record counts as one empty, unquoted cell.
    if (records.empty()) {
        cell = CellaAppunti{0, 0, false};
        return true;
    }
    const std::string_view record = text.substr(0, records.front().end);
    const CampoDelimitato f = TipoFileExportLineFeed::ScanField(record, 0, '\t');
    // "a\tb" fails because a second field follows. The record starts at 0, so the field's offsets
    // hold for the whole text too; on false, cell is untouched.
    if (f.next != std::string_view::npos || record.size() != text.size()) return false;
    cell = CellaAppunti{f.begin, f.end, f.quoted};
    return true;
}
