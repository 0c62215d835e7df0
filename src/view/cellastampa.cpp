/*
 * Paints data cells for a printout: a frame, then the text fitted between two side margins.
 * Styles, language and drawing resources come from the printout object, not from the program's
 * global ones. The room for a line depends on m_margin, so both counting and drawing set the
 * margin before they break the text.
 */
#include "view/cellastampa.h"

#include "tables/stilebase.h"
#include "tables/stileriga.h"
#include "view/ruolipittura.h"

#include <string>

namespace {

void Line(pl::TDC& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

}  // namespace

int CellaNormStampa::CountLines(pl::TDC& dc) {
    bool negative = false;
    m_text = DisplayText(m_printout->GetLanguage(), negative);
    m_margin = PartingMargin(dc);
    StileRiga* style = m_printout->GetStyle(m_style);
    if (style != nullptr) dc.SelectObject(style->GetFont());
    const int n = CellaBase::CountLines(dc);
    if (style != nullptr) dc.RestoreFont();
    return n;
}

void CellaNormStampa::DrawBackground(pl::TDC& dc) {
    // The four sides run round as one path, each starting at the corner where the one before
    // ended, so the end pixel a line leaves out is painted by the next.
    const pl::TRect& r = m_rect;
    dc.SelectObject(PennaRuolo(RuoloPittura::LineaGriglia, &m_printout->GetDrawing()));
    Line(dc, r.left, r.top, r.right - 1, r.top);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
    Line(dc, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
    Line(dc, r.left, r.bottom - 1, r.left, r.top);
}

int CellaNormStampa::PartingMargin(const pl::TDC& dc) const {
    // Half a word space at each side, rounded up: two neighbours stand at least a word space
    // apart, so that neither a reader nor a program reading the page takes them for one.
    int space = m_printout->GetWordSpace();
    if (space <= 0) space = dc.GetTextExtent(" ").cx;
    // A word space of 7 gives a margin of 4, so two neighbours stand 8 apart; a space of 1 or less
    // still gives 1.
    return space > 1 ? (space + 1) / 2 : 1;
}

int CellaNormStampa::TopOffset() const {
    const StileRiga* style = m_printout->GetStyle(m_style);
    const int height = style != nullptr ? style->GetLineHeight() : lineHeight;
    // A line height of 45 gives 4, and one of 20 gives 2.
    return height / 10 > 2 ? height / 10 : 2;
}

void CellaNormStampa::DrawText(pl::TDC& dc) {
    if (!m_text.HasText() || m_rect.Width() <= 0) return;
    StileRiga* style = m_printout->GetStyle(m_style);
    const int height = style != nullptr ? style->GetLineHeight() : lineHeight;
    if (style != nullptr) dc.SelectObject(style->GetFont());
    // Taken after the style's font is selected, because without a word space from the printout the
    // blank is measured in the current font.
    m_margin = PartingMargin(dc);
    bool negative = false;
    m_text = DisplayText(m_printout->GetLanguage(), negative);
    // Blanks at the end take no ink: a header such as "Debit A/C " fits, and stands, where its
    // letters do.
    if (!IsFigureValue()) m_text.StripChar(true, ' ');
    const bool red = negative && !blackAndWhite;
    dc.SetTextColor(
        ColoreRuolo(red ? RuoloPittura::Negativo : RuoloPittura::Testo, &m_printout->GetDrawing()));
    dc.SetBkMode(pl::TRANSPARENT);
    const int top = Wraps() ? m_rect.top + 2 : m_rect.top + TopOffset();
    // Margins can use up a narrow column: 8 pixels with a margin of 4 leave no room, and nothing
    // is written.
    if (LineRoom() > 0)
        WriteLines(dc, LineRoom(), [&](int i, const CStringA& line) {
            if (line.HasText()) DrawLine(dc, line, top + i * height);
        });
    if (style != nullptr) dc.RestoreFont();
}

void CellaNormStampa::DrawLine(pl::TDC& dc, const CStringA& line, int y) {
    const pl::TRect& r = m_rect;
    const int w = dc.GetTextExtent(line.View()).cx;
    int x = r.left + m_margin;
    if (m_align == Destra)
        x = r.right - m_margin - w;
    else if (m_align == Centro)
        x = r.left + (r.Width() - w) / 2;
    dc.TextOut(x, y, line.View());
}
