// The desktop's clipboard through QClipboard: text as text/plain, HTML as text/html (UTF-8)
// and as the exact "HTML Format" bytes. Each call adds to what the clipboard holds.
#pragma once
#include "platform/clip.h"

namespace pl::qt {

class QtClipboard : public ClipboardHost {
public:
    void Empty() override;
    void SetText(std::string_view ansi) override;
    void SetHtml(std::string_view ansiHtml, std::string_view htmlFormat) override;
    bool GetText(std::string& ansi) const override;
};

}  // namespace pl::qt
