/*
 * Prints the rows of a table view, with its visible columns, onto pages. BeginPrinting must run
 * first: it settles the scale, pixel widths, columns shown and header height on which the rest
 * relies. Page breaks are not stored: WalkPage finds them from the row heights, and HasPage,
 * SkipToPage and PrintPage drive that one walk, so skipping and drawing agree. The walk's state is
 * m_currentRow, the last row placed, and m_lastPage, the last page walked; the two must change
 * together. PrintPage draws the header and then the rows below the height reserved for it.
 */
#include "output/tabdatistampa.h"

#include "base/datetime.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "tables/kdtabdati.h"
#include "tables/pixelspertenthmm.h"
#include "tables/rigalist.h"
#include "tables/stilebase.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr int kColumnsLeftOut = 9780;    // "@1 columns left out, beyond the paper's edge:"
constexpr int kOneColumnLeftOut = 9781;  // "1 column left out, beyond the paper's edge:"

int Trunc(long double v) { return static_cast<int>(v); }

}  // namespace

TabDatiStampa::TabDatiStampa(const CStringA& title, KDTView& view, const DefStruTabStampa& setup)
    : pl::TPrintout(title.View()), m_setup(setup), m_view(&view) {
    if (const KDTabDati* table = view.GetTabDati()) table->GetViews().GetView(m_columns, view.GetCurrentViewId());
    m_columns.RemoveHiddenColumns();
}

TabDatiStampa::~TabDatiStampa() = default;

const RigaList& TabDatiStampa::Rows() const { return m_view->GetTabDati()->GetRows(); }

int TabDatiStampa::GetLanguage() const { return m_view->GetLanguage(); }

// Styles are made on first use at the current scale, so FitToWidth has to settle the scale before
// the first call. Null comes back when the style is not yet made and there is no device context.
StileRiga* TabDatiStampa::GetStyle(int code) {
    if (StileRiga* found = m_styles.FindStyle(code)) return found;
    if (GetDC() == nullptr) return nullptr;
    const ImpostazioniBase* settings = GetSettings();
    const CStringA font = settings != nullptr ? settings->FontName : CStringA();
    return &m_styles.CreateStyle(*GetDC(), code, font, m_scale);
}

void TabDatiStampa::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
    minPage = 1;
    maxPage = INT_MAX;
    selFromPage = m_pageFrom;
    selToPage = m_pageTo;
}

int TabDatiStampa::PageHeaderHeight() const {
    // The line naming the columns left out, and those of right page texts that go below their
    // left ones, come on top of those the setup asks for.
    const int lines = m_setup.PageHeaderLines() + m_textLinesBelow + (m_leftOut.HasText() ? 1 : 0);
    // With 3 lines from the setup, one right text moved below and a line of columns left out, 5
    // lines are reserved. m_leftOut and m_textLinesBelow must be set before.
    return lines * m_headerLineHeight;
}

int TabDatiStampa::LeftRightLines(const pl::TDC& dc, const CStringA& left,
                                  const CStringA& right) const {
    // On a width of 4000, texts of 2500 and 1600 with a space of 20 need 4120 and take two lines.
    // WriteLeftRight asks the same question, so the lines drawn match those reserved.
    if (!left.HasText() || !right.HasText()) return 1;
    const int both =
        dc.GetTextExtent(left.View()).cx + m_wordSpace + dc.GetTextExtent(right.View()).cx;
    return both <= m_printRect.Width() ? 1 : 2;
}

int TabDatiStampa::CountTextLinesBelow(const pl::TDC& dc) const {
    const DefStruTabStampa& s = m_setup;
    int below = 0;
    if (s.includeFileHeader) below += LeftRightLines(dc, s.text3, s.text4) - 1;
    if (s.includeTableHeader) below += LeftRightLines(dc, s.header1, s.header2) - 1;
    if (s.includeAutotext) below += LeftRightLines(dc, s.text5, s.text6) - 1;
    return below;
}

// A negative scale -p prints at p percent, or smaller when the columns would not fit the
// printable width; from then on the scale is positive.
void TabDatiStampa::FitToWidth() {
    if (m_scale >= 0) return;
    int p = -m_scale;
    const int available = Trunc(m_printRect.Width() * 10 / m_geometry.pixelsPerMmX);
    int needed = m_columns.GetTotalWidth() + 10;
    if (m_setup.includeRowNumbers) {
        needed = m_columns.GetTotalWidth() + 80;
        if (Rows().RowCount() > 900) needed += 130;
    }
    // Both sides are tenths of a millimetre. At 100 percent, 2500 needed on 1900 available gives
    // 1900 * 100 / 2500 - 1 = 75, and 2500 at 75 percent is 1875; the 1 taken off leaves slack for
    // rounding.
    if (available > 0 && needed > 0 && needed * p / 100 > available)
        p = Trunc(static_cast<long double>(available) * 100 / needed - 1);
    m_scale = p;
}

void TabDatiStampa::BeginPrinting() {
    m_drawing.reset();
    m_styles.Clear();
    pl::TDC& dc = *GetDC();
    m_geometry.Read(dc);

    pl::TRect r(0, 0, m_geometry.paperWidthPx, m_geometry.paperHeightPx);
    r.left += m_geometry.TenthMmToPixelsX(m_setup.marginLeft, 100);
    r.top += m_geometry.TenthMmToPixelsY(m_setup.marginTop, 100);
    r.right -= m_geometry.TenthMmToPixelsX(m_setup.marginRight, 100);
    r.bottom -= m_geometry.TenthMmToPixelsY(m_setup.marginBottom, 100);
    m_printRect = m_geometry.ClipToPrintable(m_geometry.ToPrintableOrigin(r));

    // The scale must be final before the drawing tools and styles are made with it. This also has
    // to precede ScaleWidths, as it compares widths in tenths of a millimetre.
    FitToWidth();
    m_drawing = std::make_unique<StileBase>(dc, true, m_scale);
    StileRiga* normal = GetStyle(0);
    // The extents measured further down, of spaces, row numbers and header texts, hold just for
    // this font, which PrintPageHeader selects again.
    dc.SelectObject(normal->GetFont());

    m_currentRow = -1;
    m_lastPage = 0;
    const int lastIndex = Rows().RowCount() - 1;
    // Rows asked for past the end shrink to the last one: with 40 rows, indexes 50 to 100 become
    // 39 alone. An empty table gives -1 for both, and HasPage answers false.
    if (m_firstRow > lastIndex) m_firstRow = lastIndex;
    if (m_lastRow > lastIndex) m_lastRow = lastIndex;
    if (m_firstRow > m_lastRow) m_firstRow = m_lastRow;
    m_currentRow = m_firstRow - 1;

    m_defaultLineHeight = m_headerLineHeight = normal->GetLineHeight();
    m_columns.ScaleWidths(PixelsPerTenthMmX(dc, m_scale));
    m_printed.clear();
    for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
        TipoColonna col;
        if (m_columns.GetColumnAt(i, col)) m_printed.push_back(col);
    }
    m_rowsRect = m_printRect;
    // Measured with at least as many digits as the last row's number: 950 rows as "1050 ".
    m_rowNumberWidth = dc.GetTextExtent(std::to_string(Rows().RowCount() + 100) + " ").cx;
    m_wordSpace = dc.GetTextExtent(" ").cx;
    // The order counts: PlaceColumns needs the two widths above and decides m_leftOut, and
    // PageHeaderHeight needs that and the text lines before the rows' top can move down.
    PlaceColumns(dc);
    m_textLinesBelow = CountTextLinesBelow(dc);
    m_rowsRect.top += PageHeaderHeight();
    dc.RestoreFont();

    m_tallestStyle = 0;
    int tallest = 0;
    for (const TipoColonna& col : m_printed) {
        StileRiga* style = GetStyle(col.GetStyle());
        if (style != nullptr && style->GetLineHeight() > tallest) {
            tallest = style->GetLineHeight();
            m_tallestStyle = col.GetStyle();
        }
    }
}

void TabDatiStampa::PlaceColumns(pl::TDC& dc) {
    // The least a cell can show is a mark inside its parting margins.
    const int least = dc.GetTextExtent("#").cx + 2 * ((m_wordSpace + 1) / 2);
    int x = m_rowsRect.left + (m_setup.includeRowNumbers ? m_rowNumberWidth : 0);
    m_shownColumns = 0;
    for (const TipoColonna& col : m_printed) {
        // With a least width of 40, a column 200 wide with 60 left is shown cut to 60; with 30
        // left it is dropped. The first one dropped ends the search, so narrower columns after it
        // are left out as well.
        if (x >= m_rowsRect.right || RoomFrom(x, col) < std::min(least, col.GetWidth())) break;
        ++m_shownColumns;
        x += col.GetWidth();
    }
    m_leftOut = CStringA();
    if (m_shownColumns == static_cast<int>(m_printed.size())) return;
    // The count comes first: where the names are cut at the paper's width, the line still says
    // how many columns it leaves out.
    const int count = static_cast<int>(m_printed.size()) - m_shownColumns;
    m_leftOut = LoadResString(count == 1 ? kOneColumnLeftOut : kColumnsLeftOut);
    CStringA number;
    number.SetInt(count, true);
    m_leftOut.Replace("@1", number);
    for (std::size_t i = static_cast<std::size_t>(m_shownColumns); i < m_printed.size(); ++i) {
        m_leftOut += i == static_cast<std::size_t>(m_shownColumns) ? " " : ", ";
        const TipoColonna& col = m_printed[i];
        m_leftOut += col.GetHeader().HasText() ? col.GetHeader() : col.GetName();
    }
}

int TabDatiStampa::RoomFrom(int x, const TipoColonna& col) const {
    // The room reaches to the printable area's edge, beyond the right margin if need be, so a
    // column crossing the margin is not cut there.
    const int edge = m_geometry.printableWidthPx;
    return std::max(0, std::min(col.GetWidth(), edge - x));
}

int TabDatiStampa::RowHeight(const TipoRiga& row) {
    const StileRiga* columns = GetStyle(m_tallestStyle);
    const StileRiga* own = GetStyle(row.GetStyle());
    // A column height of 40, a row style of 50 and 3 lines give 150. WalkPage calls this when
    // skipping and when drawing, so breaks fall alike.
    int h = columns != nullptr ? columns->GetLineHeight() : m_defaultLineHeight;
    if (own != nullptr && own->GetLineHeight() > h) h = own->GetLineHeight();
    return row.GetLines() >= 2 ? h * row.GetLines() : h;
}

// The page rule: rows follow from the top of the rows rectangle until one carries a page
// break or would reach past the bottom, unless it is the page's first row. A first row taller
// than the page is placed all the same (clipped when drawn), so every page makes progress.
template <class Place>
bool TabDatiStampa::WalkPage(Place&& place) {
    // Resumes after m_currentRow and leaves it at the last row placed, so successive calls give
    // successive pages.
    const RigaList& rows = Rows();
    int y = m_rowsRect.top;
    bool first = true;
    for (int i = m_currentRow + 1; i <= m_lastRow; ++i) {
        const TipoRiga* row = rows.RowAt(i);
        if (row == nullptr) break;
        const int h = RowHeight(*row);
        // A page break on the first row is passed over, as that row already starts a page. With
        // the bottom at 6000, a row 50 high at y 5960 would end at 6010 and waits for the next
        // page.
        if (!first && (row->HasPageBreak() || y + h > m_rowsRect.bottom)) break;
        place(i, *row, y, h);
        y += h;
        m_currentRow = i;
        first = false;
    }
    return !first;
}

// Asking can move the walk on. With 100 rows at 40 a page, page 3 skips two pages to row index 79
// and exists, since 79 is below 99; for page 4 the rows run out.
bool TabDatiStampa::HasPage(int page) {
    if (Rows().RowCount() == 0) return false;
    if (page <= m_lastPage) return true;
    // A page further on exists when the pages before it leave rows over; a walk that runs
    // out leaves the next request to start again from the first row.
    if (page > m_lastPage + 1 && !SkipToPage(page - 1)) {
        m_currentRow = m_firstRow - 1;
        m_lastPage = 0;
        return false;
    }
    return m_currentRow < m_lastRow;
}

bool TabDatiStampa::SkipToPage(int target) {
    auto nothing = [](int, const TipoRiga&, int, int) {};
    while (m_lastPage < target) {
        WalkPage(nothing);
        if (m_currentRow >= m_lastRow) break;  // the rows ran out: no row ended the page
        ++m_lastPage;
    }
    return m_lastPage == target;
}

void TabDatiStampa::PrintPage(int page, pl::TRect&, unsigned) {
    // The walk goes forward, so a page already walked, even the last one, means starting over:
    // page 2 after page 5 skips page 1 again.
    if (m_lastPage >= page) {
        m_currentRow = m_firstRow - 1;
        m_lastPage = 0;
    }
    if (page > m_lastPage + 1 && !SkipToPage(page - 1)) return;
    m_lastPage = page;
    PrintPageHeader(page);
    PrintRows();
}

int TabDatiStampa::WriteLeftRight(int y, const CStringA& left, const CStringA& right) {
    pl::TDC& dc = *GetDC();
    const int room = m_printRect.Width();
    // Each keeps its start, which names it, and is marked where the page cuts it.
    auto fitted = [&](const CStringA& text) {
        return CellaBase::FitLine(dc, text.View(), room, CellaBase::Sinistra, false);
    };
    const int lines = LeftRightLines(dc, left, right);
    if (left.HasText()) dc.TextOut(m_printRect.left, y, fitted(left).View());
    if (right.HasText()) {
        const CStringA shown = fitted(right);
        // The right text is measured after cutting, so it ends at the right edge with its mark; of
        // two lines it takes the lower.
        dc.TextOut(m_printRect.right - dc.GetTextExtent(shown.View()).cx,
                   y + (lines - 1) * m_headerLineHeight, shown.View());
    }
    return lines;
}

void TabDatiStampa::PrintPageHeader(int page) {
    pl::TDC& dc = *GetDC();
    dc.SelectObject(GetStyle(0)->GetFont());
    dc.SetTextColor(pl::TColor::Black);
    dc.SetBkMode(pl::TRANSPARENT);
    const DefStruTabStampa& s = m_setup;
    const int h = m_headerLineHeight;
    int y = m_printRect.top;
    // Date, time and page number share one line. From here on y must move down by just what
    // PageHeaderHeight reserved, or the header runs into the rows.
    if (s.includePrintDate || s.includePrintTime || s.includePageNumbers) {
        int x = m_printRect.left;
        if (s.includePrintDate) {
            CStringA date = Today();
            date.FormatDateLong();
            date += " ";
            dc.TextOut(x, y, date.View());
            x += dc.GetTextExtent(date.View()).cx;
        }
        if (s.includePrintTime) {
            CStringA time = CurrentTimeText();
            time.FormatTime();
            dc.TextOut(x, y, time.View());
        }
        if (s.includePageNumbers) {
            const std::string number = "- " + std::to_string(page) + " -";
            dc.TextOut(m_printRect.right - dc.GetTextExtent(number).cx, y, number);
        }
        y += h;
    }
    if (s.includeFileHeader) { y += h * WriteLeftRight(y, s.text3, s.text4); }
    if (s.includeTableHeader) { y += h * WriteLeftRight(y, s.header1, s.header2); }
    if (s.includeAutotext) { y += h * WriteLeftRight(y, s.text5, s.text6); }
    if (m_leftOut.HasText()) {
        WriteLeftRight(y, m_leftOut, CStringA());
        y += h;
    }
    if (s.includeColumnHeaders) PrintColumnHeaders(y);
    dc.RestoreFont();
}

void TabDatiStampa::PrintColumnHeaders(int y) {
    pl::TDC& dc = *GetDC();
    // The same start and steps as in PrintRows keep the headings over their columns.
    int x = m_rowsRect.left + (m_setup.includeRowNumbers ? m_rowNumberWidth : 0);
    for (int i = 0; i < m_shownColumns; ++i) {
        const TipoColonna& col = m_printed[static_cast<std::size_t>(i)];
        CStringA text = col.GetHeader();
        if (col.GetHeader2().HasText()) {
            if (text.HasText()) text += "\n";
            text += col.GetHeader2();
        }
        CellaNormStampa cell(this);
        cell.heading = true;
        cell.SetStyle(MakeStyleNumber(80, true, false));
        cell.SetMultiLine(true);
        cell.SetLines(3);
        cell.SetRect(pl::TPoint(x, y), pl::TSize(RoomFrom(x, col), 3 * m_headerLineHeight));
        cell.SetText(text);
        cell.SetAlignment(col.GetAlignment());
        cell.SetDrawBackground(m_setup.includeGrid != 0);
        cell.Draw(dc);
        x += col.GetWidth();
    }
}

bool TabDatiStampa::PrintRows() {
    pl::TDC& dc = *GetDC();
    const ImpostazioniBase* settings = GetSettings();
    const bool blackAndWhite = settings != nullptr && settings->PrintAllBW;
    const bool grid = m_setup.includeGrid != 0;
    auto draw = [&](int index, const TipoRiga& row, int y, int h) {
        // A row taller than the page prints alone, cut at the bottom.
        const bool clip = y + h > m_rowsRect.bottom;
        // Set and lifted for this row alone, so that nothing drawn later is cut.
        if (clip) dc.SelectClipRect(&m_rowsRect);
        int x = m_rowsRect.left;
        auto prepare = [&](CellaNormStampa& cell, int width) {
            cell.blackAndWhite = blackAndWhite;
            cell.SetDrawBackground(grid);
            cell.SetLines(row.GetLines());
            cell.SetRect(pl::TPoint(x, y), pl::TSize(width, h));
        };
        if (m_setup.includeRowNumbers) {
            CellaNormStampa cell(this);
            prepare(cell, m_rowNumberWidth);
            cell.SetStyle(0);
            // The number is the row's place in the table and not on the page: index 20 prints 21
            // even as the first row printed.
            cell.SetText(CStringA(std::to_string(index + 1).c_str()));
            cell.SetAlignment(CellaBase::Sinistra);
            cell.Draw(dc);
            x += m_rowNumberWidth;
        }
        for (int i = 0; i < m_shownColumns; ++i) {
            const TipoColonna& col = m_printed[static_cast<std::size_t>(i)];
            CStringA value;
            row.GetFieldText(col.GetFieldNumber(), value);
            // With a grid an empty cell is still drawn, for its background; without one it is
            // skipped, but x moves on all the same.
            if (grid || value.HasText()) {
                CellaNormStampa cell(this);
                prepare(cell, RoomFrom(x, col));
                cell.SetMultiLine(col.IsMultiLine());
                cell.SetText(value);
                cell.SetAlignment(col.GetAlignment());
                cell.SetFormat(&col.GetFormat());
                cell.SetFieldDef(&col.GetFieldDef());
                // A column's own style wins; style 0 leaves the choice to the row.
                cell.SetStyle(col.GetStyle() != 0 ? col.GetStyle() : row.GetStyle());
                cell.Draw(dc);
            }
            x += col.GetWidth();
        }
        if (clip) dc.SelectClipRect(nullptr);
    };
    WalkPage(draw);
    return m_currentRow < m_lastRow;
}
