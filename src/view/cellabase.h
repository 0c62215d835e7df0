// Cell painters: every rectangle of text the grid draws, and every printed data cell, is
// drawn by a short-lived painter built on the stack, given its text, rectangle, alignment,
// style and flags, and told to Draw (or to CountLines, to measure a row's height). What the
// flags mean for a row or column is the caller's business; the painter only draws them.
#pragma once
#include "base/cstringa.h"
#include "platform/gdi.h"

#include <string>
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

    // Cuts the next line off the remaining text, in the DC's font, at a line feed always, and
    // otherwise by the cell's rule: a text breaks after a blank or a punctuation mark where
    // one is near the width, mid-word when a word is wider than the cell; a heading breaks
    // between words, and a word of it wider than its line goes on over the next line when one
    // follows, unless the word reads as a figure or a date, which never breaks.
    // False when nothing is left or, for a text, not one character fits.
    bool NextLine(CStringA& line, const pl::TDC& dc);

    // Digits with at most the blanks and punctuation that numbers, dates, times and codes are
    // written with: an amount or a date the program writes as text. Cut short, it reads as
    // another.
    static bool ReadsAsFigure(std::string_view text);
    // The figure when it is at most room pixels wide in the DC's font; else the fill mark, as
    // many '#' as fit in room (none when not even one does).
    static CStringA FigureOrFillMark(const pl::TDC& dc, const CStringA& figure, int room);

    // Windows-1252's horizontal ellipsis: the mark where a cut text lost characters.
    static constexpr char kCutMark = '\x85';
    enum class Resto : int { Nessuno, Continua };
    // The one rule for a line of any cell or report item in room pixels. A line that fits
    // stands whole. A figure that does not is a fill mark. Any other text keeps the part that
    // names it: it loses characters at its end, or at its start when it is right-aligned, and
    // shows the cut mark where it lost some; blanks next to the mark go with it. With
    // Resto::Continua the text goes on past the line (its lines ran out), so the line's end is
    // marked in any case. Not even a mark in the room: nothing.
    static CStringA FitLine(const pl::TDC& dc, std::string_view line, int room, int alignment,
                            bool figure, Resto rest = Resto::Nessuno);

    // Set directly by the header, tab and printout callers.
    int lineHeight = 0;
    int verticalAlign = InAlto;
    bool greyText = false;
    bool redText = false;
    bool yellowText = false;
    bool mark = false;
    int highlightSide = -1;  // 0 the left edge, 1 the top edge, else none
    // A column header: its lines break between words; a word wider than its line goes on over
    // the next one, and on the last line it is cut at its end, where it shows the cut mark.
    bool heading = false;
    bool borderTop = false, borderLeft = false, borderBottom = false, borderRight = false;

protected:
    // The value as shown: formatted by the field definition when there is one. negative is
    // set for a number or an amount shown with a leading '-'.
    CStringA DisplayText(int language, bool& negative) const;
    // Numbers, amounts, dates and times: always on one line, never cut, whole or a fill mark.
    // A typed text is cut with a mark whatever its characters: that it reads as a figure
    // says nothing of what it names.
    bool IsFigureValue() const;
    // What NextLine lets a line take of the rectangle's width.
    virtual int LineRoom() const { return m_rect.Width() - 2; }
    bool Wraps() const { return m_multiLine && m_lines > 1; }
    // The lines the cell shows of its (displayed) text, each fitted to room by FitLine:
    // write(i, line) for the i-th line from the top. A figure value, or a cell that does not
    // wrap, shows one line; a wrapping cell shows its lines from NextLine, but for the last,
    // which keeps what fits of the rest and is marked when text is left over. It uses up the
    // text.
    template <class Write>
    void WriteLines(const pl::TDC& dc, int room, Write&& write);
    // Blanks, line feeds and returns only: nothing a reader would miss.
    static bool IsBlank(std::string_view text);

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
    bool m_lineFollows = false;  // NextLine's line is not the cell's last

private:
    bool NextWords(CStringA& line, const pl::TDC& dc, int available);
};

template <class Write>
void CellaBase::WriteLines(const pl::TDC& dc, int room, Write&& write) {
    const bool figure = IsFigureValue();
    // A heading is read from its start: a word too wide for it loses its end.
    const int cutSide = heading ? Sinistra : m_align;
    m_lineFollows = false;
    if (!Wraps() || figure) {
        // Most values fit: they are written as they are, without a copy.
        if (dc.GetTextExtent(m_text.View()).cx <= room)
            write(0, m_text);
        else
            write(0, FitLine(dc, m_text.View(), room, cutSide, figure));
        m_text = CStringA();
        return;
    }
    CStringA line;
    for (int i = 0; i < m_lines; ++i) {
        m_lineFollows = i + 1 < m_lines;
        if (m_lineFollows || heading) {
            if (!NextLine(line, dc)) break;
        } else {
            // The last line keeps what fits of the rest, up to a line feed.
            if (!m_text.HasText()) break;
            const std::string_view text = m_text.View();
            const std::size_t feed = text.find('\n');
            line = CStringA(std::string(text.substr(0, feed)));
            m_text = feed == std::string_view::npos ? CStringA()
                                                    : CStringA(std::string(text.substr(feed + 1)));
        }
        const Resto rest =
            i + 1 == m_lines && !IsBlank(m_text.View()) ? Resto::Continua : Resto::Nessuno;
        write(i, FitLine(dc, line.View(), room, cutSide, figure, rest));
    }
    m_text = CStringA();
}
