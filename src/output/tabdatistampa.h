// The printout of a table as its grid view shows it: the visible columns of the view's current
// view, in their order, with that view's page setup, over a range of rows, at a scale percent
// (negative -p: reduce to the page width, at most p percent). Pages are cut by one rule, and
// pagination restarts whenever an earlier page is asked for, so pages come out the same in any
// order of requests, as the preview asks for them.
#pragma once
#include "base/cstringa.h"
#include "output/pagegeometry.h"
#include "platform/printer.h"
#include "tables/colonnalist.h"
#include "tables/defstrutabstampa.h"
#include "tables/stileriga.h"
#include "tables/tipocolonna.h"
#include "view/cellastampa.h"

#include <memory>
#include <vector>

class KDTView;
class RigaList;
class StileBase;
class TipoRiga;

class TabDatiStampa : public pl::TPrintout, public TabDatiStampaBase {
public:
    TabDatiStampa(const CStringA& title, KDTView& view, const DefStruTabStampa& setup);
    ~TabDatiStampa() override;

    void SetPageRange(int from, int to) {
        m_pageFrom = from;
        m_pageTo = to;
    }
    void SetScalePercent(int percent) { m_scale = percent; }
    void SetRowRange(int first, int last) {
        m_firstRow = first;
        m_lastRow = last;
    }
    int GetScalePercent() const { return m_scale; }
    int GetFirstRow() const { return m_firstRow; }
    int GetLastRow() const { return m_lastRow; }
    const pl::TRect& GetPrintRect() const { return m_printRect; }
    const pl::TRect& GetRowsRect() const { return m_rowsRect; }
    int GetRowNumberWidth() const { return m_rowNumberWidth; }
    int GetHeaderLineHeight() const { return m_headerLineHeight; }
    int GetTallestColumnStyle() const { return m_tallestStyle; }
    const PageGeometry& GetGeometry() const { return m_geometry; }

    // --- the printer's questions ---------------------------------------------------------------
    void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    void BeginPrinting() override;
    bool HasPage(int page) override;
    void PrintPage(int page, pl::TRect& band, unsigned flags) override;
    // Walks pages without drawing up to the target; true when it got there.
    bool SkipToPage(int target);

    // --- what the printed cells ask ------------------------------------------------------------
    const StileBase& GetDrawing() const override { return *m_drawing; }
    StileRiga* GetStyle(int code) override;
    int GetLanguage() const override;
    int GetWordSpace() const override { return m_wordSpace; }

    // The columns printed, from the first; those after them are left out, and the page says so.
    int GetPrintedColumnCount() const { return m_shownColumns; }

private:
    // Places the rows of one page after the current row by the page rule; each row placed
    // goes to place(row index, row, y, height) when given. False when no row was left.
    template <class Place> bool WalkPage(Place&& place);
    int RowHeight(const TipoRiga& row);
    int PageHeaderHeight() const;
    void FitToWidth();
    void PrintPageHeader(int page);
    void PrintColumnHeaders(int y);
    // Sets which columns print: those that start inside the rows' rectangle and have room for
    // a mark before the paper's printable edge.
    void PlaceColumns(pl::TDC& dc);
    // A column's width on paper: the cells end at the paper's printable edge at the latest.
    int RoomFrom(int x, const TipoColonna& col) const;
    bool PrintRows();
    // A left and a right page text: on one line where both fit a word space apart, else the
    // right one on the line below; each cut with the mark where wider than the page. The
    // lines taken.
    int WriteLeftRight(int y, const CStringA& left, const CStringA& right);
    int LeftRightLines(const pl::TDC& dc, const CStringA& left, const CStringA& right) const;
    // The lines the page texts the setup includes take below their first.
    int CountTextLinesBelow(const pl::TDC& dc) const;
    const RigaList& Rows() const;

    ColonnaList m_columns;
    std::vector<TipoColonna> m_printed;  // m_columns scaled, in order, for the cells to point at
    int m_tallestStyle = 0;
    DefStruTabStampa m_setup;
    int m_currentRow = -1;
    int m_lastPage = 0;
    int m_defaultLineHeight = 0;
    int m_headerLineHeight = 0;
    int m_rowNumberWidth = 0;
    int m_wordSpace = 0;
    int m_shownColumns = 0;
    int m_textLinesBelow = 0;
    CStringA m_leftOut;  // the line naming the columns left out; empty when all print
    StiliList m_styles;
    std::unique_ptr<StileBase> m_drawing;
    pl::TRect m_printRect;
    pl::TRect m_rowsRect;
    PageGeometry m_geometry;
    KDTView* m_view;
    int m_firstRow = 0, m_lastRow = 0;
    int m_pageFrom = 0, m_pageTo = 0;
    int m_scale = 100;
};
