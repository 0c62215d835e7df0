// The desktop's clipboard through QClipboard: text as text/plain, HTML as text/html (UTF-8)
// and as the exact "HTML Format" bytes. Each call adds to what the clipboard holds. When
// another program takes the clipboard over what the program put there, the clipboard's owner
// window hears of it.
#pragma once
#include "platform/clip.h"

#include <QMetaObject>

class QMimeData;

namespace pl::qt {

class QtClipboard : public ClipboardHost {
public:
    QtClipboard();  // after the application object
    ~QtClipboard() override;
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;

    void Empty() override;
    void SetText(std::string_view ansi) override;
    void SetHtml(std::string_view ansiHtml, std::string_view htmlFormat) override;
    bool GetText(std::string& ansi) const override;
    bool GetTextMarked(std::string& ansi, std::vector<u32>& unmapped) const override;

private:
    void Put(QMimeData* data);
    void Changed();

    QMetaObject::Connection m_changed;
    bool m_writing = false;  // a change is the program's own
    bool m_ours = false;     // what the clipboard holds was put there by the program
};

}  // namespace pl::qt
