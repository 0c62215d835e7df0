// The clipboard: plain 8-bit text and HTML, the latter both as HTML and in the exact bytes of
// the "HTML Format" that other programs read. Setting one kind keeps what the clipboard holds
// of the other; only Empty clears.
#pragma once
#include "platform/core.h"

#include <string>
#include <string_view>
#include <vector>

namespace pl {

class TWindow;

class ClipboardHost {
public:
    virtual ~ClipboardHost() = default;
    virtual void Empty() = 0;
    virtual void SetText(std::string_view ansi) = 0;
    // html: the page as 8-bit program text; htmlFormat: the same with its header, as stored.
    virtual void SetHtml(std::string_view ansiHtml, std::string_view htmlFormat) = 0;
    // The plain text, characters the code page lacks as '?'; false when there is none.
    virtual bool GetText(std::string& ansi) const = 0;
    // The same, with the offset in ansi of each character the code page lacked, so that a
    // reader can tell it rather than take the '?' for it.
    virtual bool GetTextMarked(std::string& ansi, std::vector<u32>& unmapped) const {
        unmapped.clear();
        return GetText(ansi);
    }
};

// The clipboard of a run without a desktop: kept in the process.
class MemoryClipboard : public ClipboardHost {
public:
    void Empty() override { *this = MemoryClipboard(); }
    void SetText(std::string_view ansi) override {
        m_text.assign(ansi);
        m_unmapped.clear();
        m_hasText = true;
    }
    // Text another program put there, in UTF-8: read as the desktop's clipboard is read.
    void SetForeignText(std::string_view utf8);
    void SetHtml(std::string_view ansiHtml, std::string_view htmlFormat) override {
        m_html.assign(ansiHtml);
        m_htmlFormat.assign(htmlFormat);
        m_hasHtml = true;
    }
    bool GetText(std::string& ansi) const override {
        if (m_hasText) ansi = m_text;
        return m_hasText;
    }
    bool GetTextMarked(std::string& ansi, std::vector<u32>& unmapped) const override {
        unmapped = m_unmapped;
        return GetText(ansi);
    }
    bool HasHtml() const { return m_hasHtml; }
    const std::string& Html() const { return m_html; }
    const std::string& HtmlFormat() const { return m_htmlFormat; }

private:
    std::string m_text, m_html, m_htmlFormat;
    std::vector<u32> m_unmapped;
    bool m_hasText = false, m_hasHtml = false;
};

// The host installs the desktop's clipboard; without one a process-wide MemoryClipboard serves.
ClipboardHost* SetClipboardHost(ClipboardHost* host);  // returns the previous one (null: the default)
ClipboardHost& GetClipboardHost();

// The window that owns what the program puts on the clipboard (null: none). It is sent
// WM_DESTROYCLIPBOARD when another program takes the clipboard over; a window that goes
// stops owning it.
TWindow* SetClipboardOwnerWindow(TWindow* owner);  // returns the previous one
TWindow* GetClipboardOwnerWindow();
// From a host: another program took the clipboard over what this one put there.
void ClipboardTakenByAnother();

}  // namespace pl
