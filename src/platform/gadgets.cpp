/*
 * Builds bars out of small drawn items that share one window: buttons, gaps and text fields, plus
 * a status bar made from the same parts. The window owns the items, gives each its rectangle in
 * LayoutSession, paints them in insertion order and passes a press and its release to the same
 * item. At idle time each item refreshes itself; buttons query the outermost frame by command id,
 * and a completed click dispatches that id to the same frame. Setters return early when nothing
 * changes, so idle polling causes no repaint. Layout must have run before painting or hit testing
 * can find an item, as both rely on the stored bounds.
 */
#include "platform/gadgets.h"

#include "platform/dib.h"
#include "platform/frame.h"
#include "platform/res.h"
#include "platform/text.h"
#include "platform/vkeys.h"

#include <algorithm>

namespace pl {

namespace {

// A glyph sits in a button this much wider and taller than itself, as the classic bars do.
constexpr int kButtonPadX = 7;
constexpr int kButtonPadY = 6;
constexpr int kDefaultGlyph = 16;
constexpr int kTextPad = 4;

// Nine points at 96 dots per inch is 9 * 96 / 72 = 12 pixels; the minus sign asks for character
// height rather than cell height.
TFont DefaultBarFont() { return TFont("MS Sans Serif", -MulDiv(9, 96, 72)); }

// Draws four one-pixel strips just inside r. The bottom and right strips come last, so the top
// right and bottom left corners take the bottomRight colour. Swapping the two colours turns a
// raised frame into a sunken one.
void Frame3D(TDC& dc, const TRect& r, TColor topLeft, TColor bottomRight) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    dc.FillRect(TRect(r.left, r.top, r.right, r.top + 1), TBrush(topLeft));
    dc.FillRect(TRect(r.left, r.top, r.left + 1, r.bottom), TBrush(topLeft));
    dc.FillRect(TRect(r.left, r.bottom - 1, r.right, r.bottom), TBrush(bottomRight));
    dc.FillRect(TRect(r.right - 1, r.top, r.right, r.bottom), TBrush(bottomRight));
}

}  // namespace

// --- TGadget -----------------------------------------------------------------------------------

TGadget::TGadget(int id, Border border) : m_id(id), m_border(border) {}

// The early return matters because CommandEnable calls this at every idle pass; without it each
// button would be invalidated each time.
void TGadget::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Invalidate();
}

TSize TGadget::GetDesiredSize(TDC&) const { return {0, 0}; }

void TGadget::Paint(TDC& dc) const { PaintBorder(dc); }

void TGadget::PaintBorder(TDC& dc) const {
    if (m_border == Border::Recessed)
        Frame3D(dc, m_bounds, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (m_border == Border::Plain)
        Frame3D(dc, m_bounds, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT));
}

// Does nothing until the gadget is inserted and its window exists, so setters may be called during
// construction. It covers only the current bounds; a caller that moves gadgets has to invalidate
// the whole window.
void TGadget::Invalidate() const {
    if (m_window != nullptr && m_window->IsWindow()) m_window->InvalidateRect(m_bounds, true);
}

// Height 0 keeps a separator from influencing DesiredHeight; LayoutSession still gives it the full
// row height.
TSize TSeparatorGadget::GetDesiredSize(TDC&) const { return {m_size, 0}; }

// --- TButtonGadget -------------------------------------------------------------------------

TButtonGadget::TButtonGadget(int glyphId, int id, Type type, bool enabled, State state)
    : TGadget(id, Border::Plain), m_glyphId(glyphId), m_type(type), m_state(state) {
    // The base starts enabled, so the default argument false is a real change here. No repaint
    // follows, as the gadget has no window yet.
    SetEnabled(enabled);
}

TButtonGadget::~TButtonGadget() = default;

void TButtonGadget::DropGlyph() {
    m_glyph.reset();
    m_glyphLoaded = false;
    Invalidate();
}

// Loads on first use, from layout or paint alike. The separate flag records that loading was
// tried, so a null result is remembered and not retried until DropGlyph clears it.
const TDib* TButtonGadget::Glyph() const {
    if (!m_glyphLoaded) {
        m_glyph = GetGlyphDib();
        m_glyphLoaded = true;
    }
    return m_glyph.get();
}

std::unique_ptr<TDib> TButtonGadget::GetGlyphDib() const {
    // Glyph id 0 means a button without a picture; it is still measured as if it had a 16 by 16
    // glyph.
    if (m_glyphId == 0) return nullptr;
    std::unique_ptr<TDib> dib = TDib::Load(m_glyphId, ProgramModule());
    if (dib) dib->MapUIColors();
    return dib;
}

// A 16 by 16 glyph gives 23 by 22. The bar uses only the width for placing; the height feeds
// DesiredHeight.
TSize TButtonGadget::GetDesiredSize(TDC&) const {
    const TDib* glyph = Glyph();
    const int w = glyph != nullptr ? glyph->Width() : kDefaultGlyph;
    const int h = glyph != nullptr ? glyph->Height() : kDefaultGlyph;
    return {w + kButtonPadX, h + kButtonPadY};
}

void TButtonGadget::Paint(TDC& dc) const {
    const TRect& r = GetBounds();
    // A button looks sunken while the mouse holds it or while its state is Down. Indeterminate is
    // drawn like Up.
    const bool down = m_pressed || m_state == State::Down;
    if (GetBorderStyle() != Border::None || down)
        Frame3D(dc, r, GetSysColor(down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT),
                GetSysColor(down ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    const TDib* glyph = Glyph();
    if (glyph == nullptr) return;
    const int shift = down ? 1 : 0;
    // Centred in the bounds: a 16-pixel glyph in a 23-pixel button starts (23 - 16) / 2 = 3 pixels
    // in, or 4 when down, so the picture moves with the frame.
    const int x = r.left + (r.Width() - glyph->Width()) / 2 + shift;
    const int y = r.top + (r.Height() - glyph->Height()) / 2 + shift;
    if (GetEnabled()) {
        DrawDib(dc, x, y, *glyph);
        return;
    }
    // Disabled: the glyph's shape embossed in the shadow and highlight colours.
    TDib shape(glyph->Width(), glyph->Height());
    TDib light(glyph->Width(), glyph->Height());
    const TColor face = GetSysColor(COLOR_BTNFACE);
    for (int gy = 0; gy < glyph->Height(); ++gy)
        for (int gx = 0; gx < glyph->Width(); ++gx) {
            // Face and highlight pixels do not count as ink; otherwise a glyph with an opaque
            // background would emboss as a solid block.
            const bool ink = glyph->IsOpaque(gx, gy) && glyph->Pixel(gx, gy) != face &&
                             glyph->Pixel(gx, gy) != GetSysColor(COLOR_BTNHIGHLIGHT);
            shape.SetPixel(gx, gy, GetSysColor(COLOR_BTNSHADOW), ink);
            light.SetPixel(gx, gy, GetSysColor(COLOR_BTNHIGHLIGHT), ink);
        }
    // The highlight copy goes first, one pixel down and right, so the shadow copy covers it and
    // leaves only a light edge showing.
    DrawDib(dc, x + 1, y + 1, light);
    DrawDib(dc, x, y, shape);
}

// Without a live frame the button keeps its current state. The check mark is applied only if the
// enabler had one set, so a handler that deals only with enabling leaves a toggled button as it
// is. Plain command buttons ignore checks.
void TButtonGadget::CommandEnable() {
    TGadgetWindow* window = GetGadgetWindow();
    TFrameWindow* frame = window != nullptr ? window->GetFrame() : nullptr;
    if (frame == nullptr || !frame->IsWindow()) return;
    TCommandEnabler ce(GetId());
    frame->QueryCommand(ce);
    SetEnabled(ce.IsEnabled());
    if (m_type != Type::Command && ce.CheckWasSet())
        SetButtonState(ce.GetCheck() == TCommandEnabler::Checked         ? State::Down
                       : ce.GetCheck() == TCommandEnabler::Indeterminate ? State::Indeterminate
                                                                         : State::Up);
}

void TButtonGadget::SetButtonState(State state) {
    if (state == m_state) return;
    m_state = state;
    Invalidate();
}

// The exclusive buttons next to this one are its group: only one of them stays down.
void TButtonGadget::CheckExclusively() {
    TGadgetWindow* window = GetGadgetWindow();
    if (window == nullptr) return;
    int at = 0;
    while (at < window->NumGadgets() && window->GadgetAt(at) != this) ++at;
    // Walks left, then right, from this button and stops at the first gadget that is not an
    // exclusive button. A separator therefore splits groups. GadgetAt gives null past either end,
    // which makes the cast null and ends the walk there too.
    for (int step : {-1, 1})
        for (int i = at + step;; i += step) {
            auto* b = dynamic_cast<TButtonGadget*>(window->GadgetAt(i));
            if (b == nullptr || b->m_type != Type::Exclusive) break;
            b->SetButtonState(State::Up);
        }
}

void TButtonGadget::LButtonDown(TPoint) {
    if (!GetEnabled()) return;
    m_pressed = true;
    Invalidate();
}

// Only a button that took the press reacts. The pressed look is removed before the other tests, so
// releasing outside cancels the click without leaving the button sunk. Enabled is tested again
// because an idle pass may have disabled the button since the press.
void TButtonGadget::LButtonUp(TPoint, bool inside) {
    if (!m_pressed) return;
    m_pressed = false;
    Invalidate();
    if (!inside || !GetEnabled()) return;
    if (m_type == Type::Exclusive) {
        SetButtonState(State::Down);
        CheckExclusively();
    } else if (m_type == Type::NonExclusive) {
        // Anything other than Down, Indeterminate included, becomes Down.
        SetButtonState(m_state == State::Down ? State::Up : State::Down);
    }
    // The command goes out last, so its handler already sees the new button state. The next
    // CommandEnable may still replace that state with what the enabler reports.
    TGadgetWindow* window = GetGadgetWindow();
    if (TFrameWindow* frame = window != nullptr ? window->GetFrame() : nullptr)
        frame->DispatchCommand(GetId());
}

std::string TButtonGadget::GetHintText() const {
    TGadgetWindow* window = GetGadgetWindow();
    TFrameWindow* frame = window != nullptr ? window->GetFrame() : nullptr;
    return frame != nullptr ? frame->GetHintText(GetId()) : std::string();
}

// --- TTextGadget ---------------------------------------------------------------------------

TTextGadget::TTextGadget(int id, Border border, int numChars)
    : TGadget(id, border), m_numChars(numChars) {}

// New text can change the desired width, so a fixed gadget lays out the whole bar again. If its
// own bounds stay the same, nothing after it moved and repainting this gadget is enough. A
// stretching gadget skips layout, as its width does not depend on its text.
void TTextGadget::SetText(std::string_view text) {
    if (m_text == text) return;
    m_text.assign(text);
    TGadgetWindow* window = GetGadgetWindow();
    if (window != nullptr && window->IsWindow() && !WideAsPossible()) {
        const TRect before = GetBounds();
        window->LayoutSession();
        if (!(GetBounds() == before)) {
            window->Invalidate();  // the gadgets after it moved
            return;
        }
    }
    Invalidate();
}

// Never narrower than its text: cut at the frame, "Page 61 - 62" would read "Page 61".
TSize TTextGadget::GetDesiredSize(TDC& dc) const {
    TTextMetric tm;
    dc.GetTextMetrics(tm);
    // With an average width of 6 and 10 characters the minimum is 60; a text 75 pixels wide wins
    // and the gadget asks for 75 + 2 * 4 = 83.
    const int text = m_text.empty() ? 0 : dc.GetTextExtent(m_text).cx;
    return {std::max(tm.tmAveCharWidth * m_numChars, text) + 2 * kTextPad, tm.tmHeight + kTextPad};
}

void TTextGadget::Paint(TDC& dc) const {
    PaintBorder(dc);
    if (m_text.empty()) return;
    const TRect& r = GetBounds();
    // One pixel is taken off each side so that clipped text cannot overwrite the border.
    TRect inner(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    TTextMetric tm;
    dc.GetTextMetrics(tm);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(GetEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.ExtTextOut(inner.left + kTextPad, inner.top + (inner.Height() - tm.tmHeight) / 2,
                  ETO_CLIPPED, &inner, m_text);
}

// --- TGadgetWindow -------------------------------------------------------------------------

TGadgetWindow::TGadgetWindow(TWindow* parent, const TFont* font)
    : TWindow(parent), m_font(font != nullptr ? *font : DefaultBarFont()) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    SetBkgndColor(GetSysColor(COLOR_BTNFACE));
}

TGadgetWindow::~TGadgetWindow() = default;

// The back pointer is set before layout, since gadgets reach their window and frame through it.
// Before the window exists gadgets are only collected; the first EvSize places them. The returned
// reference stays good when the vector grows, because the vector holds pointers.
TGadget& TGadgetWindow::Insert(std::unique_ptr<TGadget> gadget) {
    gadget->m_window = this;
    m_gadgets.push_back(std::move(gadget));
    if (IsWindow()) {
        LayoutSession();
        Invalidate();
    }
    return *m_gadgets.back();
}

TGadget* TGadgetWindow::GadgetAt(int index) const {
    if (index < 0 || index >= NumGadgets()) return nullptr;
    return m_gadgets[static_cast<std::size_t>(index)].get();
}

// The first match wins. Gadgets built without an id share id 0, so looking up 0 finds the earliest
// of them.
TGadget* TGadgetWindow::GadgetWithId(int id) const {
    for (const auto& g : m_gadgets)
        if (g->GetId() == id) return g.get();
    return nullptr;
}

TGadget* TGadgetWindow::GadgetFromPoint(TPoint p) const {
    for (const auto& g : m_gadgets)
        if (g->GetBounds().Contains(p)) return g.get();
    return nullptr;
}

// Climbs from the parent and accepts a frame only if it has no parent itself, so a frame nested
// inside another window is passed over.
TFrameWindow* TGadgetWindow::GetFrame() const {
    for (TWindow* w = GetParent(); w != nullptr; w = w->GetParent())
        if (auto* frame = dynamic_cast<TFrameWindow*>(w);
            frame != nullptr && w->GetParent() == nullptr)
            return frame;
    return nullptr;
}

// The tallest gadget plus both margins: 22-pixel buttons give 22 + 2 * 2 = 26. Without a screen
// context only the margins count.
int TGadgetWindow::DesiredHeight() {
    std::unique_ptr<TDC> dc = CreateScreenDC();
    int h = 0;
    if (dc) {
        dc->SelectObject(m_font);
        for (const auto& g : m_gadgets) h = std::max(h, g->GetDesiredSize(*dc).cy);
    }
    return h + 2 * kMargin;
}

// Two passes: the first adds up the fixed widths, the second places gadgets from left to right. In
// a 300-pixel client area with 64 pixels of fixed gadgets, a stretching one gets 300 - 4 - 64 =
// 232. Several share the spare width by integer division, so a remainder stays empty at the right.
// Without a screen context the old bounds remain. Measuring uses the same font as Paint, or texts
// would not fit their places.
void TGadgetWindow::LayoutSession() {
    std::unique_ptr<TDC> dc = CreateScreenDC();
    if (!dc) return;
    dc->SelectObject(m_font);
    const TRect area = GetClientRect();
    const int height = area.Height() - 2 * kMargin;
    int fixed = 0;
    int stretching = 0;
    for (const auto& g : m_gadgets) {
        if (g->WideAsPossible())
            ++stretching;
        else
            fixed += g->GetDesiredSize(*dc).cx;
    }
    const int spare = std::max(0, area.Width() - 2 * kMargin - fixed);
    int x = kMargin;
    for (const auto& g : m_gadgets) {
        const int w =
            g->WideAsPossible() ? spare / std::max(1, stretching) : g->GetDesiredSize(*dc).cx;
        g->m_bounds = TRect(x, kMargin, x + w, kMargin + std::max(0, height));
        x += w;
    }
}

void TGadgetWindow::EvSize(u32 sizeType, TSize size) {
    TWindow::EvSize(sizeType, size);
    LayoutSession();
    Invalidate();
}

void TGadgetWindow::Paint(TDC& dc, bool, TRect& rect) {
    dc.FillRect(rect, TBrush(GetSysColor(COLOR_BTNFACE)));
    dc.SelectObject(m_font);
    // A stretching gadget squeezed to zero width is skipped. The overlay follows the gadgets, so
    // that they do not cover it.
    for (const auto& g : m_gadgets)
        if (g->GetBounds().Width() > 0) g->Paint(dc);
    if (m_overlay != nullptr) m_overlay->PaintOver(dc);
    dc.RestoreFont();
}

bool TGadgetWindow::IdleAction(long idleCount) {
    for (const auto& g : m_gadgets) g->CommandEnable();
    return TWindow::IdleAction(idleCount);
}

// Remembers the pressed gadget and captures the mouse, so the release reaches that gadget even
// when the pointer has left it.
void TGadgetWindow::EvLButtonDown(u32, TPoint p) {
    TGadget* g = GadgetFromPoint(p);
    if (g == nullptr || !g->GetEnabled()) return;
    m_pressed = g;
    SetCapture();
    g->LButtonDown(p);
}

void TGadgetWindow::EvLButtonUp(u32, TPoint p) {
    // The press is forgotten and the capture released before the gadget hears of it, because its
    // LButtonUp may run a whole command through the frame.
    TGadget* g = m_pressed;
    m_pressed = nullptr;
    if (GetCapture() == this) ReleaseCapture();
    if (g != nullptr) g->LButtonUp(p, g->GetBounds().Contains(p));
}

void TGadgetWindow::EvMouseMove(u32, TPoint p) {
    const TGadget* g = GadgetFromPoint(p);
    SetToolTipText(g != nullptr ? g->GetHintText() : std::string());
}

// --- TStatusBar ----------------------------------------------------------------------------

namespace {

struct ModeIndicator {
    TStatusBar::Mode mode;
    u32 key;
};
// A row's position is significant: row i has gadget id IDG_MESSAGE + 1 + i and string id
// kModeStringBase + i. Reordering rows would pair keys with the wrong texts.
constexpr ModeIndicator kModes[] = {
    {TStatusBar::CapsLock, VK_CAPITAL},
    {TStatusBar::NumLock, VK_NUMLOCK},
    {TStatusBar::ScrollLock, VK_SCROLL},
    {TStatusBar::Overtype, VK_INSERT},
};

// Gives an empty text when no language module is set or the string is not in it; the indicator
// then stays blank even while its key is on.
std::string ModeText(std::size_t index) {
    const ResModule* module = CurrentResModule();
    std::u16string wide;
    if (module == nullptr ||
        !module->FindString(TStatusBar::kModeStringBase + static_cast<u32>(index), 0, wide))
        return {};
    std::string ansi;
    WideToAnsi(wide, ansi);
    return ansi;
}

// An indicator: its text while its key is toggled on, as the desktop reports it.
class ModeGadget : public TTextGadget {
public:
    ModeGadget(int id, std::size_t index) : TTextGadget(id, Border::Recessed, 4), m_index(index) {}
    // Bit 0 of GetKeyState is the toggle state, not whether the key is held. SetText ignores an
    // unchanged text, so polling here at each idle pass costs no repaint.
    void CommandEnable() override {
        const bool on = (GetKeyState(kModes[m_index].key) & 1) != 0;
        SetText(on ? ModeText(m_index) : std::string());
    }

private:
    std::size_t m_index;
};

}  // namespace

TStatusBar::TStatusBar(TWindow* parent, TGadget::Border border, u32 modes, const TFont* font)
    : TGadgetWindow(parent, font) {
    auto message = std::make_unique<TTextGadget>(IDG_MESSAGE, border, 0);
    message->SetWideAsPossible(true);
    // The raw pointer is taken before ownership moves to the window. It stays valid because the
    // gadget list only grows while the window lives.
    m_message = message.get();
    Insert(std::move(message));
    for (std::size_t i = 0; i < std::size(kModes); ++i)
        if (modes & kModes[i].mode)
            Insert(std::make_unique<ModeGadget>(IDG_MESSAGE + 1 + static_cast<int>(i), i));
}

void TStatusBar::SetText(std::string_view text) { m_message->SetText(text); }

const std::string& TStatusBar::GetText() const { return m_message->GetText(); }

// Reads the text set at the last idle pass instead of the key itself, so a fresh key press shows
// only after the next CommandEnable. A combination of several modes matches no row and gives
// false.
bool TStatusBar::IsModeShown(Mode mode) const {
    for (std::size_t i = 0; i < std::size(kModes); ++i)
        if (kModes[i].mode == mode) {
            const auto* g = static_cast<const TTextGadget*>(
                GadgetWithId(IDG_MESSAGE + 1 + static_cast<int>(i)));
            return g != nullptr && !g->GetText().empty();
        }
    return false;
}

}  // namespace pl
