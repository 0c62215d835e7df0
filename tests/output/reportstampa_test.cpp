#include "output/reportstampa.h"

#include "base/impostazionibase.h"
#include "platform/displaylist.h"
#include "platform/headless/headlessdc.h"
#include "platform/printer.h"
#include "view/cellabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Attrs = std::vector<std::pair<int, const char*>>;

ReportItem Item(int kind, const Attrs& attrs, bool end = false) {
    ReportItem item(kind);
    item.endOfBlock = end ? 1 : 0;
    for (const auto& [tag, text] : attrs) item.SetAttr(tag, text);
    return item;
}

// A one-item block of content.
ReportItem Block(const char* text, const Attrs& more = {}) {
    ReportItem item = Item(kItemContent, more, true);
    item.SetAttr(kAttrText, text);
    return item;
}

class ReportStampaTest : public testing::Test {
protected:
    ReportStampaTest() {
        settings->FontName = "Arial";
        settings->PrintAllBW = false;
        // 10 mm above and below, 20 mm on the left, the page header 5 mm from the top.
        ReportItem& s = list.GetSettings();
        s.SetAttr(kSetTopMargin, "100");
        s.SetAttr(kSetBottomMargin, "100");
        s.SetAttr(kSetLeftMargin, "200");
        s.SetAttr(kSetHeaderPosition, "50");
    }
    void Add(const ReportItem& item) { AddReportItem(list, item); }
    // The printout on a fresh virtual A4 page, paginated.
    ReportStampa& Printout() {
        printout = std::make_unique<ReportStampa>("Report", list);
        NewDC();
        printout->BeginPrinting();
        return *printout;
    }
    void NewDC() {
        dc = std::make_unique<pl::RecordingDC>(a4.Caps(), std::make_unique<pl::HeadlessDC>(600));
        printout->SetPrintParams(dc.get(), pl::TSize(dc->GetCaps().horzRes, dc->GetCaps().vertRes));
    }
    // One page as the preview asks for it: a context of its own, printing begun anew.
    pl::DisplayList Page(int page) {
        NewDC();
        printout->BeginPrinting();
        pl::TRect band;
        printout->PrintPage(page, band, 0);
        return dc->TakePage();
    }
    std::vector<int> Pages() {
        std::vector<int> out;
        list.ForEachItem([&out](const ReportItem& i) { out.push_back(i.page); });
        return out;
    }
    static const pl::DisplayOp* FindText(const pl::DisplayList& page, const std::string& text) {
        for (const pl::DisplayOp& op : page.Ops())
            if (op.kind == pl::DisplayOp::Kind::Text && op.text == text) return &op;
        return nullptr;
    }
    // The fixed metrics of the test host at 600 dpi: a 10-point line is 99 pixels high with
    // 12 of external leading.
    static int Line(int points) {
        const pl::TTextMetric tm = pl::HeadlessDC::MetricsFor(
            pl::TFont("Arial", pl::MulDiv(-points, 600, 72)).GetObject());
        return tm.tmHeight + tm.tmExternalLeading;
    }
    int Y(int tenths) const { return printout->GetGeometry().TenthMmToPixelsY(tenths, 100); }
    int X(int tenths) const { return printout->GetGeometry().TenthMmToPixelsX(tenths, 100); }

    ScopedSettings settings;
    ReportItemList list;
    pl::PrinterSettings a4;
    std::unique_ptr<pl::RecordingDC> dc;
    std::unique_ptr<ReportStampa> printout;
};

TEST_F(ReportStampaTest, AreasFollowTheSettingsInPrinterPixels) {
    ReportStampa& p = Printout();
    const pl::TRect area = p.GetPrintArea();
    EXPECT_EQ(area, pl::TRect(X(200), Y(100), 4960, 7015 - Y(100)));
    EXPECT_EQ(p.GetHeaderArea().top, Y(50));
    EXPECT_EQ(p.GetHeaderArea().bottom, area.bottom);
}

TEST_F(ReportStampaTest, ATrailingPageBreakAddsNoPageAndItemsAfterTheLastBlockGetNone) {
    Add(Block("one"));
    Add(Item(kItemPageBreak, {}));
    Add(Item(kItemStyle, {{kAttrStyle, "s"}, {kAttrSize, "12"}}));
    Add(Block("two"));
    Add(Item(kItemContent, {{kAttrText, "tail"}}));  // never closed
    Add(Item(kItemPageBreak, {}));
    ReportStampa& p = Printout();
    EXPECT_EQ(p.GetPageCount(), 2);
    // The style before "two" carries its page; the open item and the last break have none.
    EXPECT_EQ(Pages(), (std::vector<int>{1, 2, 2, 2, 0, 0}));
    EXPECT_TRUE(p.HasPage(2));
    EXPECT_FALSE(p.HasPage(3));
    EXPECT_EQ(Page(2).Texts(), "two\n");
    EXPECT_EQ(Page(1).Texts(), "one\n");
}

TEST_F(ReportStampaTest, ABlockThatDoesNotFitStartsTheNextPageBelowATwoBlockHeading) {
    // Heading: a line, then a line with 5 mm more. Blocks of 100 mm and a line: two fit on
    // the 277 mm of the area under the heading, the third does not.
    Add(Item(kItemHeading, {{kAttrText, "Title"}}, true));
    Add(Item(kItemHeading, {{kAttrText, "Columns"}, {kAttrExtraHeight, "50"}}, true));
    for (const char* t : {"b1", "b2", "b3", "b4", "b5"})
        Add(Block(t, {{kAttrExtraHeight, "1000"}}));
    ReportStampa& p = Printout();
    EXPECT_EQ(Pages(), (std::vector<int>{1, 1, 1, 1, 2, 2, 3}));
    EXPECT_EQ(p.GetPageCount(), 3);

    const pl::TRect area = p.GetPrintArea();
    const int heading = Line(10) + Y(50) + Line(10);
    const int block = Y(1000) + Line(10);
    const pl::DisplayList page2 = Page(2);
    struct Expect {
        const char* text;
        int x, y;
    };
    const Expect texts[] = {
        {"Title", area.left, area.top},
        {"Columns", area.left, area.top + Line(10)},
        {"b3", area.left, area.top + heading},
        {"b4", area.left, area.top + heading + block},
    };
    EXPECT_EQ(page2.Texts(), "Title\nColumns\nb3\nb4\n");
    for (const Expect& e : texts) {
        const pl::DisplayOp* op = FindText(page2, e.text);
        ASSERT_NE(op, nullptr) << e.text;
        EXPECT_EQ(op->p, pl::TPoint(e.x, e.y)) << e.text;
    }
}

TEST_F(ReportStampaTest, ABlockTallerThanThePageStaysOnItsOwnPageCutAtTheBottom) {
    Add(Block("small"));
    Add(Block("huge", {{kAttrExtraHeight, "3000"}}));
    Add(Block("after"));
    ReportStampa& p = Printout();
    EXPECT_EQ(Pages(), (std::vector<int>{1, 2, 3}));
    const pl::DisplayList page2 = Page(2);
    EXPECT_NE(page2.ToText().find("clip 0,0-4960," + std::to_string(p.GetPrintArea().bottom)),
              std::string::npos);
    EXPECT_EQ(page2.Texts(), "huge\n");
}

TEST_F(ReportStampaTest, APageHeaderPrintsFromTheHeaderPositionOnPagesWithContentOnly) {
    Add(Item(kItemPageHeader, {{kAttrText, "Firm"}, {kAttrSize, "16"}}, true));
    Add(Item(kItemPageHeader, {{kAttrText, "Year"}}, true));
    Add(Block("body"));
    Add(Item(kItemPageBreak, {}));
    Add(Item(kItemPageBreak, {}));  // page 2 holds nothing
    Add(Block("last"));
    ReportStampa& p = Printout();
    ASSERT_EQ(p.GetPageCount(), 3);
    const pl::DisplayList page1 = Page(1);
    const pl::DisplayOp* firm = FindText(page1, "Firm");
    const pl::DisplayOp* year = FindText(page1, "Year");
    ASSERT_NE(firm, nullptr);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(firm->p.y, Y(50));
    EXPECT_EQ(year->p.y, Y(50) + Line(16));
    EXPECT_EQ(FindText(page1, "body")->p.y, p.GetPrintArea().top);
    EXPECT_TRUE(Page(2).IsEmpty());
    EXPECT_EQ(Page(3).Texts(), "Firm\nYear\nlast\n");
}

TEST_F(ReportStampaTest, StylesInheritFromTheirParentUntilItIsRemoved) {
    Add(Item(kItemStyle,
             {{kAttrStyle, "a"}, {kAttrX, "100"}, {kAttrSize, "14"}, {kAttrFontStyle, "bold"}}));
    Add(Item(kItemStyle, {{kAttrStyle, "b"}, {kAttrParent, "a"}, {kAttrX, "500"}}));
    Add(Block("first", {{kAttrStyle, "b"}}));
    Add(Item(kItemRemoveStyle, {{kAttrStyle, "a"}}));
    Add(Block("second", {{kAttrStyle, "b"}}));
    ReportStampa& p = Printout();
    const pl::DisplayList page = Page(1);
    const pl::TRect area = p.GetPrintArea();
    const pl::DisplayOp* first = FindText(page, "first");
    const pl::DisplayOp* second = FindText(page, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->p.x, area.left + X(500));  // b's own x over a's
    EXPECT_EQ(second->p.x, area.left + X(500));
    // a's bold 14 points for the first block only; the second falls back to 10 points.
    EXPECT_EQ(second->p.y, area.top + Line(14));
    EXPECT_NE(page.ToText().find("font Arial " + std::to_string(pl::MulDiv(-14, 600, 72)) + " 700"),
              std::string::npos);
    EXPECT_NE(page.ToText().find("font Arial " + std::to_string(pl::MulDiv(-10, 600, 72)) + " 400"),
              std::string::npos);
}

TEST_F(ReportStampaTest, FindStyleResolvesRedefinitionsRemovalAndCycles) {
    ReportStampa& p = Printout();
    p.ProcessItem(Item(kItemStyle, {{kAttrStyle, "c"}, {kAttrX, "100"}, {kAttrSize, "9"}}));
    p.ProcessItem(Item(kItemStyle, {{kAttrStyle, "d"}, {kAttrParent, "c"}}));
    p.ProcessItem(Item(kItemStyle, {{kAttrStyle, "c"}, {kAttrX, "300"}}));
    p.ProcessItem(Item(kItemStyle, {{kAttrStyle, ""}, {kAttrX, "999"}}));  // no name: no effect
    EXPECT_EQ(p.FindStyle("d").GetFieldInt(kAttrX), 300);
    EXPECT_EQ(p.FindStyle("d").GetFieldInt(kAttrSize), 0);  // the first definition is gone
    EXPECT_EQ(p.FindStyle("C").GetFieldInt(kAttrX), 0);     // names count case
    // One removal leaves no earlier definition behind.
    p.ProcessItem(Item(kItemRemoveStyle, {{kAttrStyle, "c"}}));
    EXPECT_EQ(p.FindStyle("c").GetFieldInt(kAttrX), 0);
    EXPECT_EQ(p.FindStyle("d").GetFieldInt(kAttrX), 0);
    // A parent chain that loops ends.
    p.ProcessItem(Item(kItemStyle, {{kAttrStyle, "e"}, {kAttrParent, "f"}, {kAttrX, "10"}}));
    p.ProcessItem(Item(kItemStyle, {{kAttrStyle, "f"}, {kAttrParent, "e"}, {kAttrSize, "8"}}));
    const ContCampo e = p.FindStyle("e");
    EXPECT_EQ(e.GetFieldInt(kAttrX), 10);
    EXPECT_EQ(e.GetFieldInt(kAttrSize), 8);
    p.ProcessItem(Item(kItemRemoveStyles, {}));
    EXPECT_EQ(p.FindStyle("e").GetFieldInt(kAttrX), 0);
}

TEST_F(ReportStampaTest, AlignmentPlacesTheTextAgainstItsX) {
    Add(Item(kItemContent, {{kAttrText, "right"}, {kAttrX, "1000"}, {kAttrAlign, "right"}}));
    Add(Item(kItemContent, {{kAttrText, "centre"}, {kAttrX, "1000"}, {kAttrAlign, "center"}}));
    Add(Item(kItemContent, {{kAttrText, "down"}, {kAttrX, "100"}, {kAttrYOffset, "60"}}, true));
    ReportStampa& p = Printout();
    const pl::DisplayList page = Page(1);
    pl::HeadlessDC measure(600);
    measure.SelectObject(pl::TFont("Arial", pl::MulDiv(-10, 600, 72)));
    const pl::TRect area = p.GetPrintArea();
    const pl::DisplayOp* right = FindText(page, "right");
    const pl::DisplayOp* centre = FindText(page, "centre");
    const pl::DisplayOp* down = FindText(page, "down");
    ASSERT_TRUE(right && centre && down);
    // The right end 100 mm from the area's left edge.
    EXPECT_EQ(right->p.x + measure.GetTextExtent("right").cx, area.left + X(1000));
    EXPECT_EQ(centre->p.x, area.left + X(1000) - measure.GetTextExtent("centre").cx / 2);
    EXPECT_EQ(right->p.y, area.top);
    EXPECT_EQ(down->p, pl::TPoint(area.left + X(100), area.top + Y(60)));
}

TEST_F(ReportStampaTest, WrappedTextIsMeasuredAndDrawnOverSeveralLines) {
    // At 10 points a character is 40 pixels: "aaaa bbbb cccc" breaks into three lines in a
    // width of 5 characters.
    Add(Block("aaaa bbbb cccc", {{kAttrAlign, "wordbreak"}, {kAttrWidth, "85"}}));
    Add(Block("next"));
    ReportStampa& p = Printout();
    ASSERT_EQ(X(85), 200);
    const pl::DisplayList page = Page(1);
    EXPECT_EQ(page.Texts(), "aaaa\nbbbb\ncccc\nnext\n");
    const pl::TTextMetric tm =
        pl::HeadlessDC::MetricsFor(pl::TFont("Arial", pl::MulDiv(-10, 600, 72)).GetObject());
    EXPECT_EQ(FindText(page, "cccc")->p.y, p.GetPrintArea().top + 2 * tm.tmHeight);
    EXPECT_EQ(FindText(page, "next")->p.y, p.GetPrintArea().top + 3 * tm.tmHeight);
}

TEST_F(ReportStampaTest, AWrappedFigureBreaksAtItsBlanksAndOnlyAGroupWiderThanItsWidthIsMarked) {
    // Five characters of 40 pixels fit in the width. Digit groups break at their blanks as
    // any text; a group or a word wider than the width is never clipped into another: a digit
    // group keeps its line and is cut there with the mark, whatever the words around it (the
    // text is typed: never a fill mark), a text's word goes on over the next lines, every
    // character printed.
    struct Case {
        const char* text;
        std::string shown;
        int lines;
    };
    const Case cases[] = {
        {"12345", "12345", 1},
        {"1000000", "1000\x85", 1},
        {"1234 5678 9012", "1234\n5678\n9012", 3},
        {"0041 22 123 45 67", "0041\n22\n123\n45 67", 4},
        {"1234 567890", "1234\n5678\x85", 2},
        {"Acc 1234567890 end", "Acc\n1234\x85\nend", 3},
        {"1234567890 end", "1234\x85\nend", 2},
        {"Paid INV-2024-0001", "Paid\nINV-2\n024-0\n001", 4},
        {"INV-2024-0001 paid", "INV-2\n024-0\n001\npaid", 4},
    };
    const pl::TTextMetric tm =
        pl::HeadlessDC::MetricsFor(pl::TFont("Arial", pl::MulDiv(-10, 600, 72)).GetObject());
    for (const Case& c : cases) {
        list.RemoveAll();
        Add(Block(c.text, {{kAttrAlign, "wordbreak"}, {kAttrWidth, "85"}}));
        Add(Block("next"));
        ReportStampa& p = Printout();
        ASSERT_EQ(X(85), 200);
        const pl::DisplayList page = Page(1);
        EXPECT_EQ(page.Texts(), c.shown + "\nnext\n") << c.text;
        // The block is as tall as the lines drawn.
        const pl::DisplayOp* next = FindText(page, "next");
        ASSERT_NE(next, nullptr);
        const int tall = std::max(c.lines * tm.tmHeight, tm.tmHeight + tm.tmExternalLeading);
        EXPECT_EQ(next->p.y, p.GetPrintArea().top + tall) << c.text;
    }
}

TEST_F(ReportStampaTest, ColourWordsPrintUnlessEverythingPrintsBlack) {
    struct Case {
        bool allBlack;
        const char* word;
        const char* op;
    };
    const Case cases[] = {
        {false, "red", "textcolor 0000FF"},
        {false, "blue", "textcolor FF0000"},
        {false, "Red", "textcolor 000000"},
        {true, "red", nullptr},  // the device's current colour stays
    };
    for (const Case& c : cases) {
        settings->PrintAllBW = c.allBlack;
        list.RemoveAll();
        Add(Block("x", {{kAttrColour, c.word}}));
        Printout();
        const std::string text = Page(1).ToText();
        if (c.op != nullptr)
            EXPECT_NE(text.find(c.op), std::string::npos) << c.word;
        else
            EXPECT_EQ(text.find("textcolor"), std::string::npos) << text;
    }
}

TEST_F(ReportStampaTest, APageDrawsAlikeWhateverWasAskedBefore) {
    Add(Item(kItemHeading, {{kAttrText, "Head"}}, true));
    for (int i = 0; i < 12; ++i) {
        const std::string t = "row " + std::to_string(i);
        Add(Block(t.c_str(), {{kAttrExtraHeight, "600"}, {kAttrColour, i % 2 ? "red" : ""}}));
        if (i == 5) Add(Item(kItemStyle, {{kAttrStyle, "late"}, {kAttrSize, "20"}}));
    }
    ReportStampa& p = Printout();
    ASSERT_GE(p.GetPageCount(), 3);
    const std::string third = Page(3).ToText();
    Page(1);
    EXPECT_EQ(Page(3).ToText(), third);
}

TEST_F(ReportStampaTest, HugeMarginsFromAFileStillPaginate) {
    list.GetSettings().SetAttr(kSetTopMargin, "99999999999999999999999999");
    list.GetSettings().SetAttr(kSetLeftMargin, "-99999999999999");
    Add(Block("a"));
    Add(Block("b"));
    ReportStampa& p = Printout();
    EXPECT_EQ(p.GetPageCount(), 2);  // an area of no height takes one block a page
    EXPECT_EQ(Page(2).Texts(), "b\n");
}

TEST_F(ReportStampaTest, ThePrinterPrintsEveryPageThroughTheDialogInformation) {
    Add(Block("p1"));
    Add(Item(kItemPageBreak, {}));
    Add(Block("p2"));
    ReportStampa p("Report", list);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    p.GetDialogInfo(minPage, maxPage, from, to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 30000);
    std::unique_ptr<pl::RecordingDC> own =
        std::make_unique<pl::RecordingDC>(a4.Caps(), std::make_unique<pl::HeadlessDC>(600));
    p.SetPrintParams(own.get(), pl::TSize(own->GetCaps().horzRes, own->GetCaps().vertRes));
    EXPECT_TRUE(p.HasPage(2));  // paginates on its own
    EXPECT_FALSE(p.HasPage(3));
    EXPECT_EQ(DumpReportItems(list), "0 E 1 128=p1\n2 - 2\n0 E 2 128=p2\n");
}

}  // namespace
