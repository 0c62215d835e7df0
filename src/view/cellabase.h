// Cell painters: every rectangle of text the grid draws, and every printed data cell, is
// drawn by a short-lived painter built on the stack, given its text, rectangle, alignment,
// style and flags, and told to Draw (or to CountLines, to measure a row's height). What the
// flags mean for a row or column is the caller's business; the painter only draws them.
#pragma once
#include "base/cstringa.h"
#include "platform/gdi.h"

#include <string_view>

class TipoDefCampo;

class CellaBase {
public:
    enum AllineamentoOrizzontale : int { Sinistra = 0, Destra = 1, Centro = 2 };
    enum AllineamentoVerticale : int { InAlto = 0, AlCentro = 2, InBasso = 1 };

    CellaBase() = default;
    virtual ~CellaBase() = default;
    CellaBase(const CellaBase&) = delete;
    CellaBase& operator=(const CellaBase&) = delete;

    void SetText(const CStringA& text) { m_text = text; }
    const CStringA& GetText() const { return m_text; }
    void SetRect(pl::TPoint origin, pl::TSize size) { m_rect = pl::TRect(origin, size); }
    void SetBounds(int left, int top, int right, int bottom) {
        m_rect = pl::TRect(left, top, right, bottom);
    }
    const pl::TRect& GetRect() const { return m_rect; }
    void SetAlignment(int alignment) { m_align = alignment; }
    void SetLines(int lines) { m_lines = lines; }
    void SetMultiLine(bool on) { m_multiLine = on; }
    void SetPageBreak(bool on) { m_pageBreak = on; }
    void SetStyle(int code) { m_style = code; }
    void SetDrawBackground(bool on) { m_drawBackground = on; }
    void SetFormat(const CStringA* format) { m_format = format; }
    void SetFieldDef(const TipoDefCampo* def) { m_fieldDef = def; }

    // The background when asked for, then the text.
    void Draw(pl::TDC& dc);
    // Lines the text needs in the rectangle's width in the DC's font; 0 when it needs fewer
    // than two. It uses up the text: draw with a fresh painter.
    virtual int CountLines(pl::TDC& dc);
    virtual void DrawBackground(pl::TDC&) {}
    virtual void DrawText(pl::TDC&) {}

    // Cuts the next line off the remaining text, in the DC's font: after a blank or a
    // punctuation mark where one is near the width, at a line feed always, mid-word when a
    // word is wider than the cell. False when nothing is left or not one character fits.
    bool NextLine(CStringA& line, const pl::TDC& dc);

    // Digits with at most the blanks and punctuation that numbers, dates, times and codes are
    // written with: a document or account number kept as text. Cut short, it reads as another.
    static bool ReadsAsFigure(std::string_view text);
    // The figure when it is at most room pixels wide in the DC's font; else the fill mark, as
    // many '#' as fit in room (none when not even one does).
    static CStringA FigureOrFillMark(const pl::TDC& dc, const CStringA& figure, int room);

    // Set directly by the header, tab and printout callers.
    int lineHeight = 0;
    int verticalAlign = InAlto;
    bool greyText = false;
    bool redText = false;
    bool yellowText = false;
    bool mark = false;
    int highlightSide = -1;  // 0 the left edge, 1 the top edge, else none
    bool borderTop = false, borderLeft = false, borderBottom = false, borderRight = false;

protected:
    // The value as shown: formatted by the field definition when there is one. negative is
    // set for a number or an amount shown with a leading '-'.
    CStringA DisplayText(int language, bool& negative) const;
    // Numbers, amounts, dates and times, and text fields whose shown value reads as a figure:
    // such a value is never cut, it stands whole or as a fill mark.
    bool ShowsFigure() const;
    // What NextLine lets a line take of the rectangle's width.
    virtual int LineRoom() const { return m_rect.Width() - 2; }
    bool Wraps() const { return m_multiLine && m_lines > 1; }

    CStringA m_text;
    int m_align = Sinistra;
    int m_lines = 0;
    bool m_multiLine = false;
    const CStringA* m_format = nullptr;
    const TipoDefCampo* m_fieldDef = nullptr;
    bool m_pageBreak = false;
    int m_style = 0;
    bool m_drawBackground = false;
    pl::TRect m_rect;
};
