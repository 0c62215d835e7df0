/*
 * Paints the grid's data cells, its headers and two kinds of tab on a device context. Each painter
 * has a background step and a text step, both working from the same bounds, and an empty text ends
 * the text step early. Data cells and headers have WriteLines break their text to a given width
 * and hand back one line at a time; tabs send theirs straight to the device. Colours are looked up
 * by role at the moment of drawing. Fonts are selected through a guard that restores them on every
 * way out, while pens and text colours stay selected until something replaces them.
 */
#include "view/cellaschermo.h"

#include "base/impostazionibase.h"
#include "platform/drawtext.h"
#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "view/kdtview.h"
#include "view/ruolipittura.h"

#include <algorithm>

namespace {

// A font of the program's drawing resources, selected for the painter's life and restored.
class FontScelto {
public:
    // A null font makes the whole guard idle: the device keeps the font it has, and the destructor
    // must not restore what was never selected.
    FontScelto(pl::TDC& dc, const pl::TFont* font) : m_dc(dc), m_selected(font != nullptr) {
        if (m_selected) m_dc.SelectObject(*font);
    }
    ~FontScelto() {
        if (m_selected) m_dc.RestoreFont();
    }
    // A copy would restore the font a second time for a single selection.
    FontScelto(const FontScelto&) = delete;
    FontScelto& operator=(const FontScelto&) = delete;

private:
    pl::TDC& m_dc;
    bool m_selected;
};

// Null means that there is no drawing or that its resources are not made yet. Callers hand the
// result to FontScelto, so the text is then written in the device's current font.
const pl::TFont* SharedFont(StileBase::FontBase which) {
    const StileBase* drawing = GetStileBase();
    return drawing != nullptr && drawing->HasResources() ? &drawing->GetFont(which) : nullptr;
}

// The end point itself is not painted, which is why callers name the pixel after the last one
// wanted, such as r.top - 1 to reach r.top.
void Line(pl::TDC& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// A raised box: shadow along the bottom and the right, light along the top and the left.
void RaisedBox(pl::TDC& dc, const pl::TRect& r) {
    // Shadow goes first and light second, so the bottom-left corner pixel, which both cover, ends
    // up light. The top-right one stays in shadow, because the light line stops a pixel before it.
    dc.SelectObject(PennaRuolo(RuoloPittura::OmbraBottone, GetStileBase()));
    Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    Line(dc, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
    dc.SelectObject(PennaRuolo(RuoloPittura::LuceBottone, GetStileBase()));
    Line(dc, r.left, r.top, r.right - 1, r.top);
    Line(dc, r.left, r.bottom - 1, r.left, r.top);
}

// The widest line WriteAligned shows whole: the 2 pixels on the side it is aligned to are kept
// free, a centred line may reach both edges.
int ShownRoom(const pl::TRect& r, int alignment) {
    // For a rectangle 100 wide, a centred line may take 100 pixels and a left- or right-aligned
    // one 98.
    return alignment == CellaBase::Centro ? r.Width() : r.Width() - 2;
}

}  // namespace

// May give null. CountLines and DrawText then keep the device's font, and DrawText spaces its
// lines by the cell's own lineHeight.
StileRiga* CellaBaseWin::RowStyle() const {
    return m_view != nullptr ? m_view->GetRowStyle(m_style) : GetRowStyle(m_style);
}

int CellaBaseWin::Language() const { return m_view != nullptr ? m_view->GetLanguage() : 0; }

void WriteAligned(pl::TDC& dc, const pl::TRect& r, int alignment, int y, std::string_view line) {
    // Measured in the font selected now, so the caller selects the font before calling.
    const int w = dc.GetTextExtent(line).cx;
    int x = r.left + 2;
    if (alignment == CellaBase::Destra)
        x = r.right - w - 2;
    else if (alignment == CellaBase::Centro)
        x = (r.right - r.left) / 2 + r.left - w / 2;
    dc.ExtTextOut(x, y, pl::ETO_CLIPPED, &r, line);
}

// --- data cells ------------------------------------------------------------------------------

int CellaNormale::CountLines(pl::TDC& dc) {
    bool negative = false;
    // The text is turned into what the user sees before it is counted, and in the row style's
    // font, since both decide where the lines break.
    m_text = DisplayText(Language(), negative);
    StileRiga* style = RowStyle();
    FontScelto font(dc, style != nullptr ? &style->GetFont() : nullptr);
    return CellaBase::CountLines(dc);
}

void CellaNormale::DrawBackground(pl::TDC& dc) {
    const pl::TRect& r = m_rect;
    // Just the bottom and right edges are drawn, so that two adjoining cells share one line
    // instead of doubling it.
    dc.SelectObject(PennaRuolo(RuoloPittura::LineaGriglia, GetStileBase()));
    Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
    Line(dc, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
}

void CellaNormale::DrawText(pl::TDC& dc) {
    const pl::TRect& r = m_rect;
    // Drawn before the test for an empty text, so that the page break also runs through cells
    // without a value.
    if (m_pageBreak) {
        dc.SelectObject(PennaRuolo(RuoloPittura::SaltoPagina, GetStileBase()));
        Line(dc, r.left, r.top, r.right, r.top);
    }
    if (!m_text.HasText()) return;
    StileRiga* style = RowStyle();
    const int height = style != nullptr ? style->GetLineHeight() : lineHeight;
    FontScelto font(dc, style != nullptr ? &style->GetFont() : nullptr);
    // DisplayText sets this flag along with the text, so it has to run before the colour is
    // chosen.
    bool negative = false;
    m_text = DisplayText(Language(), negative);
    dc.SetTextColor(
        ColoreRuolo(negative ? RuoloPittura::Negativo : RuoloPittura::Testo, GetStileBase()));
    dc.SetBkMode(pl::TRANSPARENT);
    WriteLines(dc, ShownRoom(r, m_align), [&](int i, const CStringA& line) {
        // An empty line writes nothing but keeps its index, so the lines after it stay in place:
        // with a top of 40 and a height of 16 they start at 42, 58 and 74.
        if (line.HasText()) WriteAligned(dc, r, m_align, r.top + 2 + i * height, line.View());
    });
}

// --- headers ---------------------------------------------------------------------------------

void CellaTitolo::DrawBackground(pl::TDC& dc) {
    const pl::TRect& r = m_rect;
    dc.FillRect(r, PennelloRuolo(RuoloPittura::SfondoTitoli, GetStileBase()));
    dc.SelectObject(PennaRuolo(RuoloPittura::OmbraBottone, GetStileBase()));
    if (borderTop) Line(dc, r.left, r.top, r.right, r.top);
    if (borderBottom) Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
    if (borderLeft) Line(dc, r.left, r.bottom - 2, r.left, r.top);
    if (borderRight) Line(dc, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
    // Light comes after shadow, so a highlight covers a border on the same edge. Side 0 is the
    // left edge and 1 the top; another value draws no highlight.
    dc.SelectObject(PennaRuolo(RuoloPittura::LuceBottone, GetStileBase()));
    if (highlightSide == 0)
        Line(dc, r.left, r.bottom - 2, r.left, r.top);
    else if (highlightSide == 1)
        Line(dc, r.left, r.top, r.right - 2, r.top);
    if (mark) {
        // A square of 2 by 2 pixels near the lower left corner. It is cut to the cell, so a header
        // too small for it shows a part of it or nothing.
        const pl::TRect square = pl::TRect(r.left + 2, r.bottom - 4, r.left + 4, r.bottom - 2) & r;
        if (!square.IsEmpty())
            dc.FillRect(square, PennelloRuolo(RuoloPittura::Segno, GetStileBase()));
    }
}

// The insets apply just above 4 pixels, so the room never shrinks to nothing: a width of 5 leaves
// 1, a width of 4 stays 4. LineRoom uses the same rectangle, so lines are broken to the width they
// are drawn in.
pl::TRect CellaTitolo::TextRect() const {
    pl::TRect r = m_rect;
    if (r.Width() > 4) {
        r.left += 2;
        r.right -= 2;
    }
    if (r.Height() > 4) r.top += 2;
    return r;
}

void CellaTitolo::DrawText(pl::TDC& dc) {
    if (!m_text.HasText()) return;
    pl::TRect r = TextRect();
    // Red before yellow before grey: the worse news wins.
    RuoloPittura colour = RuoloPittura::TestoBottone;
    if (redText)
        colour = RuoloPittura::TestoRosso;
    else if (yellowText)
        colour = RuoloPittura::TestoGiallo;
    else if (greyText)
        colour = RuoloPittura::TestoGrigio;
    dc.SetTextColor(ColoreRuolo(colour, GetStileBase()));
    FontScelto font(dc, SharedFont(StileBase::Font9));
    dc.SetBkMode(pl::TRANSPARENT);
    u32 format = pl::DT_CENTER | pl::DT_NOPREFIX;
    if (verticalAlign == AlCentro)
        format |= pl::DT_VCENTER;
    else if (verticalAlign != InAlto)
        format |= pl::DT_BOTTOM;
    // Broken between words as a printed header is, in as many lines as the header shows.
    pl::TTextMetric tm;
    // Read after the font is selected, because the number of lines rests on its height: 40 pixels
    // of room and a height of 13 give 3 lines. A header lower than one line still gets 1, and a
    // height of 0 is kept out of the division.
    dc.GetTextMetrics(tm);
    m_multiLine = true;
    m_lines = tm.tmHeight > 0 ? std::max(1, r.Height() / tm.tmHeight) : 1;
    std::string lines;
    // The broken lines are joined again with line feeds, so that one DrawText call places them as
    // a block.
    WriteLines(dc, LineRoom(), [&lines](int i, const CStringA& line) {
        if (i > 0) lines += '\n';
        lines += line.View();
    });
    pl::DrawText(dc, lines, r, format);
}

// --- tabs ------------------------------------------------------------------------------------

namespace {

void TabText(pl::TDC& dc, bool otherTab) {
    dc.SetTextColor(ColoreRuolo(
        otherTab ? RuoloPittura::TestoBottone : RuoloPittura::TestoDidascalia, GetStileBase()));
    dc.SetBkMode(pl::TRANSPARENT);
}

const pl::TFont* TabFont(bool otherTab) {
    return SharedFont(otherTab ? StileBase::Font9Light : StileBase::Font9Bold);
}

}  // namespace

void CellaListaDataUnit::DrawBackground(pl::TDC& dc) {
    // The other tabs are not filled; what was painted beneath them shows through inside the box.
    if (!otherTab) dc.FillRect(m_rect, PennelloRuolo(RuoloPittura::Didascalia, GetStileBase()));
    const pl::TRect box(m_rect.left + 2, m_rect.top, m_rect.right - 1, m_rect.bottom - 1);
    RaisedBox(dc, box);
}

void CellaListaDataUnit::DrawText(pl::TDC& dc) {
    if (!m_text.HasText()) return;
    // The rectangle reaches 3 pixels below the cell. Top-aligned text does not move because of it,
    // but the lower parts of letters get more room before they are clipped.
    const pl::TRect r(m_rect.left + 4, m_rect.top + 2, m_rect.right - 3, m_rect.bottom + 3);
    TabText(dc, otherTab);
    FontScelto font(dc, TabFont(otherTab));
    pl::TRect drawn = r;
    pl::DrawText(dc, m_text.View(), drawn,
                 pl::DT_LEFT | pl::DT_TOP | pl::DT_SINGLELINE | pl::DT_NOPREFIX);
}

void CellaListaViste::DrawBackground(pl::TDC& dc) {
    const pl::TRect& r = m_rect;
    dc.FillRect(r, PennelloRuolo(otherTab ? RuoloPittura::SfondoTitoli : RuoloPittura::Didascalia,
                                 GetStileBase()));
    dc.SelectObject(PennaRuolo(RuoloPittura::OmbraBottone, GetStileBase()));
    // No line is drawn at the left, so tabs standing side by side share the right edge of the one
    // before.
    Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
    Line(dc, r.right - 1, r.bottom - 1, r.right - 1, r.top - 1);
    Line(dc, r.left, r.top, r.right, r.top);
}

void CellaListaViste::DrawText(pl::TDC& dc) {
    if (!m_text.HasText()) return;
    TabText(dc, otherTab);
    FontScelto font(dc, TabFont(otherTab));
    dc.ExtTextOut(m_rect.left + 2, m_rect.top + 2, pl::ETO_CLIPPED, &m_rect, m_text.View());
}
