/*
 * Draws into an attached pixel array, or only measures when there is none. Text metrics come by
 * integer rules from the font on top of a stack. Shapes, lines, text and backgrounds all end in
 * one clipped rectangle fill, while inversion goes pixel by pixel under the same clip. That clip
 * is the device area cut by the paint area and by the selected clip, both kept between calls, as
 * are the pen, brush, colours and position that later drawing uses.
 */
#include "platform/headless/headlessdc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pl {

HeadlessDC::HeadlessDC(int ppi, TSize resolution) : m_ppi(ppi), m_resolution(resolution) {
    // The device's own font lies at the bottom of the stack and RestoreFont leaves it there, so
    // m_fonts.back() has an element even before a font is selected.
    TLogFont system;
    system.lfHeight = -16;
    system.lfWeight = FW_BOLD;
    system.SetFaceName("System");
    m_fonts.push_back(system);
}

int HeadlessDC::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_ppi;
    case HORZRES: return m_resolution.cx;
    case VERTRES: return m_resolution.cy;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    default: return 0;
    }
}

void HeadlessDC::SelectObject(const TFont& font) { m_fonts.push_back(font.GetObject()); }

void HeadlessDC::RestoreFont() {
    if (m_fonts.size() > 1) m_fonts.pop_back();
}

// With lfHeight -16 the leading is 16 / 5 = 3 and the height 19, which gives ascent 15, descent 4,
// external leading 2 and average width 40 / 5 = 8, or 9 in bold. Descent is found by subtraction,
// so rounding loses no row.
TTextMetric HeadlessDC::MetricsFor(const TLogFont& font) {
    TTextMetric m;
    int h = font.lfHeight == 0 ? -16 : font.lfHeight;
    if (h < 0) {
        int c = -h;
        m.tmInternalLeading = c / 5;
        m.tmHeight = c + m.tmInternalLeading;
    } else {
        m.tmHeight = h;
        m.tmInternalLeading = h / 6;
    }
    m.tmAscent = m.tmHeight * 4 / 5;
    m.tmDescent = m.tmHeight - m.tmAscent;
    m.tmExternalLeading = m.tmHeight / 8;
    m.tmAveCharWidth = (m.tmHeight * 2 + 2) / 5 + (font.lfWeight > FW_NORMAL ? 1 : 0);
    m.tmMaxCharWidth = m.tmAveCharWidth * 2;
    m.tmWeight = font.lfWeight;
    m.tmItalic = font.lfItalic;
    return m;
}

bool HeadlessDC::GetTextMetrics(TTextMetric& out) const {
    out = MetricsFor(m_fonts.back());
    return true;
}

TSize HeadlessDC::GetTextExtent(const char* text, int length) const {
    if (text == nullptr || length < 0) length = 0;
    TTextMetric m = MetricsFor(m_fonts.back());
    return {length * m.tmAveCharWidth, m.tmHeight};
}

}  // namespace pl

namespace pl {

void PixelImage::Resize(int w, int h, TColor fill) {
    std::vector<u32> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill.Value());
    const int keep = std::min(w, width);
    // Rows are copied one by one because the old and new images may differ in row length; a
    // narrower image keeps the left part of each row.
    for (int y = 0; y < h && y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * width, keep,
                    p.data() + static_cast<std::size_t>(y) * w);
    width = w;
    height = h;
    pixels = std::move(p);
}

HeadlessDC::HeadlessDC(PixelImage& image, int ppi)
    : HeadlessDC(ppi, TSize(image.width, image.height)) {
    m_image = &image;
}

TRect HeadlessDC::GetClipBox() const {
    TRect box(0, 0, m_resolution.cx, m_resolution.cy);
    // Each cut can only shrink the box, so a clip selected during a paint can't reach outside the
    // paint area.
    if (m_hasPaintArea) box = box & m_paintArea;
    if (m_hasClip) box = box & m_clip;
    return box;
}

void HeadlessDC::SetPaintArea(const TRect& r) {
    m_hasPaintArea = true;
    m_paintArea = r.Normalized();
}

void HeadlessDC::SelectClipRect(const TRect* r) {
    m_hasClip = r != nullptr;
    if (r != nullptr) m_clip = r->Normalized();
}

TRect HeadlessDC::Clipped(const TRect& r) const { return r.Normalized() & GetClipBox(); }

void HeadlessDC::Fill(const TRect& r, TColor c) {
    if (m_image == nullptr) return;
    // The device size was fixed at construction but the image may have been resized since, so the
    // row arithmetic below needs the image's present bounds too.
    const TRect area = Clipped(r) & TRect(0, 0, m_image->width, m_image->height);
    for (int y = area.top; y < area.bottom; ++y) {
        u32* row = m_image->pixels.data() + static_cast<std::size_t>(y) * m_image->width;
        std::fill(row + area.left, row + area.right, c.Value());
    }
}

void HeadlessDC::FillRect(const TRect& r, const TBrush& brush) { Fill(r, brush.GetColor()); }

void HeadlessDC::InvertRect(const TRect& r) {
    if (m_image == nullptr) return;
    // At and Set check the bounds themselves, so no further cut to the image is needed.
    const TRect area = Clipped(r);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            m_image->Set(x, y, TColor::FromValue(~m_image->At(x, y).Value()));
}

// Horizontal and vertical lines are what the program draws; others step along the longer axis.
void HeadlessDC::LineTo(int x, int y) {
    const int dx = x - m_pos.x, dy = y - m_pos.y;
    // The end point isn't drawn, as in GDI. From (0, 0) to (10, 4) there are 10 steps and step 5
    // lands on (5, 2); a line without length has 0 steps and never reaches the division.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const int w = std::max(1, m_pen.GetWidth());
    for (int i = 0; i < steps; ++i) {
        // Dots every other pixel, dashes of three in six.
        if (m_pen.GetStyle() == PS_DOT && i % 2 == 1) continue;
        if (m_pen.GetStyle() == PS_DASH && i % 6 >= 3) continue;
        const int px = m_pos.x + dx * i / steps, py = m_pos.y + dy * i / steps;
        Fill(TRect(px, py, px + w, py + w), m_pen.GetColor());
    }
    m_pos = {x, y};
}

void HeadlessDC::Rectangle(const TRect& r) {
    Fill(TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), m_brush.GetColor());
    // As each line leaves out its end point, the next one supplies that corner, and the last stops
    // short of the corner drawn first.
    MoveTo(r.left, r.top);
    LineTo(r.right - 1, r.top);
    LineTo(r.right - 1, r.bottom - 1);
    LineTo(r.left, r.bottom - 1);
    LineTo(r.left, r.top);
}

void HeadlessDC::TextOut(int x, int y, std::string_view text) { ExtTextOut(x, y, 0, nullptr, text); }

void HeadlessDC::ExtTextOut(int x, int y, u32 options, const TRect* r, std::string_view text) {
    const TTextMetric m = MetricsFor(m_fonts.back());
    const bool hadClip = m_hasClip;
    const TRect oldClip = m_clip;
    if (r != nullptr && (options & ETO_CLIPPED)) {
        // The rectangle narrows the caller's clip rather than replacing it.
        const TRect c = hadClip ? (oldClip & r->Normalized()) : r->Normalized();
        SelectClipRect(&c);
    }
    if (r != nullptr && (options & ETO_OPAQUE)) Fill(*r, m_bkColor);
    const TSize extent = GetTextExtent(text);
    if (m_bkMode == OPAQUE) Fill(TRect(TPoint(x, y), extent), m_bkColor);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        // Blanks still take up a cell. In bold at -16 the second character covers x + 9 up to x +
        // 17 and y + 3 up to y + 15, ends excluded.
        const int left = x + static_cast<int>(i) * m.tmAveCharWidth;
        Fill(TRect(left, y + m.tmInternalLeading, left + m.tmAveCharWidth - 1, y + m.tmAscent),
             m_textColor);
    }
    // With no earlier clip only the flag is cleared; GetClipBox then ignores what is left in
    // m_clip.
    if (hadClip) SelectClipRect(&oldClip); else SelectClipRect(nullptr);
}

TColor HeadlessDC::GetPixel(int x, int y) const {
    return m_image != nullptr ? m_image->At(x, y) : TColor::Black;
}

}  // namespace pl
