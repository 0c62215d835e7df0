// The label printout on an A4 printer page (4960 x 7016 pixels at 600 dpi): labels cut
// from the sheet, pages from the first label on, and the font fitted to each text.
#include "addressbook/printoutetichette.h"

#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "platform/displaylist.h"
#include "platform/headless/headlessdc.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "tables/listacontcampo.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

ContCampo Label(const std::vector<std::string>& lines) {
    ContCampo text;
    for (size_t i = 0; i < lines.size(); ++i) text.SetField(static_cast<int>(i) + 1, CStringA(lines[i].c_str()));
    return text;
}

// Each text drawn on a page, where and in what font height.
struct Drawn {
    std::string text;
    int x, y, fontHeight;
};

std::vector<Drawn> TextsOf(const pl::DisplayList& page) {
    std::vector<Drawn> out;
    int height = 0;
    for (const pl::DisplayOp& op : page.Ops()) {
        if (op.kind == pl::DisplayOp::Kind::Font) height = page.Fonts()[op.value].lfHeight;
        if (op.kind == pl::DisplayOp::Kind::Text) out.push_back({op.text, op.p.x, op.p.y, height});
    }
    return out;
}

// The height of a font of that many points at 600 dpi.
int Points(int points) { return -(points * 600 + 36) / 72; }

class LabelPrintout : public ::testing::Test {
protected:
    LabelPrintout() {
        settings->FontName = "Arial";
        messages.SetShowDialogs(false);
    }
    void AddTexts(int count) {
        for (int i = 0; i < count; ++i) texts.Add(Label({"text " + std::to_string(i)}));
    }
    std::unique_ptr<PrintoutEtichette> Printout() {
        auto p = std::make_unique<PrintoutEtichette>("Labels", texts, layout);
        Begin(*p);
        return p;
    }
    // A run of its own, as the preview makes for each page.
    void Begin(PrintoutEtichette& p) {
        dc = std::make_unique<pl::RecordingDC>(caps, std::make_unique<pl::HeadlessDC>(600));
        p.SetPrintParams(dc.get(), pl::TSize(caps.horzRes, caps.vertRes));
        p.BeginPrinting();
    }
    pl::DisplayList Page(PrintoutEtichette& p, int page) {
        Begin(p);
        pl::TRect band;
        p.PrintPage(page, band, 0);
        return dc->TakePage();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (int i = messages.GetMessageCount() - 1; i >= 0; --i) out.push_back(S(messages.GetMessage(i)->text));
        return out;
    }

    ScopedSettings settings;
    ProgramStrings strings;
    ScriptedUi ui;  // no dialog may open
    MsgMgr messages;
    ScopedInstall<MsgMgr> installed{&messages};
    ListaContCampo texts;
    StruStampaEtichette layout;
    // A4 at 600 dpi as printer drivers report it; the virtual printer's own sheet, cut from
    // 297 mm, is a pixel shorter.
    pl::PrinterCaps caps = [] {
        pl::PrinterCaps c = pl::PrinterSettings().Caps();
        c.physicalHeight = c.vertRes = 7016;
        return c;
    }();
    std::unique_ptr<pl::RecordingDC> dc;
};

TEST_F(LabelPrintout, ASheetWithoutMarginsIsCutIntoEqualLabels) {
    AddTexts(1);
    auto p = Printout();
    EXPECT_EQ(p->GetPageRect(), pl::TRect(0, 0, 4960, 7016));
    EXPECT_EQ(p->GetLabelWidth(), 1653);
    EXPECT_EQ(p->GetLabelHeight(), 877);
    // Column 1, row 2, less the default label margins of 1 mm (23 pixels).
    EXPECT_EQ(p->LabelRect(1, 2), pl::TRect(1653 + 23, 2 * 877 + 23, 2 * 1653 - 23, 3 * 877 - 23));
    layout.pageLeftMargin = 100;
    layout.pageTopMargin = 200;
    auto q = Printout();
    EXPECT_EQ(q->GetPageRect(), pl::TRect(236, 472, 4960, 7016));
    EXPECT_EQ(Messages().size(), 0u);
}

TEST_F(LabelPrintout, PagesStartWhereTheFirstSheetEnds) {
    struct Case {
        int texts, firstRow, firstColumn;
        std::vector<int> firstIndex;  // pages 1 to 4
    };
    const Case cases[] = {
        {50, 0, 0, {0, 24, 48, -1}},
        {50, 1, 0, {0, 21, 45, -1}},
        {24, 0, 0, {0, -1, -1, -1}},
        {25, 7, 2, {0, 1, -1, -1}},
        {0, 0, 0, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        texts.RemoveAll();
        AddTexts(c.texts);
        layout.firstRow = c.firstRow;
        layout.firstColumn = c.firstColumn;
        auto p = Printout();
        for (int page = 1; page <= 4; ++page) {
            EXPECT_EQ(p->FirstLabelIndex(page), c.firstIndex[page - 1]) << c.texts << " page " << page;
            EXPECT_EQ(p->HasPage(page), c.firstIndex[page - 1] >= 0) << c.texts << " page " << page;
        }
    }
}

// Pages are asked for up to the largest int: labels per page and page offsets never wrap into
// a page that starts again at the first labels.
TEST_F(LabelPrintout, LabelCountsAndPageNumbersNeverWrapIntoMorePages) {
    struct Case {
        int across, down, texts;
        int pages;  // pages with labels, counted up to a limit
    };
    const Case cases[] = {
        {65536, 65536, 3, 1},
        {65536, 32768, 3, 1},
        {46341, 46341, 3, 1},
        {3, 8, 50, 3},
    };
    constexpr int kLimit = 100;
    for (const Case& c : cases) {
        texts.RemoveAll();
        AddTexts(c.texts);
        layout.labelsAcross = c.across;
        layout.labelsDown = c.down;
        layout.firstRow = layout.firstColumn = 0;
        auto p = Printout();
        int pages = 0;
        while (pages < kLimit && p->HasPage(pages + 1)) ++pages;
        EXPECT_EQ(pages, c.pages) << c.across << " x " << c.down;
        for (int page : {INT_MAX / 24 + 3, INT_MAX - 1, INT_MAX})
            EXPECT_EQ(p->FirstLabelIndex(page), -1) << c.across << " x " << c.down << " page " << page;
    }
}

TEST_F(LabelPrintout, TheFirstSheetStartsAtTheChosenLabelAndTheNextAtTheTopLeft) {
    AddTexts(50);
    layout.firstRow = 1;
    layout.firstColumn = 0;
    auto p = Printout();
    const std::vector<Drawn> first = TextsOf(Page(*p, 1));
    ASSERT_EQ(first.size(), 21u);
    EXPECT_EQ(first.front().text, "text 0");
    EXPECT_GT(first.front().y, 877);  // the second row
    EXPECT_LT(first.front().y, 2 * 877);
    EXPECT_LT(first.front().x, 1653);
    EXPECT_EQ(first.back().text, "text 20");
    const std::vector<Drawn> second = TextsOf(Page(*p, 2));
    ASSERT_EQ(second.size(), 24u);
    EXPECT_EQ(second.front().text, "text 21");
    EXPECT_LT(second.front().y, 877);
    EXPECT_EQ(second[3].text, "text 24");  // the second row's first label
    EXPECT_EQ(second[3].x, second.front().x);
    EXPECT_GT(second[3].y, 877);
}

TEST_F(LabelPrintout, FiftyLabelsMakeThreePagesAskedForInAnyOrder) {
    AddTexts(50);
    layout.firstRow = layout.firstColumn = 0;
    auto p = Printout();
    const std::string third = Page(*p, 3).ToText();
    EXPECT_EQ(TextsOf(Page(*p, 1)).size(), 24u);
    EXPECT_EQ(TextsOf(Page(*p, 2)).size(), 24u);
    EXPECT_EQ(Page(*p, 3).ToText(), third);
    const std::vector<Drawn> last = TextsOf(Page(*p, 3));
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[1].text, "text 49");
    EXPECT_TRUE(Page(*p, 4).IsEmpty());
}

TEST_F(LabelPrintout, WithoutCentringTheLabelMarginsPlaceTheText) {
    texts.Add(Label({"Anna"}));
    layout.firstRow = layout.firstColumn = 0;
    layout.centreHorizontally = layout.centreVertically = 0;
    layout.labelLeftMargin = 50;
    layout.labelRightMargin = 0;
    layout.labelTopMargin = 0;
    auto p = Printout();
    const std::vector<Drawn> drawn = TextsOf(Page(*p, 1));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 118);  // 5 mm
    EXPECT_EQ(drawn[0].y, 0);
}

TEST_F(LabelPrintout, CentringMovesTheBlockAndKeepsItsLinesLeftAligned) {
    texts.Add(Label({"Anna Berg", "Main Street 1", "Town"}));
    layout.firstRow = layout.firstColumn = 0;
    auto p = Printout();
    const std::vector<Drawn> drawn = TextsOf(Page(*p, 1));
    ASSERT_EQ(drawn.size(), 3u);
    // 14 points: lines 140 pixels high and characters 56 wide on the test host.
    const pl::TRect r = p->LabelRect(0, 0);
    EXPECT_EQ(drawn[0].x, r.left + (r.Width() - 13 * 56) / 2);
    EXPECT_EQ(drawn[1].x, drawn[0].x);
    EXPECT_EQ(drawn[2].x, drawn[0].x);
    EXPECT_EQ(drawn[0].y, r.top + (r.Height() - 3 * 140) / 2);
    EXPECT_EQ(drawn[1].y, drawn[0].y + 140);
    EXPECT_EQ(drawn[2].y, drawn[1].y + 140);
}

TEST_F(LabelPrintout, TheAutomaticSizeStepsDownUntilTheTextFits) {
    texts.Add(Label({"Anna Berg", "Main Street 1"}));
    texts.Add(Label({std::string(30, 'x')}));
    texts.Add(Label({std::string(80, 'x')}));
    layout.firstRow = layout.firstColumn = 0;
    auto p = Printout();
    const std::vector<Drawn> drawn = TextsOf(Page(*p, 1));
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].fontHeight, Points(14));
    EXPECT_EQ(drawn[1].fontHeight, Points(14));
    EXPECT_EQ(drawn[2].fontHeight, Points(13));
    EXPECT_EQ(drawn[3].fontHeight, Points(6));
    // As much as the label holds at 6 points, and the mark where the rest was cut.
    const pl::TRect r = p->LabelRect(2, 0);
    EXPECT_EQ(drawn[3].text, std::string((r.Width() - 24) / 24, 'x') + "\x85");
    EXPECT_EQ(p->GetCutLabels(), std::set<int>{2});
    // Told by whoever printed, once the print ended, never while a page is drawn.
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ui.host.Dialogs().empty());
    const pl::DisplayList page = Page(*p, 1);
    EXPECT_EQ(page.Fonts().back().lfFaceName, std::string("Arial"));
}

// Every line drawn lies whole inside its label: one too wide keeps its start and shows the
// mark, one too low is left out with the lines below it and the last line drawn shows the mark,
// so that no line is ever cut through its middle; the printout counts the label as cut.
TEST_F(LabelPrintout, EveryLineDrawnLiesWholeInItsLabelAndWhatWasCutIsMarked) {
    const std::string street = "Long Street " + std::string(288, 'z');
    const std::vector<std::string> address = {"Mrs", "Anna Berg", "c/o Smith & Co", street, "8000 Zurich",
                                              "Switzerland"};
    std::vector<std::string> nine;
    for (int i = 1; i <= 9; ++i) nine.push_back("Row " + std::to_string(i));
    struct Case {
        const char* name;
        int across, down;
        bool automatic, size12, centred;
        std::vector<std::string> lines;
        size_t drawn;  // lines drawn
        bool cut;
    };
    const Case cases[] = {
        // 30 labels of 1653 x 655 pixels inside their margins: five 12-point lines of 120.
        {"address at 12 points on 30 labels", 3, 10, false, true, true, address, 5, true},
        {"address at 10 points on 30 labels", 3, 10, false, false, true, address, 6, true},
        {"address at the automatic size on 30 labels", 3, 10, true, false, false, address, 6, true},
        {"nine rows at 12 points on 30 labels", 3, 10, false, true, true, nine, 5, true},
        {"nine rows at 12 points on 24 labels", 3, 8, false, true, false, nine, 6, true},
        {"nine rows at the automatic size on 30 labels", 3, 10, true, false, true, nine, 9, false},
        {"a short address on 30 labels", 3, 10, false, true, true, {"Bo Lind", "Bern"}, 2, false},
        {"a short address on 50 by 50 labels", 50, 50, true, false, true, {"Bo Lind", "Bern"}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        texts.RemoveAll();
        texts.Add(Label(c.lines));
        layout.labelsAcross = c.across;
        layout.labelsDown = c.down;
        layout.firstRow = layout.firstColumn = 0;
        layout.automaticSize = c.automatic ? 1 : 0;
        layout.size12 = c.size12 ? 1 : 0;
        layout.centreHorizontally = layout.centreVertically = c.centred ? 1 : 0;
        auto p = Printout();
        const pl::DisplayList page = Page(*p, 1);
        const pl::TRect label = p->LabelRect(0, 0);
        const std::vector<Drawn> drawn = TextsOf(page);
        ASSERT_EQ(drawn.size(), c.drawn);
        ASSERT_FALSE(drawn.empty());
        pl::HeadlessDC measure(600);
        measure.SelectObject(pl::TFont("Arial", drawn[0].fontHeight));
        for (size_t i = 0; i < drawn.size(); ++i) {
            const pl::TSize extent = measure.GetTextExtent(drawn[i].text);
            EXPECT_GE(drawn[i].x, label.left) << i;
            EXPECT_GE(drawn[i].y, label.top) << i;
            EXPECT_LE(drawn[i].x + extent.cx, label.right) << i;
            EXPECT_LE(drawn[i].y + extent.cy, label.bottom) << i;
            // The line whole, unless it is too wide or the last before lines left out: then its
            // start and the mark.
            const std::string& line = c.lines[i];
            const bool tooWide = measure.GetTextExtent(line).cx > label.Width();
            const bool beforeLeftOut = i + 1 == drawn.size() && drawn.size() < c.lines.size();
            if (!tooWide && !beforeLeftOut) {
                EXPECT_EQ(drawn[i].text, line);
            } else {
                ASSERT_FALSE(drawn[i].text.empty());
                EXPECT_EQ(drawn[i].text.back(), '\x85') << drawn[i].text;
                EXPECT_EQ(line.rfind(drawn[i].text.substr(0, drawn[i].text.size() - 1), 0), 0u) << drawn[i].text;
            }
        }
        // As many lines as fit: one more would reach past the label's bottom.
        if (drawn.size() < c.lines.size()) {
            EXPECT_GT(drawn.back().y + 2 * measure.GetTextExtent("x").cy, label.bottom);
        }
        EXPECT_EQ(p->GetCutLabels(), c.cut ? std::set<int>{0} : std::set<int>{});
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(LabelPrintout, AFixedSizeIsTwelveOrElseTen) {
    struct Case {
        u8 size12, size10;
        int points;
    };
    const Case cases[] = {{0, 1, 10}, {1, 0, 12}, {0, 0, 10}};
    for (const Case& c : cases) {
        texts.RemoveAll();
        texts.Add(Label({"Anna"}));
        layout.automaticSize = 0;
        layout.size12 = c.size12;
        layout.size10 = c.size10;
        auto p = Printout();
        const std::vector<Drawn> drawn = TextsOf(Page(*p, 1));
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].fontHeight, Points(c.points)) << c.points;
    }
}

TEST_F(LabelPrintout, MarginsLeavingNoRoomAreToldAtEveryStartAndTheLabelsStillDrawn) {
    texts.Add(Label({"Anna"}));
    layout.pageLeftMargin = 1200;
    layout.pageRightMargin = 1200;
    auto p = Printout();
    EXPECT_LE(p->GetLabelWidth(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Label size incorrect: check margins and borders."});
    Page(*p, 1);
    EXPECT_EQ(messages.GetMessageCount(), 2);  // at the start of the page's run as well
    EXPECT_EQ(p->GetCutLabels(), std::set<int>{0});  // a label of no room holds nothing whole
    EXPECT_TRUE(ui.host.Dialogs().empty());
}

}  // namespace
