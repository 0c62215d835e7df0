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
    StileRiga* style = m_printout->GetStyle(m_style);
    if (style != nullptr) dc.SelectObject(style->GetFont());
    const int n = CellaBase::CountLines(dc);
    if (style != nullptr) dc.RestoreFont();
    return n;
}

void CellaNormStampa::DrawBackground(pl::TDC& dc) {
    const pl::TRect& r = m_rect;
    dc.SelectObject(PennaRuolo(RuoloPittura::LineaGriglia, &m_printout->GetDrawing()));
    Line(dc, r.left, r.top, r.right - 1, r.top);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
    Line(dc, r.right - 1, r.bottom - 1, r.left, r.bottom - 1);
    Line(dc, r.left, r.bottom - 1, r.left, r.top);
}

int CellaNormStampa::Margin() const {
    const StileRiga* style = m_printout->GetStyle(m_style);
    const int height = style != nullptr ? style->GetLineHeight() : lineHeight;
    return height / 10 > 2 ? height / 10 : 2;
}

void CellaNormStampa::DrawText(pl::TDC& dc) {
    if (!m_text.HasText() || m_rect.Width() <= 0) return;
    StileRiga* style = m_printout->GetStyle(m_style);
    const int height = style != nullptr ? style->GetLineHeight() : lineHeight;
    if (style != nullptr) dc.SelectObject(style->GetFont());
    const int offset = Margin();
    bool negative = false;
    m_text = DisplayText(m_printout->GetLanguage(), negative);
    if (ShowsFigure()) {
        const CStringA shown = FigureOrFillMark(dc, m_text, LineRoom());
        if (!shown.HasText() && m_text.HasText()) {  // not even one mark fits
            if (style != nullptr) dc.RestoreFont();
            return;
        }
        m_text = shown;
    } else {
        // Blanks at the end take no ink: a header such as "Debit A/C " fits, and stands, where
        // its letters do.
        m_text.StripChar(true, ' ');
    }
    const bool red = negative && !blackAndWhite;
    dc.SetTextColor(
        ColoreRuolo(red ? RuoloPittura::Negativo : RuoloPittura::Testo, &m_printout->GetDrawing()));
    dc.SetBkMode(pl::TRANSPARENT);
    if (Wraps()) {
        CStringA line;
        for (int i = 0; i < m_lines && NextLine(line, dc); ++i)
            DrawLine(dc, line, m_rect.top + 2 + i * height);
    } else {
        DrawLine(dc, m_text, m_rect.top + offset);
    }
    if (style != nullptr) dc.RestoreFont();
}

void CellaNormStampa::DrawLine(pl::TDC& dc, CStringA line, int y) {
    const pl::TRect& r = m_rect;
    const int room = LineRoom();
    if (r.Width() <= 0 || room <= 0) return;
    std::string text(line.View());
    auto width = [&dc, &text] { return dc.GetTextExtent(text).cx; };
    bool fromEnd = true;
    while (!text.empty() && width() > room) {
        const bool cutEnd = m_align == Sinistra || (m_align == Centro && fromEnd);
        if (cutEnd)
            text.pop_back();
        else
            text.erase(0, 1);
        fromEnd = !fromEnd;
    }
    const int w = width();
    const int margin = Margin();
    int x = r.left + margin;
    if (m_align == Destra)
        x = r.right - margin - w;
    else if (m_align == Centro)
        x = r.left + (r.Width() - w) / 2;
    dc.TextOut(x, y, text);
}
