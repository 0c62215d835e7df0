#include "view/kdtview.h"

#include "base/impostazionibase.h"
#include "platform/displaylist.h"
#include "support/gridwindow.h"
#include "support/scriptedui.h"
#include "view/cellabase.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/kdtviewcommands.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using grid::Col;

// The settings' zoom for one test.
class ZoomSetting {
public:
    explicit ZoomSetting(int zoom) : m_saved(*GetSettings()) {
        ImpostazioniBase s = m_saved;
        s.Zoom = zoom;
        SetSettings(s);
    }
    ~ZoomSetting() { SetSettings(m_saved); }

private:
    ImpostazioniBase m_saved;
};

class GridTest : public ::testing::Test {
protected:
    KDTView* Show(int rows,
                  std::vector<Col> cols = {{"Date", 10},
                                           {"Text", 11},
                                           {"Amount", 12, TipoDefCampo::Amount}},
                  pl::TSize size = {800, 600}) {
        table = grid::AddTable(doc, 103, "Transactions", cols, 10);
        grid::FillRows(*table, rows);
        window = gw.Open(doc, size);
        return window->ShowTable(103, -1, -1, -1);
    }
    // Width in pixels of a text in the program's 9-point header font.
    int HeaderWidth(const char* text) {
        pl::HeadlessDC dc;
        dc.SelectObject(GetStileBase()->GetFont(StileBase::Font9));
        return dc.GetTextExtent(text).cx;
    }

    grid::GridWindow gw;
    KelCartella doc;
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
};

TEST_F(GridTest, ShowingATableMakesOneViewThatDividesTheWindowIntoItsRegions) {
    KDTView* view = Show(5);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window->GetCurrentView(), view);
    EXPECT_EQ(window->ShowTable(103, -1, -1, -1), view);  // the same view the second time
    EXPECT_EQ(gw.viewMgr->CountViews(), 1);
    EXPECT_EQ(window->ShowTable(999, -1, -1, -1), nullptr);
    EXPECT_TRUE(table->IsVisible());

    const int t = view->GetTabStripHeight();
    ASSERT_GT(t, 16);  // taller than the scroll bars, so it decides the bottom band
    EXPECT_EQ(view->GetTableTabArea(), pl::TRect(0, 0, 784, t));
    EXPECT_EQ(view->GetGridArea(), pl::TRect(0, t, 784, 600 - t));
    EXPECT_EQ(view->GetViewTabArea(), pl::TRect(0, 600 - t, 784 - 784 / 3, 600));
    EXPECT_EQ(view->GetFirstRowButtonRect(), pl::TRect(784, 0, 800, 16));
    EXPECT_EQ(view->GetLastRowButtonRect(), pl::TRect(784, 584, 800, 600));
    EXPECT_EQ(window->GetHScrollBar().GetWindowRect(), pl::TRect(784 - 784 / 3, 584, 784, 600));
    EXPECT_EQ(window->GetVScrollBar().GetWindowRect(), pl::TRect(784, 16, 800, 584));
    EXPECT_EQ(view->GetRowHeaderWidth(), HeaderWidth("100A"));
    const pl::TRect cells = view->GetCellArea();
    EXPECT_EQ(cells.left, view->GetRowHeaderWidth());
    EXPECT_EQ(cells.top, t + view->GetTitleRowHeight());
}

TEST_F(GridTest, ColumnWidthsFollowTheScreenAndTheZoom) {
    struct Caso {
        int zoom;
        int pixels;
    };
    for (const Caso k : {Caso{100, 96}, Caso{150, 144}}) {
        ZoomSetting zoom(k.zoom);
        KDTabDati* t = grid::AddTable(doc, 200 + k.zoom, "T", {{"A", 10, TipoDefCampo::Text, 254}},
                                      20 + k.zoom);
        FinestraDati* w = gw.Open(doc);
        KDTView* view = w->ShowTable(t->GetId(), -1, -1, -1);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetColumnWidth(0), k.pixels) << "zoom " << k.zoom;
    }
}

TEST_F(GridTest, AnEmptyTableHasAnEmptyRangeAndNoRowUnderAPoint) {
    KDTView* view = Show(0);
    EXPECT_EQ(window->GetVScrollBar().GetRangeMin(), 0);
    EXPECT_EQ(window->GetVScrollBar().GetRangeMax(), -1);
    EXPECT_EQ(view->GetFirstVisibleRow(), 0);
    EXPECT_EQ(view->GetLastVisibleRow(false), 0);
    const pl::TRect cells = view->GetCellArea();
    EXPECT_EQ(view->GetCellAtPoint(cells.left + 5, cells.top + 5).GetRow(), -1);
    view->ScrollToRow(10);
    EXPECT_EQ(view->GetFirstVisibleRow(), 0);
}

TEST_F(GridTest, AViewWithoutColumnsBoundsItsFirstColumnToZero) {
    KDTView* view = Show(3, {});
    EXPECT_EQ(window->GetHScrollBar().GetRangeMax(), -1);
    view->ScrollToColumn(4);
    EXPECT_EQ(view->GetFirstVisibleColumn(), 0);
    EXPECT_EQ(view->GetDefaultRowStyle(), 0);
}

TEST_F(GridTest, ABoundaryPointHitsTheEarlierColumnAndRow) {
    KDTView* view = Show(5);
    const pl::TRect cells = view->GetCellArea();
    const int w = view->GetColumnWidth(0);
    const int h = view->GetRowHeight(0);
    struct Caso {
        int x, y, row, column;
    };
    const Caso casi[] = {
        {cells.left, cells.top, 0, 0},
        {cells.left + w, cells.top + 1, 0, 0},  // on the right edge: still the first column
        {cells.left + w + 1, cells.top + 1, 0, 1},
        {cells.left + 1, cells.top + h, 0, 0},  // on the bottom edge: still the first row
        {cells.left + 1, cells.top + h + 1, 1, 0},
        {cells.left - 1, cells.top + 1, 0, -1},    // left of the cells
        {cells.right + 1, cells.top + 1, -1, -1},  // right of the cell area
    };
    for (const Caso& k : casi) {
        const Posizione p = view->GetCellAtPoint(k.x, k.y);
        EXPECT_EQ(p.GetRow(), k.row) << k.x << "," << k.y;
        EXPECT_EQ(p.GetColumn(), k.column) << k.x << "," << k.y;
    }
    // The areas themselves are half-open.
    EXPECT_TRUE(view->IsInCells({cells.left, cells.top}));
    EXPECT_FALSE(view->IsInCells({cells.right, cells.top}));
    EXPECT_TRUE(view->IsInColumnTitles({cells.left, cells.top - 1}));
    EXPECT_TRUE(view->IsInRowHeaders({0, cells.top}));
    EXPECT_FALSE(view->IsInRowHeaders({cells.left, cells.top}));

    pl::TRect r;
    ASSERT_TRUE(view->GetCellRect(Posizione(1, 1), r));
    EXPECT_EQ(r, pl::TRect(cells.left + w, cells.top + h, cells.left + 2 * w, cells.top + 2 * h));
    EXPECT_FALSE(view->GetCellRect(Posizione(99, 0), r));
    EXPECT_TRUE(r.IsNull());
}

TEST_F(GridTest, ManyRowsScaleTheVerticalRange) {
    KDTView* view = Show(60000, {{"A", 10}});
    EXPECT_EQ(view->GetRowScrollScale(), 10);
    EXPECT_EQ(window->GetVScrollBar().GetRangeMax(), 5999);
    view->ScrollToRow(1230);
    EXPECT_EQ(window->GetVScrollBar().GetPosition(), 123);
}

TEST_F(GridTest, ScrollingToRow900WidensTheRowHeadersAndRedrawsTheGrid) {
    KDTView* view = Show(1200, {{"A", 10}});
    view->ScrollToRow(899);
    EXPECT_EQ(view->GetRowHeaderWidth(), HeaderWidth("999A"));
    gw.host.Flush();
    view->ScrollToRow(900);
    EXPECT_EQ(view->GetRowHeaderWidth(), HeaderWidth("1000A"));
    // The whole grid was invalidated: the row headers are painted at their new width.
    const pl::PixelImage* image = gw.host.ImageOf(*window);
    ASSERT_NE(image, nullptr);
    const pl::TRect cells = view->GetCellArea();
    EXPECT_EQ(image->At(cells.left - 2, cells.top + 3), pl::GetSysColor(pl::COLOR_BTNFACE));
}

TEST_F(GridTest, RowHeightsTakeTheTallerStyleTimesTheLines) {
    KDTView* view = Show(3);
    TipoRiga* row = table->GetRows().RowAt(1);
    row->SetStyle(MakeStyleNumber(140, false, false));
    row->SetLines(3);
    const int tall = GetRowStyle(MakeStyleNumber(140, false, false))->GetLineHeight();
    EXPECT_EQ(view->GetRowHeight(1), 3 * tall);
    const int normal = view->GetRowHeight(0);
    row->SetLines(1);
    EXPECT_EQ(view->GetRowHeight(1), tall);
    row->SetStyle(MakeStyleNumber(80, false, false));  // smaller than the view's default
    EXPECT_EQ(view->GetRowHeight(1), normal);
}

TEST_F(GridTest, VisibleRangesAndPagesCountWholeAndPartRows) {
    KDTView* view = Show(100);
    const int h = view->GetRowHeight(0);
    const int whole = view->GetCellArea().Height() / h;  // rows entirely in the cell area
    EXPECT_EQ(view->GetLastVisibleRow(true), whole - 1);
    EXPECT_GE(view->GetLastVisibleRow(false), whole - 1);
    int total = 0;
    EXPECT_TRUE(view->MeasureRows(5, 2, 1000, total));
    EXPECT_EQ(total, 3 * h);
    EXPECT_FALSE(view->MeasureRows(0, 99, 10 * h, total));
    EXPECT_EQ(total, 0);
    EXPECT_TRUE(view->MeasureColumns(0, 2, 1000, total));
    EXPECT_EQ(total, view->GetColumnWidth(0) + view->GetColumnWidth(1));
}

TEST_F(GridTest, PaintingShowsHeaderBandsTextAndTabs) {
    KDTView* view = Show(5);
    const pl::PixelImage* image = gw.host.ImageOf(*window);
    ASSERT_NE(image, nullptr);
    const pl::TRect cells = view->GetCellArea();
    // The title band in the header colour, at the left end of the first title.
    EXPECT_EQ(image->At(cells.left + 3, cells.top - 4), pl::GetSysColor(pl::COLOR_BTNFACE));
    // Text-coloured pixels in the first cell, and nowhere in the empty space below the rows.
    auto hasText = [&](const pl::TRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (image->At(x, y) == pl::GetSysColor(pl::COLOR_WINDOWTEXT)) return true;
        return false;
    };
    pl::TRect first;
    ASSERT_TRUE(view->GetCellRect(Posizione(0, 0), first));
    EXPECT_TRUE(
        hasText(pl::TRect(first.left + 1, first.top + 1, first.right - 2, first.bottom - 2)));
    const int below = cells.top + 5 * view->GetRowHeight(0);
    EXPECT_FALSE(hasText(pl::TRect(cells.left + 1, below + 2, cells.left + 50, below + 30)));
    // The grid line along the cell's bottom in the button shadow colour.
    EXPECT_EQ(image->At(first.left + 5, first.bottom - 1), pl::GetSysColor(pl::COLOR_BTNSHADOW));
    // The current table's tab in the caption colour; its tool is registered.
    const pl::TRect tabs = view->GetTableTabArea();
    EXPECT_EQ(image->At(tabs.left + 1, tabs.top + 1), pl::GetSysColor(pl::COLOR_ACTIVECAPTION));
    ASSERT_EQ(window->GetTools().size(), 1u);
    EXPECT_EQ(window->GetTools()[0].id, KDTView::kFirstTableTool);
    EXPECT_EQ(window->ToolTipTextAt({tabs.left + 5, tabs.top + 5}), "Table:Transactions");
    // One view only: the view tab strip is the header background alone.
    const pl::TRect viewTabs = view->GetViewTabArea();
    EXPECT_EQ(image->At(viewTabs.left + 5, viewTabs.top + 5), pl::GetSysColor(pl::COLOR_BTNFACE));
}

TEST_F(GridTest, AFigureTooWideForItsColumnShowsAFillMarkAndATypedNumberOrDescriptionIsMarkedCut) {
    // The same total in a column of 10 mm and in one of 50 mm; a document number and a
    // description, both typed text, in 10 mm.
    KDTView* view = Show(1, {{"Narrow", 10, TipoDefCampo::Amount, 100},
                             {"Wide", 11, TipoDefCampo::Amount, 500},
                             {"Doc", 12, TipoDefCampo::Text, 100},
                             {"Description", 13, TipoDefCampo::Text, 100}});
    RigaList& rows = table->GetRows();
    rows.SetCellText(0, 10, "122939655.65");
    rows.SetCellText(0, 11, "122939655.65");
    rows.SetCellText(0, 12, "999999555555");
    rows.SetCellText(0, 13, "Rent for the office");
    CStringA total("122939655.65");
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.ApplyFormat(total, CStringA(), 0);
    pl::RecordingDC dc(pl::PrinterCaps{}, std::make_unique<pl::HeadlessDC>());
    pl::TRect update = view->GetGridArea();
    view->Paint(dc, true, update);  // the cells and the cursor, which stands on the narrow one
    // What was written into each cell, clipped to it.
    auto written = [&](int column) {
        pl::TRect cell;
        EXPECT_TRUE(view->GetCellRect(Posizione(0, column), cell));
        std::vector<std::string> texts;
        for (const pl::DisplayOp& op : dc.CurrentPage().Ops())
            if (op.kind == pl::DisplayOp::Kind::Text && op.hasRect && op.r == cell)
                texts.push_back(op.text);
        return texts;
    };
    const std::vector<std::string> narrow = written(0);
    ASSERT_FALSE(narrow.empty());
    for (const std::string& text : narrow) {
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_not_of('#'), std::string::npos) << text;
    }
    EXPECT_EQ(written(1), std::vector<std::string>{std::string(total.View())});
    // The document number and the description keep their start and show where they were cut.
    for (const auto& [column, whole] :
         {std::pair{2, "999999555555"}, std::pair{3, "Rent for the office"}}) {
        const std::vector<std::string> texts = written(column);
        ASSERT_EQ(texts.size(), 1u) << column;
        const std::string& cut = texts[0];
        ASSERT_GT(cut.size(), 1u) << column;
        EXPECT_EQ(cut.back(), CellaBase::kCutMark) << column;
        EXPECT_EQ(cut.substr(0, cut.size() - 1), std::string(whole).substr(0, cut.size() - 1));
    }
}

TEST_F(GridTest, TabsShareTheStripUpToTwentyLettersEach) {
    pl::HeadlessDC dc;
    dc.SelectObject(GetStileBase()->GetFont(StileBase::Font9Light));
    const int limit = 20 * dc.GetTextExtent("A").cx;
    struct Caso {
        int tables;
        int width;
    };
    // A strip of 600 pixels: 12 tables share it, 3 tables stop at the limit.
    for (const Caso k : {Caso{12, 600 / 12}, Caso{3, limit}}) {
        KelCartella d;
        KDTabDati* first = nullptr;
        for (int i = 0; i < k.tables; ++i) {
            KDTabDati* t = grid::AddTable(d, 300 + i, "T" + std::to_string(i), {{"A", 10}}, i + 1);
            t->SetVisible(true);
            if (first == nullptr) first = t;
        }
        FinestraDati* w = gw.Open(d, {616, 400});  // 600 beside the vertical bar
        KDTView* view = w->ShowTable(first->GetId(), -1, -1, -1);
        gw.host.ImageOf(*w);
        EXPECT_EQ(view->GetTableTabWidth(), k.width) << k.tables << " tables";
        EXPECT_EQ(static_cast<int>(w->GetTools().size()), std::min(k.tables, 600 / k.width + 1));
    }
}

TEST_F(GridTest, RowLinesComeFromTheTextsOfTheMultiLineColumns) {
    KDTView* view = Show(3, {{"Short", 10}, {"Notes", 11, TipoDefCampo::Text, 254, true}});
    const std::string longText(60, 'x');
    ASSERT_EQ(table->GetRows().SetCellText(1, 11, CStringA(longText.c_str())), 0);
    ASSERT_EQ(table->GetRows().SetCellText(0, 10, CStringA(longText.c_str())), 0);  // not multi-line
    table->GetRows().RowAt(2)->SetLines(5);
    EXPECT_TRUE(view->CalculateRowHeights(0));
    EXPECT_EQ(table->GetRows().RowAt(0)->GetStoredLines(), 0);
    EXPECT_GT(table->GetRows().RowAt(1)->GetStoredLines(), 2);
    EXPECT_EQ(table->GetRows().RowAt(2)->GetStoredLines(), 0);  // computed anew
    EXPECT_EQ(view->GetRowHeight(1), table->GetRows().RowAt(1)->GetStoredLines() * view->GetRowHeight(0));
}

TEST_F(GridTest, CellsAreReadAndWrittenThroughTheViewsColumns) {
    KDTView* view = Show(2);
    CStringA text;
    ASSERT_TRUE(view->GetCellTextAt(1, 1, text));
    EXPECT_EQ(text, "r1c11");
    EXPECT_FALSE(view->GetCellTextAt(1, 7, text));
    EXPECT_TRUE(view->SetCellTextAt(0, 1, "new"));
    ASSERT_TRUE(table->GetCellText(0, 11, text));
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(view->SetCellTextAt(0, 9, "x"));
    EXPECT_EQ(view->GetCurrentCellText(text), 5);  // the cursor stands on the first cell
    EXPECT_EQ(text, "r0c10");
}

// A document of transactions "r<row>c<field>" and a second table, shown in an 800 x 600
// window: the ground of one case of the table of cases below.
struct RowsGoScene {
    explicit RowsGoScene(int rows) {
        table = grid::AddTable(doc, 103, "Transactions", {{"Text", 10}, {"Note", 11}}, 10);
        grid::AddTable(doc, 104, "Other", {{"Text", 10}}, 11);
        grid::FillRows(*table, rows);
        table->SetPersistent(true);
        window = gw.Open(doc);
        view = window->ShowTable(103, -1, -1, -1);
    }
    // Rows taken off the end by code other than the grid's, which tells the views.
    void KeepRows(int count) {
        const int before = table->RowCount();
        while (table->RowCount() > count) table->GetRows().RemoveRow(table->RowCount() - 1);
        gw.viewMgr->NotifyViews(table, HintRowsRemoved, count, before - count - 1);
    }
    bool Command(int id) { return window->RouteCommand(id); }

    grid::GridWindow gw;
    KelCartella doc;
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
};

// A command that leaves fewer rows than the first visible row: the last rows fill the window
// again, rather than one row at its top, and the cursor's row stays in it. Whichever command
// took the rows, and also for a view that catches up when its table is shown again.
TEST(GridRowsGo, TheLastRowsFillTheWindowAndTheCursorRowStaysInView) {
    int whole = 0, rowHeight = 0;  // rows entirely in the window's cell area
    {
        RowsGoScene probe(1);
        rowHeight = probe.view->GetRowHeight(0);
        whole = probe.view->GetCellArea().Height() / rowHeight;
    }
    ASSERT_GT(whole, 10);
    ASSERT_LT(whole, 100);
    struct Case {
        const char* what;
        int rows;
        std::function<void(RowsGoScene&)> command;
        int left, first, cursor;  // rows left, then the first visible row and the cursor's row
    };
    const Case cases[] = {
        {"rows removed at the end, the view at the end", 1000,
         [](RowsGoScene& s) {
             s.view->GoToCell(999, 0);
             s.KeepRows(100);
         },
         100, 100 - whole, 99},
        {"fewer rows left than the window holds", 1000,
         [](RowsGoScene& s) {
             s.view->GoToCell(999, 0);
             s.KeepRows(10);
         },
         10, 0, 9},
        {"the cursor above the last rows, the view scrolled past the end", 1000,
         [](RowsGoScene& s) {
             s.view->GoToCell(5, 0);
             s.view->ScrollToRow(990);  // with the scroll bar: the cursor stays
             s.KeepRows(100);
         },
         100, 5, 5},
        {"rows 100 to the end deleted", 1000,
         [](RowsGoScene& s) {
             s.view->GoToCell(100, 0);
             s.view->GetSelection().Extend(ZonaSelezione::WholeRowsCode);  // Shift+Space
             s.view->GetSelection().Extend(Cursore::LastRow);  // Shift+Ctrl+End shows the end
             ASSERT_GT(s.view->GetFirstVisibleRow(), 100);
             s.Command(CmDeleteRowsId);
         },
         100, 100 - whole, 99},
        {"an extraction", 1000,
         [](RowsGoScene& s) {
             s.view->GoToCell(999, 0);
             ScriptedUi ui;
             ui.host.ScriptDialog(4037, [](pl::TDialog& d) {
                 d.GetControl(10)->UserSelect(1);  // Text
                 d.GetControl(11)->UserSelect(7);  // contains
                 d.GetControl(12)->UserSetText("r1");
                 d.Press(pl::IDOK);
             });
             s.Command(CmExtractRowsId);
         },
         111, 111 - whole, 110},  // r1, r10..r19, r100..r199
        {"the undo of rows added at the end", 100,
         [](RowsGoScene& s) {
             s.view->GoToCell(99, 0);
             ScriptedUi ui;
             ui.host.ScriptDialog(4020, [](pl::TDialog& d) {
                 d.GetControl(11)->UserSetText("200");
                 d.Press(pl::IDOK);
             });
             s.Command(CmAddRowsId);
             ASSERT_EQ(s.table->RowCount(), 300);
             s.view->GoToCell(299, 0);
             s.Command(CmUndoId);
         },
         100, 100 - whole, 99},
        {"rows gone while another table was shown", 1000,
         [](RowsGoScene& s) {
             s.view->GoToCell(999, 0);
             s.window->ShowTable(104, -1, -1, -1);
             s.KeepRows(100);
             s.window->ShowTable(103, -1, -1, -1);
         },
         100, 100 - whole, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowsGoScene s(c.rows);
        c.command(s);
        ASSERT_EQ(s.table->RowCount(), c.left);
        EXPECT_EQ(s.view->GetFirstVisibleRow(), c.first);
        const int cursor = s.view->GetCursor().GetRow();
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_LE(s.view->GetFirstVisibleRow(), cursor);
        EXPECT_LE(cursor, s.view->GetLastVisibleRow(true));

        // As the screen shows it: text down to the last row or the window's last whole row,
        // and nothing in the slot below the last row.
        const pl::PixelImage* image = s.gw.host.ImageOf(*s.window);
        ASSERT_NE(image, nullptr);
        const pl::TRect cells = s.view->GetCellArea();
        auto slotHasText = [&](int slot) {
            const int top = cells.top + slot * rowHeight;
            for (int y = top + 1; y < top + rowHeight - 2; ++y)
                for (int x = cells.left + 1; x < cells.left + s.view->GetColumnWidth(0) - 2; ++x)
                    if (image->At(x, y) == pl::GetSysColor(pl::COLOR_WINDOWTEXT)) return true;
            return false;
        };
        const int shown = std::min(whole, c.left - c.first);
        EXPECT_TRUE(slotHasText(0));
        EXPECT_TRUE(slotHasText(shown - 1));
        if (shown < whole) { EXPECT_FALSE(slotHasText(shown)); }
    }
}

}  // namespace
