/*
 * Records drawing calls as a list of operations and plays that list on another device. RecordingDC
 * turns each call into a DisplayOp on the current page and keeps its own copy of the drawing
 * state: fonts, pen, brush, colours, mode, clip and position. TakePage hands the finished page out
 * and writes that state to the front of the next one, so a page can be played without the pages
 * before it. Fonts are kept once per list and named by index, so a font operation has a meaning
 * only together with the list that holds it.
 */
#include "platform/displaylist.h"

#include <cstdio>

namespace pl {

namespace {

// Pads to six digits, so 0xFF gives "0000FF" and lines compare equal as plain text. A value above
// 0xFFFFFF prints up to eight digits, which the buffer still holds.
std::string Hex(u32 colour) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(colour));
    return buf;
}

std::string Rect(const TRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string Point(const TPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Scales one coordinate by num / den, truncating toward zero as the page's own arithmetic does.
int Scale(int v, int num, int den) {
    // The product is formed in 64 bits, since a coordinate times a page size can pass the range of
    // int. With num 600 and den 2400, -50 becomes -12. A zero den leaves the value as it is.
    return den == 0 ? v : static_cast<int>(static_cast<long long>(v) * num / den);
}

}  // namespace

int DisplayList::AddFont(const TLogFont& font) {
    // Fonts are only ever appended, so an index given out earlier stays valid for the life of the
    // list. Selecting the same font a hundred times keeps one entry.
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font) return static_cast<int>(i);
    m_fonts.push_back(font);
    return static_cast<int>(m_fonts.size()) - 1;
}

std::string DisplayList::ToText() const {
    std::string out;
    for (const DisplayOp& op : m_ops) {
        switch (op.kind) {
        case DisplayOp::Kind::Font: {
            // The index is used unchecked: a Font operation must carry a value that AddFont of
            // this same list returned. The same holds in Play.
            const TLogFont& f = m_fonts[op.value];
            out += "font " + std::string(f.lfFaceName) + " " + std::to_string(f.lfHeight) + " " +
                   std::to_string(f.lfWeight) + (f.lfItalic ? " italic" : "") +
                   (f.lfUnderline ? " underline" : "");
            break;
        }
        case DisplayOp::Kind::RestoreFont: out += "restorefont"; break;
        case DisplayOp::Kind::Pen:
            out += "pen " + Hex(op.value) + " " + std::to_string(op.width) + " " + std::to_string(op.style);
            break;
        case DisplayOp::Kind::Brush: out += "brush " + Hex(op.value); break;
        case DisplayOp::Kind::TextColor: out += "textcolor " + Hex(op.value); break;
        case DisplayOp::Kind::BkColor: out += "bkcolor " + Hex(op.value); break;
        case DisplayOp::Kind::BkMode: out += op.value == TRANSPARENT ? "bkmode transparent" : "bkmode opaque"; break;
        case DisplayOp::Kind::Clip: out += "clip " + Rect(op.r); break;
        case DisplayOp::Kind::NoClip: out += "noclip"; break;
        case DisplayOp::Kind::FillRect: out += "fill " + Rect(op.r) + " " + Hex(op.value); break;
        case DisplayOp::Kind::InvertRect: out += "invert " + Rect(op.r); break;
        case DisplayOp::Kind::MoveTo: out += "moveto " + Point(op.p); break;
        case DisplayOp::Kind::LineTo: out += "lineto " + Point(op.p); break;
        case DisplayOp::Kind::Rectangle: out += "rectangle " + Rect(op.r); break;
        case DisplayOp::Kind::Text:
            out += "text " + Point(op.p) + " '" + op.text + "'";
            // The options appear only together with a rectangle; without one the line ends after
            // the text.
            if (op.hasRect) out += " in " + Rect(op.r) + " " + std::to_string(op.value);
            break;
        }
        out += '\n';
    }
    return out;
}

std::string DisplayList::Texts() const {
    std::string out;
    for (const DisplayOp& op : m_ops)
        if (op.kind == DisplayOp::Kind::Text) out += op.text + '\n';
    return out;
}

void DisplayList::Play(TDC& target, TSize targetSize) const {
    // One factor for both axes, the smaller one, so the page is not distorted.
    int num = targetSize.cx, den = m_page.cx;
    // A page without a size gives no ratio, so it is played at its recorded coordinates.
    if (m_page.cx <= 0 || m_page.cy <= 0) {
        num = den = 1;
    } else if (static_cast<long long>(targetSize.cy) * m_page.cx <
               static_cast<long long>(targetSize.cx) * m_page.cy) {
        // The cross products compare the two ratios without division. A page of 2400 by 3300 on a
        // target of 600 by 600 gives 600 * 2400 = 1440000 against 600 * 3300 = 1980000, so the
        // height is the tighter side and the factor is 600 / 3300.
        num = targetSize.cy;
        den = m_page.cy;
    }
    auto s = [num, den](int v) { return Scale(v, num, den); };
    auto sr = [&s](const TRect& r) { return TRect(s(r.left), s(r.top), s(r.right), s(r.bottom)); };
    int fontsSelected = 0;
    for (const DisplayOp& op : m_ops) {
        switch (op.kind) {
        case DisplayOp::Kind::Font: {
            TLogFont f = m_fonts[op.value];
            const int h = s(f.lfHeight);
            // A small font can scale down to 0, which in a logical font asks for a default height
            // and would come out far too large. It becomes 1 instead, with the sign kept, because
            // the sign tells character height from cell height: -3 at a tenth gives -1.
            f.lfHeight = h != 0 ? h : (f.lfHeight < 0 ? -1 : 1);
            f.lfWidth = s(f.lfWidth);
            target.SelectObject(TFont(f));
            ++fontsSelected;
            break;
        }
        case DisplayOp::Kind::RestoreFont:
            // Only fonts selected by this playback are taken off again, so a surplus restore in
            // the list can't remove a font the target had before. What is still selected at the
            // end is restored after the loop.
            if (fontsSelected > 0) {
                target.RestoreFont();
                --fontsSelected;
            }
            break;
        case DisplayOp::Kind::Pen: {
            const int w = s(op.width);
            // A thin line keeps at least one pixel: a pen of width 2 at a quarter would otherwise
            // get width 0.
            target.SelectObject(TPen(TColor::FromValue(op.value), w > 0 ? w : 1, op.style));
            break;
        }
        case DisplayOp::Kind::Brush: target.SelectObject(TBrush(TColor::FromValue(op.value))); break;
        case DisplayOp::Kind::TextColor: target.SetTextColor(TColor::FromValue(op.value)); break;
        case DisplayOp::Kind::BkColor: target.SetBkColor(TColor::FromValue(op.value)); break;
        case DisplayOp::Kind::BkMode: target.SetBkMode(static_cast<int>(op.value)); break;
        case DisplayOp::Kind::Clip: {
            const TRect r = sr(op.r);
            target.SelectClipRect(&r);
            break;
        }
        case DisplayOp::Kind::NoClip: target.SelectClipRect(nullptr); break;
        case DisplayOp::Kind::FillRect: target.FillRect(sr(op.r), TBrush(TColor::FromValue(op.value))); break;
        case DisplayOp::Kind::InvertRect: target.InvertRect(sr(op.r)); break;
        case DisplayOp::Kind::MoveTo: target.MoveTo(s(op.p.x), s(op.p.y)); break;
        case DisplayOp::Kind::LineTo: target.LineTo(s(op.p.x), s(op.p.y)); break;
        case DisplayOp::Kind::Rectangle: target.Rectangle(sr(op.r)); break;
        case DisplayOp::Kind::Text:
            if (op.hasRect) {
                const TRect r = sr(op.r);
                target.ExtTextOut(s(op.p.x), s(op.p.y), op.value, &r, op.text);
            } else {
                target.TextOut(s(op.p.x), s(op.p.y), op.text);
            }
            break;
        }
    }
    while (fontsSelected-- > 0) target.RestoreFont();
    // The target is left without a clip, even if it had one before the call. Pen, brush, colours,
    // background mode and position stay as the last operations set them.
    target.SelectClipRect(nullptr);
}

// An index that isn't listed answers 0, so a caller can't tell an unknown index from a value that
// was left at zero.
int PrinterCaps::Get(int index) const {
    switch (index) {
    case HORZSIZE: return horzSize;
    case VERTSIZE: return vertSize;
    case HORZRES: return horzRes;
    case VERTRES: return vertRes;
    case LOGPIXELSX: return logPixelsX;
    case LOGPIXELSY: return logPixelsY;
    case PHYSICALWIDTH: return physicalWidth;
    case PHYSICALHEIGHT: return physicalHeight;
    case PHYSICALOFFSETX: return physicalOffsetX;
    case PHYSICALOFFSETY: return physicalOffsetY;
    case BITSPIXEL: return bitsPixel;
    case PLANES: return planes;
    default: return 0;
    }
}

RecordingDC::RecordingDC(const PrinterCaps& caps, std::unique_ptr<TDC> measure)
    : m_caps(caps), m_measure(std::move(measure)), m_page(TSize(caps.horzRes, caps.vertRes)) {}

RecordingDC::~RecordingDC() = default;

DisplayList RecordingDC::TakePage() {
    // The old page has to be moved out before m_page is replaced, because the Add calls below
    // write into m_page and must reach the new page.
    DisplayList done = std::move(m_page);
    m_page = DisplayList(TSize(m_caps.horzRes, m_caps.vertRes));
    // A new page starts from the state the last one left, as a printer's context keeps it.
    for (std::size_t i = 1; i < m_fonts.size(); ++i) {
        // The whole stack is selected again, not just the top font, so that each later RestoreFont
        // on the new page finds the select it undoes. The loop starts at 1 because the front entry
        // is the device's own font. The measuring context isn't touched: it still has these fonts
        // selected.
        DisplayOp op(DisplayOp::Kind::Font);
        op.value = static_cast<u32>(m_page.AddFont(m_fonts[i]));
        m_page.Add(std::move(op));
    }
    // Only what differs from a fresh context, so a page's list reads as its own drawing.
    if (!(m_pen.GetColor() == TColor::Black) || m_pen.GetWidth() != 1 || m_pen.GetStyle() != PS_SOLID)
        AddPen(m_pen);
    if (!(m_brush == TColor::White)) Add(DisplayOp::Kind::Brush, {}, m_brush.Value());
    if (!(m_textColor == TColor::Black)) Add(DisplayOp::Kind::TextColor, {}, m_textColor.Value());
    if (!(m_bkColor == TColor::White)) Add(DisplayOp::Kind::BkColor, {}, m_bkColor.Value());
    if (m_bkMode != OPAQUE) Add(DisplayOp::Kind::BkMode, {}, static_cast<u32>(m_bkMode));
    if (m_hasClip) Add(DisplayOp::Kind::Clip, m_clip);
    // State carried over counts as operations, so a page on which nothing was drawn yet may
    // already be non-empty. Here a position left at 100,200 opens the new page with "moveto
    // 100,200".
    if (m_pos != TPoint()) {
        DisplayOp op(DisplayOp::Kind::MoveTo);
        op.p = m_pos;
        m_page.Add(std::move(op));
    }
    return done;
}

void RecordingDC::Add(DisplayOp::Kind kind, TRect r, u32 value) {
    DisplayOp op{kind};
    op.r = r;
    op.value = value;
    m_page.Add(std::move(op));
}

// Leaves m_pen alone, so TakePage can repeat the current pen through it just as SelectObject
// records a new one.
void RecordingDC::AddPen(const TPen& pen) {
    DisplayOp op(DisplayOp::Kind::Pen);
    op.value = pen.GetColor().Value();
    op.width = pen.GetWidth();
    op.style = pen.GetStyle();
    m_page.Add(std::move(op));
}

void RecordingDC::SelectObject(const TFont& font) {
    // The measuring context follows every font change, so that text extents and metrics belong to
    // the font being recorded.
    if (m_measure) m_measure->SelectObject(font);
    m_fonts.push_back(font.GetObject());
    DisplayOp op(DisplayOp::Kind::Font);
    op.value = static_cast<u32>(m_page.AddFont(font.GetObject()));
    m_page.Add(std::move(op));
}

void RecordingDC::RestoreFont() {
    // The front entry is never popped. A restore with nothing selected is dropped entirely, which
    // keeps the recorded selects, m_fonts and the measuring context at the same depth.
    if (m_fonts.size() <= 1) return;
    if (m_measure) m_measure->RestoreFont();
    m_fonts.pop_back();
    Add(DisplayOp::Kind::RestoreFont);
}

bool RecordingDC::GetTextMetrics(TTextMetric& out) const {
    // Without a measuring context the answer is false and out is left unchanged.
    return m_measure != nullptr && m_measure->GetTextMetrics(out);
}

TSize RecordingDC::GetTextExtent(const char* text, int length) const {
    return m_measure != nullptr ? m_measure->GetTextExtent(text, length) : TSize();
}

void RecordingDC::SelectObject(const TPen& pen) {
    m_pen = pen;
    AddPen(pen);
}

void RecordingDC::SelectObject(const TBrush& brush) {
    m_brush = brush.GetColor();
    Add(DisplayOp::Kind::Brush, {}, m_brush.Value());
}

void RecordingDC::SetTextColor(TColor c) {
    m_textColor = c;
    Add(DisplayOp::Kind::TextColor, {}, c.Value());
}

void RecordingDC::SetBkColor(TColor c) {
    m_bkColor = c;
    Add(DisplayOp::Kind::BkColor, {}, c.Value());
}

void RecordingDC::SetBkMode(int mode) {
    m_bkMode = mode;
    Add(DisplayOp::Kind::BkMode, {}, static_cast<u32>(mode));
}

void RecordingDC::SelectClipRect(const TRect* r) {
    m_hasClip = r != nullptr;
    if (r != nullptr) {
        // The new clip replaces the former one instead of narrowing it. It is stored normalized,
        // so GetClipBox can intersect it directly.
        m_clip = r->Normalized();
        Add(DisplayOp::Kind::Clip, m_clip);
    } else {
        Add(DisplayOp::Kind::NoClip);
    }
}

TRect RecordingDC::GetClipBox() const {
    const TRect page(0, 0, m_caps.horzRes, m_caps.vertRes);
    // A clip may reach past the paper: 100,100-5000,5000 on a page of 2400 by 3300 answers
    // 100,100-2400,3300.
    return m_hasClip ? (m_clip & page) : page;
}

void RecordingDC::FillRect(const TRect& r, const TBrush& brush) {
    Add(DisplayOp::Kind::FillRect, r, brush.GetColor().Value());
}

void RecordingDC::InvertRect(const TRect& r) { Add(DisplayOp::Kind::InvertRect, r); }

void RecordingDC::MoveTo(int x, int y) {
    // The position is remembered as well as recorded, since a LineTo may be the first call on the
    // next page and needs its starting point there.
    m_pos = {x, y};
    DisplayOp op(DisplayOp::Kind::MoveTo);
    op.p = m_pos;
    m_page.Add(std::move(op));
}

void RecordingDC::LineTo(int x, int y) {
    m_pos = {x, y};
    DisplayOp op(DisplayOp::Kind::LineTo);
    op.p = m_pos;
    m_page.Add(std::move(op));
}

void RecordingDC::Rectangle(const TRect& r) { Add(DisplayOp::Kind::Rectangle, r); }

void RecordingDC::TextOut(int x, int y, std::string_view text) {
    DisplayOp op(DisplayOp::Kind::Text);
    op.p = {x, y};
    // The text is copied, so the caller's buffer may change or go before the page is played.
    op.text.assign(text);
    m_page.Add(std::move(op));
}

void RecordingDC::ExtTextOut(int x, int y, u32 options, const TRect* r, std::string_view text) {
    DisplayOp op(DisplayOp::Kind::Text);
    op.p = {x, y};
    op.text.assign(text);
    // The options are kept even without a rectangle, but ToText and Play use them only when
    // hasRect is set.
    op.value = options;
    if (r != nullptr) {
        op.r = *r;
        op.hasRect = true;
    }
    m_page.Add(std::move(op));
}

}  // namespace pl
