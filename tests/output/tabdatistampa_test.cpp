/*
 * Checks where the table printout puts its texts, lines and page breaks by reading back what it
 * drew on a recording printer context. A test shows a table, sets its breaks or cell texts, builds
 * a printout from plain settings plus the flags under test, and compares the recorded operations
 * with positions worked out from the printout's own rectangles. The table and view come from Show,
 * so it must run before SetPageBreak and Printout. Page replaces the shared dc and begins printing
 * anew, and the tests ask for header height, rows rectangle and fonts after it has drawn.
 */
#include "output/tabdatistampa.h"

#include "base/datetime.h"
#include "output/printfixture.h"
#include "support/scopedglobals.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TabDatiStampaTest = PrintFixture;

TEST_F(TabDatiStampaTest, EveryIncludeFlagGivesSevenHeaderLinesWithDateTimeAndPageNumber) {
    // The clock stands still so that the printed date and time can be compared as whole texts.
    ScopedFixedClock clock(pl::LocalTime{2026, 3, 5, 14, 7, 9, 0});
    Show(9);
    // Nine rows with breaks at 3 and 6 give the pages 0-2, 3-5 and 6-8, so the page drawn below is
    // the last one and carries the number 3.
    SetPageBreak(3);
    SetPageBreak(6);
    DefStruTabStampa s = Plain();
    s.includeFileHeader = s.includeTableHeader = s.includeAutotext = s.includeColumnHeaders = 1;
    s.includePageNumbers = s.includePrintTime = s.includePrintDate = 1;
    s.header1 = "Left table";
    s.header2 = "Right table";
    s.text3 = "Firm";
    s.text4 = "Year";
    s.text5 = "Auto left";
    s.text6 = "Auto right";
    auto p = Printout(s);
    const pl::DisplayList page = Page(*p, 3);
    const int h = p->GetHeaderLineHeight();
    ASSERT_GT(h, 0);
    const pl::TRect print = p->GetPrintRect();
    EXPECT_EQ(p->GetRowsRect().top - print.top, 7 * h);

    // The expected date is built from Today rather than written out, so the test does not depend
    // on the long format's wording. The blank added at its end belongs to the printed text:
    // FindText compares whole texts, and the time starts where date and blank end.
    CStringA date = Today();
    date.FormatDateLong();
    date += " ";
    // Makes sure that Today follows the fixed clock; otherwise expected and printed date could
    // agree on the wrong day.
    EXPECT_NE(std::string(date.View()).find("2026"), std::string::npos);
    struct Line { std::string text; int x, y; };
    const Line lines[] = {
        {std::string(date.View()), print.left, print.top},
        {"14:07:09", print.left + Extent(*p, std::string(date.View())), print.top},
        {"- 3 -", print.right - Extent(*p, "- 3 -"), print.top},
        {"Firm", print.left, print.top + h},
        {"Year", print.right - Extent(*p, "Year"), print.top + h},
        {"Left table", print.left, print.top + 2 * h},
        {"Right table", print.right - Extent(*p, "Right table"), print.top + 2 * h},
        {"Auto left", print.left, print.top + 3 * h},
        {"Auto right", print.right - Extent(*p, "Auto right"), print.top + 3 * h},
    };
    for (const Line& l : lines) {
        const pl::DisplayOp* op = FindText(page, l.text);
        ASSERT_NE(op, nullptr) << l.text;
        EXPECT_EQ(op->p, pl::TPoint(l.x, l.y)) << l.text;
    }
    // Page 3 holds the rows from the second break on, under the column headers.
    EXPECT_NE(FindText(page, "Date"), nullptr);
    EXPECT_NE(FindText(page, "r6c11"), nullptr);
    EXPECT_EQ(FindText(page, "r5c11"), nullptr);
}

// A negative zoom asks for fitting, and its size is the result when the columns already fit; a
// positive one is taken as given even if the columns run over the page.
TEST_F(TabDatiStampaTest, ANegativeScaleFitsTheColumnsToThePageWidth) {
    struct Case { int columnTenths, rows; bool rowNumbers; int zoom, expected; };
    // One is taken off before truncating: 190000 / 2510 is 75.69, less one 74.69, so 74. With 1000
    // rows 190000 / 2710 is 70.11, which gives 69, and with 900 rows 190000 / 2580 is 73.64, which
    // gives 72.
    const Case cases[] = {
        {1250, 3, false, -100, 74},    // 2510 needed on 1900: trunc(1900 * 100 / 2510 - 1)
        {1250, 1000, true, -100, 69},  // 2500 + 80 + 130 for more than 900 rows: 2710
        {1250, 900, true, -100, 72},   // 2580
        {750, 3, false, -100, 100},    // 1510 fits
        {750, 3, false, -60, 60},
        {1250, 3, false, 80, 80},      // a positive scale is kept as it is
    };
    // Show adds a table to the same document on each pass, so each case gets an id of its own, 201
    // to 206.
    int id = 200;
    for (const Case& c : cases) {
        Show(c.rows, {{"A", 10, TipoDefCampo::Text, c.columnTenths}, {"B", 11, TipoDefCampo::Text, c.columnTenths}}, ++id);
        DefStruTabStampa s = Plain();
        s.includeRowNumbers = c.rowNumbers;
        // The zoom goes in as the scale argument, which overrides the 100 from Plain because it is
        // not zero.
        auto p = Printout(s, c.zoom);
        p->BeginPrinting();
        EXPECT_EQ(p->GetScalePercent(), c.expected) << c.columnTenths << " " << c.rows << " " << c.zoom;
        // Page calls BeginPrinting for each page it draws, so a scale that shrank again on a
        // second call would give later pages another size than the first.
        p->BeginPrinting();  // the fitted scale stays
        EXPECT_EQ(p->GetScalePercent(), c.expected);
    }
}

// A break on row 0 must not leave an empty page in front: the ten rows make two pages, 0-4 and
// 5-9.
TEST_F(TabDatiStampaTest, APageBreakStartsAPageExceptOnAPagesFirstRow) {
    Show(10);
    SetPageBreak(0);
    SetPageBreak(5);
    auto p = Printout(Plain());
    // Asked before any BeginPrinting, so HasPage has to work out the pages by itself.
    EXPECT_TRUE(p->HasPage(1));
    const pl::DisplayList first = Page(*p, 1);
    EXPECT_NE(FindText(first, "r0c11"), nullptr);
    EXPECT_NE(FindText(first, "r4c11"), nullptr);
    EXPECT_EQ(FindText(first, "r5c11"), nullptr);
    EXPECT_TRUE(p->HasPage(2));
    const pl::DisplayList second = Page(*p, 2);
    EXPECT_NE(FindText(second, "r5c11"), nullptr);
    EXPECT_NE(FindText(second, "r9c11"), nullptr);
    EXPECT_FALSE(p->HasPage(3));
}

TEST_F(TabDatiStampaTest, PagesComeOutTheSameInAnyOrderCountingFromTheRangesFirstRow) {
    Show(12);
    SetPageBreak(3);
    SetPageBreak(6);
    SetPageBreak(9);
    auto p = Printout(Plain());
    // Page 3 is drawn before the pages ahead of it, then again after page 1. ToText takes in fonts
    // and positions as well as texts, so state left over from another page would show as a
    // difference.
    const std::string third = Page(*p, 3).ToText();
    const std::string first = Page(*p, 1).ToText();
    EXPECT_EQ(Page(*p, 3).ToText(), third);
    EXPECT_NE(first, third);
    EXPECT_NE(third.find("r6c11"), std::string::npos);
    EXPECT_EQ(third.find("r9c11"), std::string::npos);

    // With rows 4 to 11 and the same breaks the pages become 4-5, 6-8 and 9-11, so page 4 is the
    // first one past the end. The new range takes hold because Page begins printing again.
    p->SetRowRange(4, 11);  // the pages of a selection start at its first row
    EXPECT_NE(Page(*p, 1).Texts().find("r4c11"), std::string::npos);
    EXPECT_NE(Page(*p, 2).Texts().find("r6c11"), std::string::npos);
    EXPECT_EQ(Page(*p, 4).Texts(), "");  // past the end: nothing drawn
}

// Asked first for a page further on, as a print run from that page asks: the pages before it
// are walked, and a walk that runs out leaves the earlier pages as they were.
TEST_F(TabDatiStampaTest, APageFurtherOnExistsOnlyWhenThePagesBeforeLeaveRows) {
    Show(12);
    SetPageBreak(3);
    SetPageBreak(6);
    SetPageBreak(9);
    auto p = Printout(Plain());
    struct Case {
        int page;
        bool has;
    };
    // Twelve rows with three breaks make four pages, so 5 and 7 must fail. The hits come after
    // misses to show that a failed walk does not spoil a later answer.
    for (const Case c : {Case{5, false}, Case{4, true}, Case{7, false}, Case{2, true}}) {
        p->BeginPrinting();
        EXPECT_EQ(p->HasPage(c.page), c.has) << c.page;
    }
    p->BeginPrinting();
    // No BeginPrinting from here to PrintPage: page 3 has to be found from what the failed walk to
    // page 5 left behind. Page would hide this by beginning anew, so PrintPage is called directly
    // on the context that Printout handed over.
    EXPECT_FALSE(p->HasPage(5));
    EXPECT_TRUE(p->HasPage(3));
    pl::TRect band;
    p->PrintPage(3, band, 0);
    const std::string third = dc->TakePage().Texts();
    EXPECT_NE(third.find("r6c11"), std::string::npos) << third;
    EXPECT_EQ(third.find("r9c11"), std::string::npos) << third;
}

TEST_F(TabDatiStampaTest, ATableWithoutRowsHasNoPage) {
    Show(0);
    // Without rows the range is set to 0 to -1, which has to count as empty both before and after
    // BeginPrinting.
    auto p = Printout(Plain());
    EXPECT_FALSE(p->HasPage(1));
    p->BeginPrinting();
    EXPECT_FALSE(p->HasPage(1));
}

TEST_F(TabDatiStampaTest,
       AColumnStartingInsideThePageEndsAtThePapersEdgeAndTheNextIsNamedAsLeftOut) {
    Show(1, {{"A", 10, TipoDefCampo::Text, 1000},
             {"B", 11, TipoDefCampo::Text, 1200},
             {"C", 12, TipoDefCampo::Text, 100}});
    DefStruTabStampa s = Plain();
    s.includeGrid = 1;
    auto p = Printout(s);
    const pl::DisplayList page = Page(*p, 1);
    const pl::TRect rows = p->GetRowsRect();
    const int edge = p->GetGeometry().printableWidthPx;
    // Tenths of a millimetre become pixels at 600 dpi, 254 tenths to the inch, cut to whole
    // pixels: 2362 for the first column and 2834 for the second. Together they take 5196, past the
    // paper's edge, while the second still starts inside the page.
    const int a = static_cast<int>(1000 * 600 / 254.0L), b = static_cast<int>(1200 * 600 / 254.0L);
    ASSERT_LT(rows.left + a, rows.right);
    ASSERT_GT(rows.left + a + b, edge);
    EXPECT_NE(FindText(page, "r0c10"), nullptr);
    EXPECT_NE(FindText(page, "r0c11"), nullptr);
    EXPECT_EQ(FindText(page, "r0c12"), nullptr);
    EXPECT_EQ(p->GetPrintedColumnCount(), 2);
    // The second column's frame ends at the paper's printable edge; nothing is drawn past it.
    bool reached = false;
    for (const pl::DisplayOp& op : page.Ops()) {
        // The edge itself is the first pixel outside, so a frame that reaches it ends at edge - 1.
        if (op.kind == pl::DisplayOp::Kind::LineTo && op.p.x == edge - 1) reached = true;
        if (op.kind == pl::DisplayOp::Kind::LineTo || op.kind == pl::DisplayOp::Kind::Text) {
            EXPECT_LT(op.p.x, edge) << op.text;
        }
    }
    EXPECT_TRUE(reached);
    // The page says which column was left out, above the rows, which begin a line lower.
    const auto named =
        std::find_if(page.Ops().begin(), page.Ops().end(), [](const pl::DisplayOp& op) {
            // Only the end of the message is matched, leaving its wording free. The size check
            // comes first because size() - 2 would wrap around on a shorter text and make compare
            // throw.
            return op.kind == pl::DisplayOp::Kind::Text && op.text.size() > 1 &&
                   op.text.compare(op.text.size() - 2, 2, " C") == 0;
        });
    ASSERT_NE(named, page.Ops().end()) << page.Texts();
    EXPECT_LT(named->p.y, rows.top);
    EXPECT_EQ(rows.top, p->GetPrintRect().top + p->GetHeaderLineHeight());
}

// The counterpart of the test above: with no column left out, no line is reserved for a message
// and the rows start at the very top.
TEST_F(TabDatiStampaTest, ColumnsThatAllFitTheirPaperNameNoneAsLeftOut) {
    Show(1);
    auto p = Printout(Plain());
    const pl::DisplayList page = Page(*p, 1);
    EXPECT_EQ(p->GetPrintedColumnCount(), 3);
    EXPECT_EQ(p->GetRowsRect().top, p->GetPrintRect().top);
}

TEST_F(TabDatiStampaTest, RowNumbersTakeTheWidthOfTheRowCountPlusAHundred) {
    Show(57);
    DefStruTabStampa s = Plain();
    s.includeRowNumbers = 1;
    auto p = Printout(s);
    const pl::DisplayList page = Page(*p, 1);
    // The width is that of 57 + 100 followed by a blank, not that of the largest number printed.
    EXPECT_EQ(p->GetRowNumberWidth(), Extent(*p, "157 "));
    // Printed row numbers count from one, the row indexes in the cell texts from zero, so "1"
    // stands beside "r0c10".
    const pl::DisplayOp* one = FindText(page, "1");
    const pl::DisplayOp* cell = FindText(page, "r0c10");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(cell, nullptr);
    // Left-aligned in its cell, inside the cell's margin.
    const int margin = Margin(*p);
    ASSERT_GT(margin, 2);
    EXPECT_EQ(one->p.x, p->GetRowsRect().left + margin);
    EXPECT_EQ(cell->p.x, p->GetRowsRect().left + p->GetRowNumberWidth() + margin);
}

TEST_F(TabDatiStampaTest, RowsFillAPageToItsBottomAndTheRestFollowOnTheNext) {
    Show(400);
    auto p = Printout(Plain());
    const pl::DisplayList first = Page(*p, 1);
    // The division drops the remainder, as a row that fits only in part moves to the next page. If
    // 70 rows fitted, "r69c11" would be the last on page 1 and "r70c11" the first on page 2.
    const int perPage = p->GetRowsRect().Height() / p->GetStyle(0)->GetLineHeight();
    ASSERT_GT(perPage, 10);
    const std::string last = "r" + std::to_string(perPage - 1) + "c11";
    const std::string next = "r" + std::to_string(perPage) + "c11";
    EXPECT_NE(FindText(first, last), nullptr);
    EXPECT_EQ(FindText(first, next), nullptr);
    EXPECT_NE(FindText(Page(*p, 2), next), nullptr);
}

TEST_F(TabDatiStampaTest, ARowTallerThanThePagePrintsAloneCutAtTheBottom) {
    Show(3);
    TipoRiga tall;
    ASSERT_TRUE(table->GetRow(1, tall));
    // More lines than a page holds, so the row can fit nowhere whole. It must neither share a page
    // with its neighbours nor be put off again and again: three rows give exactly three pages.
    tall.SetLines(500);
    ASSERT_TRUE(table->SetRow(1, tall));
    auto p = Printout(Plain());
    EXPECT_NE(FindText(Page(*p, 1), "r0c11"), nullptr);
    const pl::DisplayList second = Page(*p, 2);
    EXPECT_NE(FindText(second, "r1c11"), nullptr);
    EXPECT_EQ(FindText(second, "r2c11"), nullptr);
    bool clipped = false;
    for (const pl::DisplayOp& op : second.Ops())
        if (op.kind == pl::DisplayOp::Kind::Clip && op.r == p->GetRowsRect()) clipped = true;
    EXPECT_TRUE(clipped);
    EXPECT_NE(FindText(Page(*p, 3), "r2c11"), nullptr);
    EXPECT_FALSE(p->HasPage(4));
}

TEST_F(TabDatiStampaTest, AFigureTooWideForItsColumnPrintsAsAFillMarkAndATypedTextIsMarkedCut) {
    // The same total in a column of 10 mm and in one of 50 mm; a document number and a
    // description, both typed text, in 10 mm.
    Show(1, {{"Narrow", 10, TipoDefCampo::Amount, 100},
             {"Wide", 11, TipoDefCampo::Amount, 500},
             {"Doc", 12, TipoDefCampo::Text, 100},
             {"Description", 13, TipoDefCampo::Text, 100}});
    RigaList& rows = table->GetRows();
    rows.SetCellText(0, 10, "122939655.65");
    rows.SetCellText(0, 11, "122939655.65");
    rows.SetCellText(0, 12, "999999555555");
    rows.SetCellText(0, 13, "Rent for the office");
    auto p = Printout(Plain());
    const pl::DisplayList page = Page(*p, 1);  // as the preview draws it, and the printer
    // The expected figure goes through the Amount type's own formatting, so the test does not fix
    // its separators.
    CStringA total("122939655.65");
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.ApplyFormat(total, CStringA(), 0);
    const std::string figure(total.View());
    const int narrow = static_cast<int>(100 * 600 / 254.0L);
    // Both checks guard the setup: the figure must be too wide for 236 pixels yet fit the wide
    // column, whose 1181 pixels are just over 5 * 236.
    ASSERT_GT(Extent(*p, figure), narrow);
    ASSERT_LT(Extent(*p, figure), 5 * narrow);

    std::vector<std::string> texts;
    for (const pl::DisplayOp& op : page.Ops())
        if (op.kind == pl::DisplayOp::Kind::Text) texts.push_back(op.text);
    // With the headers off, the four cells are the only texts on the page, so they can be picked
    // by their column's position below.
    ASSERT_EQ(texts.size(), 4u);
    // As many marks as fit inside the cell's margins.
    const int room = narrow - 2 * Margin(*p);
    // Whole marks only: a room of 200 pixels and a mark of 33 would give six.
    const std::string marks(static_cast<std::size_t>(room / Extent(*p, "#")), '#');
    EXPECT_EQ(texts[0], marks);
    EXPECT_EQ(texts[1], figure);
    // A document number or a description loses what does not fit, and shows where.
    for (const auto& [i, whole] :
         {std::pair{2, "999999555555"}, std::pair{3, "Rent for the office"}}) {
        const std::string& cut = texts[static_cast<std::size_t>(i)];
        ASSERT_GT(cut.size(), 1u) << whole;
        EXPECT_LT(cut.size(), std::string(whole).size()) << whole;
        // The mark takes the place of the last character shown, and what stands before it must be
        // an unchanged beginning of the typed text.
        EXPECT_EQ(cut.back(), CellaBase::kCutMark) << whole;
        EXPECT_EQ(cut.substr(0, cut.size() - 1), std::string(whole).substr(0, cut.size() - 1));
    }
}

TEST_F(TabDatiStampaTest, ColumnHeadersBreakBetweenWordsAndDatesAndAWordTooWideGoesOnBelow) {
    // Headers as the transactions, the period balances and the VAT report have them. At
    // 8 points bold a character is 33 pixels on the test printer: "Credit A/" fits 14 mm and
    // "Credit A/C" does not; a period of 19 characters needs two lines of 20 mm.
    Show(1, {{"Credit A/C", 10, TipoDefCampo::Text, 140},
             {"Recoverable", 11, TipoDefCampo::Amount, 200},
             {"SysCodeOfTheRow", 12, TipoDefCampo::Text, 100}});
    // The two dates are 19 characters or 627 pixels, against 472 for the 20 mm column. The break
    // falls after the backslash, which stays on the first line. As the view was already open when
    // this header was set, the table is shown once more before printing.
    table->GetViews().SetColumnHeader2(11, "1/5/2025\\12/31/2025");
    window->ShowTable(table->GetId(), -1, -1, -1);
    DefStruTabStampa s = Plain();
    s.includeColumnHeaders = 1;
    auto p = Printout(s);
    const pl::DisplayList page = Page(*p, 1);
    std::vector<std::string> texts;
    for (const pl::DisplayOp& op : page.Ops())
        if (op.kind == pl::DisplayOp::Kind::Text) texts.push_back(op.text);
    // Compares whole texts, so a piece counts only when it was drawn as a line of its own.
    auto printed = [&texts](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    for (const char* whole : {"Credit", "A/C", "Recoverable", "1/5/2025\\", "12/31/2025"})
        EXPECT_TRUE(printed(whole)) << whole << " in " << page.Texts();
    // A word wider than its column goes on over the header's next lines, read whole.
    const auto sys = std::find_if(texts.begin(), texts.end(),
                                  [](const std::string& t) { return t.rfind("Sys", 0) == 0; });
    ASSERT_NE(sys, texts.end()) << page.Texts();
    std::string joined;
    // Joins the texts that follow "Sys..." until 15 characters are gathered, the length of the
    // whole word. Each must be shorter than that, which proves the word was split, and the joined
    // result shows that nothing was lost or drawn out of order.
    for (auto line = sys; line != texts.end() && joined.size() < 15; ++line) {
        EXPECT_LT(line->size(), 15u) << *line;
        joined += *line;
    }
    EXPECT_EQ(joined, "SysCodeOfTheRow") << page.Texts();
    // These are the pieces that would remain if lines were cut wherever the width ran out instead
    // of between words and dates.
    for (const char* broken : {"Credit A/", "C", "1/5/2025\\12/", "31/2025"})
        EXPECT_FALSE(printed(broken)) << broken << " in " << page.Texts();
}

}  // namespace
