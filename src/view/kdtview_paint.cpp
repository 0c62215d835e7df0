// Painting of the grid view: only the regions an update touches, each clipped to itself, and
// within them only the rows and columns that reach into the update.
#include "view/kdtview.h"

#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/stilebase.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/cellaschermo.h"
#include "view/finestradati.h"
#include "view/ruolipittura.h"

#include <algorithm>
#include <string>

// Each clip lasts until the end of its block, so one region cannot draw into the next. Within the
// grid the cursor comes last, because the cells painted before it would cover it.
void KDTView::Paint(pl::TDC& dc, bool, pl::TRect& update) {
    if (m_gridArea.Touches(update)) {
        pl::ScopedClip clip(dc, m_gridArea);
        PaintCorner(dc);
        PaintColumnTitles(dc, update);
        PaintRowHeaders(dc, update);
        PaintCells(dc, update);
        PaintCursor(dc);
    }
    // Both strips are tested before either is painted, so the tooltip is recreated at most once in
    // a painting and ahead of the AddTool calls that fill it.
    const bool tables = m_tableTabs.Touches(update), views = m_viewTabs.Touches(update);
    // The tools are registered again as the tabs are painted.
    if (tables || views) m_window->RecreateToolTip();
    if (tables) {
        pl::ScopedClip clip(dc, m_tableTabs);
        PaintTableTabs(dc);
    }
    if (views) {
        pl::ScopedClip clip(dc, m_viewTabs);
        PaintViewTabs(dc);
    }
    if (const pl::TRect r = GetFirstRowButtonRect(); r.Touches(update)) {
        pl::ScopedClip clip(dc, r);
        PaintFirstRowButton(dc);
    }
    if (const pl::TRect r = GetLastRowButtonRect(); r.Touches(update)) {
        pl::ScopedClip clip(dc, r);
        PaintLastRowButton(dc);
    }
}

void KDTView::PaintCorner(pl::TDC& dc) {
    CellaTitolo painter(this);
    painter.borderTop = painter.borderBottom = painter.borderRight = true;
    painter.highlightSide = 0;
    painter.mark = true;
    const pl::TRect r = GetCornerRect();
    painter.SetBounds(r.left, r.top, r.right, r.bottom);
    painter.Draw(dc);
}

void KDTView::PaintColumnTitles(pl::TDC& dc, const pl::TRect& update) {
    // x walks over the columns from the first one scrolled into view and the loop ends once it
    // passes the right limit. With widths of 100 from x = 40 and an update starting at 250, the
    // columns at 40 and 140 merely advance x, and the one at 240 is the first painted.
    const int right = std::min(GetCellArea().right, update.right);
    int x = m_gridArea.left + m_rowHeaderWidth;
    const int y = m_gridArea.top;
    // The update lies wholly below the titles.
    if (y + m_titleHeight < update.top) return;
    const int last = GetColumnCount() - 1;
    for (int c = m_firstColumn; c <= last && right >= x; ++c) {
        const int w = GetColumnWidth(c);
        if (x + w >= update.left) {
            TipoColonna col;
            m_columns.GetColumnAt(c, col);
            CellaTitolo painter(this);
            painter.verticalAlign = CellaBase::AlCentro;
            painter.borderTop = painter.borderBottom = true;
            // The last column closes the row of titles; the others are drawn without a right
            // border.
            painter.borderRight = c == last;
            painter.highlightSide = 0;
            CStringA text = col.GetHeader();
            // The two header parts become one text: "Net" and "weight" give "Net weight". The
            // space is added only if the first part has text, so a lone second part does not start
            // with a blank.
            if (col.GetHeader2().HasText()) {
                if (text.HasText()) text += ' ';
                text += col.GetHeader2();
            }
            painter.SetText(text);
            painter.greyText = col.IsProtected();
            painter.SetRect(pl::TPoint(x, y), pl::TSize(w, m_titleHeight));
            painter.Draw(dc);
        }
        // Outside the test, because skipped columns take up room too.
        x += w;
    }
}

void KDTView::PaintRowHeaders(pl::TDC& dc, const pl::TRect& update) {
    const pl::TRect rows = GetRowsArea();
    const int bottom = std::min(rows.bottom, update.bottom);
    // The update lies wholly to the right of the headers.
    if (rows.left + m_rowHeaderWidth < update.left) return;
    const bool report = m_table->GetReportBaseId() > 0;
    int y = rows.top;
    for (int r = m_firstRow; r < GetRowCount() && bottom >= y; ++r) {
        const TipoRiga* row = RowAt(r);
        // Without a row there is no height, and so no place for the rows after it.
        if (row == nullptr) break;
        // Heights differ from row to row, so y can only be found by adding them up from the first
        // visible row.
        const int h = GetRowHeight(*row);
        if (y + h >= update.top) {
            CellaTitolo painter(this);
            painter.verticalAlign = CellaBase::InAlto;
            painter.borderBottom = painter.borderRight = true;
            painter.highlightSide = 1;
            // Rows count from 0 inside and from 1 on the screen.
            painter.SetText(CStringA(std::to_string(r + 1)));
            painter.greyText = row->GetProtection() != 0;
            painter.yellowText = row->GetStatus() == 1;
            painter.redText = row->GetStatus() == 2;
            // The mark shows rows that lead back to an original row, where 0 is a valid number,
            // and appears only in tables with a report base.
            painter.mark = report && row->GetOriginalRow() >= 0;
            painter.SetRect(pl::TPoint(rows.left, y), pl::TSize(m_rowHeaderWidth, h));
            painter.Draw(dc);
        }
        y += h;
    }
}

void KDTView::PaintCells(pl::TDC& dc, const pl::TRect& update) {
    const pl::TRect area = GetCellArea();
    const int right = std::min(area.right, update.right);
    const int bottom = std::min(area.bottom, update.bottom);
    // The painters draw grid lines only: the background is laid here.
    if (const pl::TRect blank = area & update; !blank.IsEmpty())
        dc.FillRect(blank, pl::TBrush(pl::GetSysColor(pl::COLOR_WINDOW)));
    // The columns that reach into the update, copied once for every row.
    std::vector<TipoColonna> columns;
    // Runs parallel to columns: lefts[i] is the left edge of columns[i], so both must grow in the
    // same branch.
    std::vector<int> lefts;
    for (int c = m_firstColumn, x = area.left; c < GetColumnCount() && right >= x; ++c) {
        const int w = GetColumnWidth(c);
        if (x + w >= update.left) {
            columns.emplace_back();
            m_columns.GetColumnAt(c, columns.back());
            lefts.push_back(x);
        }
        x += w;
    }
    int y = area.top;
    for (int r = m_firstRow; r < GetRowCount() && bottom >= y; ++r) {
        const TipoRiga* row = RowAt(r);
        if (row == nullptr) break;
        const int h = GetRowHeight(*row);
        if (y + h >= update.top) {
            for (std::size_t i = 0; i < columns.size(); ++i) {
                // Has to stay a reference into the vector: the painter is given the addresses of
                // this column's format and field definition, which must still be there when it
                // draws. The vector no longer grows at this point.
                const TipoColonna& col = columns[i];
                // A fresh painter for each cell, so no setting carries over from the cell before.
                CellaNormale painter(this);
                painter.SetLines(row->GetStoredLines());
                CStringA value;
                row->GetFieldText(col.GetFieldNumber(), value);
                painter.SetText(value);
                painter.SetMultiLine(col.IsMultiLine());
                painter.SetPageBreak(row->HasPageBreak());
                // The cell's width comes from the column while the left edges were spaced by
                // GetColumnWidth; the two must agree or gaps and overlaps appear.
                painter.SetRect(pl::TPoint(lefts[i], y), pl::TSize(col.GetWidth(), h));
                painter.SetAlignment(col.GetAlignment());
                painter.SetFormat(&col.GetFormat());
                painter.SetFieldDef(&col.GetFieldDef());
                // A column's own style wins over the row's; 0 means that the column has none.
                painter.SetStyle(col.GetStyle() != 0 ? col.GetStyle() : row->GetStyle());
                painter.Draw(dc);
            }
        }
        y += h;
    }
}

// The strip is shared out evenly, but no tab gets wider than twenty letters "A". In a strip of 800
// with "A" 8 wide the limit is 160: four tabs get 160 instead of 200, ten get 80. A count of zero
// skips the division.
int KDTView::TabWidth(pl::TDC& dc, const pl::TRect& strip, int count) const {
    int width = strip.Width();
    const StileBase* drawing = GetStileBase();
    const bool select = drawing != nullptr && drawing->HasResources();
    // The limit is measured in the font selected here, which is put back before returning. Without
    // drawing resources the context's current font serves.
    if (select) dc.SelectObject(drawing->GetFont(StileBase::Font9Light));
    const int limit = 20 * dc.GetTextExtent("A").cx;
    if (select) dc.RestoreFont();
    if (count != 0) width = strip.Width() / count;
    return std::min(width, limit);
}

void KDTView::PaintTableTabs(pl::TDC& dc) {
    const pl::TRect strip = m_tableTabs;
    dc.FillRect(strip, PennelloRuolo(RuoloPittura::SfondoTitoli, GetStileBase()));
    KelCartella* doc = GetDocument();
    if (doc == nullptr) return;
    // Stored for ClickTableTab, which finds the tab under the pointer with it.
    m_tableTabWidth = TabWidth(dc, strip, doc->CountVisibleUnits());
    // Tool numbers follow the painted tabs without gaps, so a tool's distance from the first
    // number is the tab's place among the visible tables. Hidden units use up neither a number nor
    // room.
    int x = strip.left, tool = kFirstTableTool;
    for (KelDataUnit* unit = doc->NextDataUnit(nullptr); unit != nullptr;
         unit = doc->NextDataUnit(unit)) {
        if (!unit->IsVisible()) continue;
        if (strip.right < x) break;
        CellaListaDataUnit painter(this);
        painter.otherTab = unit != m_table;
        painter.SetRect(pl::TPoint(x, strip.top), pl::TSize(m_tableTabWidth, strip.Height()));
        painter.SetText(unit->GetName());
        painter.Draw(dc);
        m_window->AddTool(tool++, painter.GetRect());
        x += m_tableTabWidth;
    }
}

void KDTView::PaintViewTabs(pl::TDC& dc) {
    const pl::TRect strip = m_viewTabs;
    dc.FillRect(strip, PennelloRuolo(RuoloPittura::SfondoTitoli, GetStileBase()));
    const TipoVisteList& views = m_table->GetViews();
    // With a single view there is nothing to choose and the strip stays empty. The background is
    // filled before this test, so tabs painted earlier are wiped out.
    if (views.GetViewCount() < 2) return;
    const int n = views.CountVisibleViews();
    // Stored for ClickViewTab in the same way.
    m_viewTabWidth = TabWidth(dc, strip, n);
    int x = strip.left, tool = kFirstViewTool;
    for (int i = 0; i < n; ++i) {
        const int id = views.GetNthViewId(i, true);
        // An entry without a view is passed over before x and the tool number advance, so it
        // leaves no gap.
        if (id == 0) continue;
        CStringA name;
        views.GetViewName(id, name);
        if (strip.right < x) break;
        CellaListaViste painter(this);
        painter.otherTab = id != m_viewId;
        painter.SetRect(pl::TPoint(x, strip.top), pl::TSize(m_viewTabWidth, strip.Height()));
        painter.SetText(name);
        painter.Draw(dc);
        m_window->AddTool(tool++, painter.GetRect());
        x += m_viewTabWidth;
    }
}

// Both row buttons are drawn here, with the same painter as the titles; they differ in place and
// letter. The rectangle comes from the function that EvLButtonDown also tests, so drawing and
// clicking stay together.
void KDTView::PaintTitleButton(pl::TDC& dc, const pl::TRect& r, const char* text) {
    CellaTitolo painter(this);
    painter.borderTop = painter.borderBottom = painter.borderRight = true;
    painter.highlightSide = 0;
    painter.SetBounds(r.left, r.top, r.right, r.bottom);
    painter.SetText(text);
    painter.Draw(dc);
}

void KDTView::PaintFirstRowButton(pl::TDC& dc) {
    PaintTitleButton(dc, GetFirstRowButtonRect(), "A");
}
void KDTView::PaintLastRowButton(pl::TDC& dc) { PaintTitleButton(dc, GetLastRowButtonRect(), "Z"); }

// The n-th visible table or view in tab order, as the tabs were painted.
