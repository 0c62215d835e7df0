/*
 * Remembers which window shows the program's caret, so that showing it in another first takes it
 * off the old one. The global pointer is merely swapped here; whoever installs a caret keeps
 * ownership.
 */
#include "view/commoncaret.h"

#include "base/impostazionibase.h"
#include "platform/window.h"
#include "platform/winhost.h"

namespace {

CommonCaret* g_caret = nullptr;

}  // namespace

CommonCaret* GetCommonCaret() { return g_caret; }

CommonCaret* SetCommonCaret(CommonCaret* caret) {
    CommonCaret* previous = g_caret;
    g_caret = caret;
    return previous;
}

void CommonCaret::Show(pl::TWindow* window, int height, pl::TPoint position, bool checkSetting) {
    if (checkSetting) {
        const ImpostazioniBase* settings = GetSettings();
        if (settings == nullptr || !settings->CaretAlwaysOn) return;
    }
    if (!m_enabled) return;
    // Comes after the checks above, so a refused call leaves a shown caret alone, whereas a window
    // without a handle still takes it off the old one.
    Hide();
    if (window == nullptr || window->GetHandle() == nullptr) return;
    m_owner = window;
    m_height = height;
    m_width = pl::GetSystemMetrics(pl::SM_CXBORDER);
    m_x = position.x;
    m_y = position.y;
    m_shown = true;
    m_created = true;
    window->ShowCaret(pl::TRect(m_x, m_y, m_x + m_width, m_y + m_height));
}

void CommonCaret::Hide() {
    if (!m_shown) return;
    // The state is cleared before the owner is called, so a nested Hide finds nothing to do.
    m_shown = false;
    pl::TWindow* owner = m_owner;
    m_owner = nullptr;
    if (owner != nullptr) owner->HideCaret();
}

void CommonCaret::Destroy() {
    Hide();
    m_created = false;
}

void CommonCaret::DestroyFor(pl::TWindow* window) {
    if (m_shown && window != nullptr && m_owner == window) Destroy();
}
