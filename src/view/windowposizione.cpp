/*
 * Sizes, places and paints the row tip. SetText and ShowAt both end in Layout, which measures the
 * text and moves the window; ShowAt first turns the anchor into screen coordinates and creates the
 * window on first use. m_shown is set only after that layout, so a tip coming up takes its exact
 * size.
 */
#include "view/windowposizione.h"

#include "platform/drawtext.h"

#include <string>

namespace {

constexpr int kInitialSize = 40;
const pl::TColor kTipBackground(255, 255, 225);
WindowPosizione* g_position = nullptr;

}  // namespace

WindowPosizione* GetPositionWindow() { return g_position; }

// The font height is -13: 10 points at 96 dots per inch, 10 * 96 / 72 rounded. A second window
// does not displace the registered one.
WindowPosizione::WindowPosizione(pl::TWindow* owner)
    : pl::TWindow(owner), m_font("MS Sans Serif", -pl::MulDiv(10, 96, 72)) {
    Attr.Style = pl::WS_POPUP | pl::WS_DISABLED | pl::WS_BORDER;
    Attr.W = Attr.H = kInitialSize;
    if (g_position == nullptr) g_position = this;
}

WindowPosizione::~WindowPosizione() {
    if (g_position == this) g_position = nullptr;
}

void WindowPosizione::SetText(const CStringA& text) {
    m_text = text;
    Layout();
    if (IsWindow()) Invalidate(true);
}

void WindowPosizione::ShowAt(pl::TWindow* reference, int x, int y, bool extendLeft) {
    if (reference == nullptr) return;
    m_extendLeft = extendLeft;
    m_available = extendLeft ? x : reference->GetClientRect().Width() - x;
    m_anchor = reference->ClientToScreen(pl::TPoint(x, y));
    if (!IsWindow()) Create();
    Layout();
    Show(pl::SW_SHOWNA);
    m_shown = true;
}

void WindowPosizione::Hide() {
    if (IsWindow()) Show(pl::SW_HIDE);
    m_shown = false;
}

void WindowPosizione::Layout() {
    std::unique_ptr<pl::TDC> dc = IsWindow() ? GetDC() : pl::CreateScreenDC();
    if (dc == nullptr) return;
    // Padded to the next ten characters, so the window grows in steps.
    std::string measured(m_text.View());
    // 8 characters measure as 10, and 10 or 12 as 20.
    measured.resize(measured.size() / 10 * 10 + 10, 'A');
    dc->SelectObject(m_font);
    pl::TRect r(0, 0, 0, 0);
    pl::DrawText(*dc, measured, r, pl::DT_CALCRECT);
    dc->RestoreFont();
    int width = r.Width();
    if (m_available > 0 && width > m_available) width = m_available;
    const pl::TRect client = GetClientRect();
    // While the tip is shown it is moved only when the text needs more room; Hide lets the next
    // layout shrink it.
    if (m_shown && width <= client.Width() && r.Height() <= client.Height()) return;
    const int left = m_extendLeft ? m_anchor.x - width : m_anchor.x;
    MoveWindow(pl::TRect(left, m_anchor.y, left + width, m_anchor.y + r.Height()));
}

void WindowPosizione::Paint(pl::TDC& dc, bool, pl::TRect&) {
    pl::TRect client = GetClientRect();
    dc.FillRect(client, pl::TBrush(kTipBackground));
    dc.SetTextColor(pl::TColor::Black);
    dc.SetBkMode(pl::TRANSPARENT);
    dc.SelectObject(m_font);
    pl::DrawText(dc, m_text.View(), client, pl::DT_VCENTER);
    dc.RestoreFont();
}
