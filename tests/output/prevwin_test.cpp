/*
 * Runs the print preview on a headless host and checks its paging, its commands and what it leaves
 * behind. The preview is modal, so a test hands Preview a script, which the host runs on the
 * window once it opens. The script presses keys or routes commands, looks at the page windows, and
 * must end the preview itself. Preview then returns whether printing was asked for, and the main
 * window can be checked again.
 */
#include "output/prevwin.h"

#include "platform/headless/headlesswinhost.h"
#include "platform/headless/recordingprinter.h"
#include "platform/scopedinstall.h"
#include "platform/vkeys.h"
#include "support/programstrings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace {

// As many pages as asked, each writing its number in large letters.
class Pages : public pl::TPrintout {
public:
    explicit Pages(int count) : pl::TPrintout("Pages"), m_count(count) {}
    // The range claimed here goes far beyond m_count, so where the pages end can be learned only
    // from HasPage.
    void GetDialogInfo(int& minPage, int& maxPage, int& from, int& to) override {
        minPage = 1;
        maxPage = INT_MAX;
        from = 1;
        to = 30000;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_count; }
    // The number serves two checks: Texts() gives it back as "page 4\n", and its large letters
    // leave pixels that are not white for Blank to find.
    void PrintPage(int page, pl::TRect&, unsigned) override {
        GetDC()->SelectObject(pl::TFont("Arial", -400));
        GetDC()->TextOut(200, 200, "page " + std::to_string(page));
        GetDC()->RestoreFont();
    }

private:
    int m_count;
};

// The order of the members matters: install takes the recorder's address, so the recorder comes
// first and outlives it. Destruction runs in reverse, so the application and its main window go
// before the host they were shown on.
class PreviewTest : public testing::Test {
protected:
    PreviewTest() {
        recorder.SetDevice("Virtual A4");
        printer.ClearDevice();
        auto frame = std::make_unique<pl::TFrameWindow>(nullptr, "Kelmor");
        // The application takes over the frame below; main stays a plain pointer to it and must
        // not be deleted.
        main = frame.get();
        main->Attr.W = 1000;
        main->Attr.H = 700;
        app.SetMainWindow(std::move(frame));
        main->Create();
        main->Show(pl::SW_SHOWNORMAL);
    }
    // Shows the preview; the script acts in it and must end it. Whether print was asked for.
    bool Preview(pl::TPrintout& printout, std::function<void(DovraPreviewWin&)> script) {
        // The answer has to be in place before ShowPrintPreview, which returns only when the
        // preview has ended. That is also why the script can be captured by reference. The cast is
        // unchecked: the modal window must be the preview.
        host.AnswerModal([&script](pl::TWindow& w) { script(static_cast<DovraPreviewWin&>(w)); });
        bool requested = false;
        ShowPrintPreview(printer, printout, "Pages", requested);
        EXPECT_TRUE(host.Unexpected().empty());
        return requested;
    }
    static bool Enabled(DovraPreviewWin& w, int id) {
        pl::TCommandEnabler ce(id);
        w.RouteCommandEnable(ce);
        return ce.IsEnabled();
    }
    // A window without an image, or with one of no width, counts as blank too. Otherwise a single
    // pixel that is not white makes it false.
    bool Blank(pl::TWindow& page) {
        const pl::PixelImage* image = host.ImageOf(page);
        if (image == nullptr || image->width == 0) return true;
        for (u32 p : image->pixels)
            if (p != pl::TColor::White.Value()) return false;
        return true;
    }

    pl::HeadlessWinHost host;
    ProgramStrings strings;
    pl::RecordingPrinter recorder;
    ScopedInstall<pl::PrintHost> install{&recorder};
    pl::TPrinter printer;
    pl::TApplication app;
    pl::TFrameWindow* main = nullptr;
};

TEST_F(PreviewTest, StartsOnPageOneAndPagesThroughOneOrTwoPages) {
    Pages pages(6);
    Preview(pages, [this](DovraPreviewWin& w) {
        EXPECT_EQ(w.GetPageText(), "Page 1");
        EXPECT_FALSE(Enabled(w, DovraPreviewWin::CmPreviousPage));
        EXPECT_TRUE(Enabled(w, DovraPreviewWin::CmNextPage));
        EXPECT_FALSE(Blank(*w.GetPage1()));
        // Two steps lead from page 1 to page 3, which becomes the left one of the pair 3 - 4.
        w.RouteCommand(DovraPreviewWin::CmNextPage);
        w.RouteCommand(DovraPreviewWin::CmNextPage);
        w.RouteCommand(DovraPreviewWin::CmTwoPages);
        EXPECT_EQ(w.GetPageText(), "Page 3 - 4");
        ASSERT_NE(w.GetPage2(), nullptr);
        EXPECT_EQ(w.GetPage2()->GetPage().Texts(), "page 4\n");
        EXPECT_TRUE(Enabled(w, DovraPreviewWin::CmPreviousPage));
        // Even with two pages shown, Page Up goes back by one page, from 3 - 4 to 2 - 3. Returning
        // to one page keeps the left one.
        host.PressKey(pl::VK_PRIOR);
        EXPECT_EQ(w.GetPageText(), "Page 2 - 3");
        w.RouteCommand(DovraPreviewWin::CmOnePage);
        EXPECT_EQ(w.GetPage2(), nullptr);
        EXPECT_EQ(w.GetPageText(), "Page 2");
        w.RouteCommand(DovraPreviewWin::CmClosePreview);
    });
}

// The page text names both pages shown, whole: the frame grows with its text and the buttons
// after it move along, never over it.
TEST_F(PreviewTest, ThePageTextShowsBothPagesWhole) {
    Pages pages(70);
    Preview(pages, [this](DovraPreviewWin& w) {
        // Sixty presses lead from page 1 to page 61; with 70 pages there is a page 62 to show
        // beside it.
        for (int i = 1; i < 61; ++i) host.PressKey(pl::VK_NEXT);
        w.RouteCommand(DovraPreviewWin::CmTwoPages);
        // Each text is the result of the command or key at the end of the round before, so the
        // order here and the three conditions below must change together. The text shrinks and
        // grows again on the way.
        const std::string expected[] = {"Page 61 - 62", "Page 61", "Page 60", "Page 60 - 61"};
        for (const std::string& text : expected) {
            SCOPED_TRACE(text);
            EXPECT_EQ(w.GetPageText(), text);
            const pl::TControlBar& bar = *w.GetControlBar();
            const pl::TGadget* gadget = bar.GadgetWithId(DovraPreviewWin::PageText);
            ASSERT_NE(gadget, nullptr);
            std::unique_ptr<pl::TDC> dc = pl::CreateScreenDC();
            ASSERT_NE(dc, nullptr);
            dc->SelectObject(bar.GetFont());
            // The text starts past the frame's border and a padding of 4 and ends before the
            // border on the right.
            EXPECT_GE(gadget->GetBounds().Width(), 1 + 4 + dc->GetTextExtent(text).cx + 1);
            // Neighbours may touch but not overlap, whichever text has just set the width of the
            // frame.
            for (int i = 0; i + 1 < bar.NumGadgets(); ++i)
                EXPECT_LE(bar.GadgetAt(i)->GetBounds().right, bar.GadgetAt(i + 1)->GetBounds().left);
            if (text == "Page 61 - 62") w.RouteCommand(DovraPreviewWin::CmOnePage);
            if (text == "Page 61") host.PressKey(pl::VK_PRIOR);
            if (text == "Page 60") w.RouteCommand(DovraPreviewWin::CmTwoPages);
        }
        w.RouteCommand(DovraPreviewWin::CmClosePreview);
    });
}

TEST_F(PreviewTest, PageDownStopsAtTheLastPage) {
    Pages pages(3);
    Preview(pages, [this](DovraPreviewWin& w) {
        // Two presses reach page 3; the other three must change nothing.
        for (int i = 0; i < 5; ++i) host.PressKey(pl::VK_NEXT);
        EXPECT_EQ(w.GetPageText(), "Page 3");
        EXPECT_EQ(w.GetPage1()->GetPage().Texts(), "page 3\n");
        w.RouteCommand(DovraPreviewWin::CmTwoPages);  // the second page is past the end: white
        EXPECT_TRUE(Blank(*w.GetPage2()));
        host.PressKey(pl::VK_ESCAPE);
    });
}

TEST_F(PreviewTest, EndsWithPrintRequestedOnlyFromThePrintCommands) {
    // The actions get the host and the window as arguments because the table's lambdas capture
    // nothing. Each one must end the preview, or the modal call would not be answered properly.
    struct Case { const char* name; std::function<void(pl::HeadlessWinHost&, DovraPreviewWin&)> act; bool print; };
    const Case cases[] = {
        {"Esc", [](pl::HeadlessWinHost& h, DovraPreviewWin&) { h.PressKey(pl::VK_ESCAPE); }, false},
        {"close button", [](pl::HeadlessWinHost&, DovraPreviewWin& w) { w.RouteCommand(DovraPreviewWin::CmClosePreview); }, false},
        {"window closed", [](pl::HeadlessWinHost&, DovraPreviewWin& w) { w.SendMessage(pl::WM_CLOSE); }, false},
        {"print button", [](pl::HeadlessWinHost&, DovraPreviewWin& w) { w.RouteCommand(DovraPreviewWin::CmPrint); }, true},
        {"Ctrl+P", [](pl::HeadlessWinHost& h, DovraPreviewWin&) { h.PressKey('P', {false, true, false}); }, true},
    };
    for (const Case& c : cases) {
        Pages pages(2);
        EXPECT_EQ(Preview(pages, [&](DovraPreviewWin& w) { c.act(host, w); }), c.print) << c.name;
        // However the preview ended, the main window it had hidden must be back before the next
        // case starts.
        EXPECT_TRUE(main->IsShown()) << c.name;
    }
}

TEST_F(PreviewTest, APrintoutWithoutPageOneShowsAWhitePage) {
    // HasPage refuses even page 1 here, yet the preview still opens and has a page window to show.
    Pages none(0);
    Preview(none, [this](DovraPreviewWin& w) {
        EXPECT_TRUE(Blank(*w.GetPage1()));
        w.RouteCommand(DovraPreviewWin::CmClosePreview);
    });
}

TEST_F(PreviewTest, TwoPagesAreOfferedOnlyForPortraitPaper) {
    Pages pages(4);
    Preview(pages, [](DovraPreviewWin& w) {
        EXPECT_TRUE(Enabled(w, DovraPreviewWin::CmTwoPages));
        w.RouteCommand(DovraPreviewWin::CmClosePreview);
    });
    // The orientation is changed between two previews of the same printout, so the difference
    // comes from the paper alone.
    printer.GetSetup().orientation = pl::DMORIENT_LANDSCAPE;
    Preview(pages, [](DovraPreviewWin& w) {
        EXPECT_FALSE(Enabled(w, DovraPreviewWin::CmTwoPages));
        w.RouteCommand(DovraPreviewWin::CmClosePreview);
    });
}

TEST_F(PreviewTest, CoversTheMainWindowWhichEndsWhereThePreviewWas) {
    main->MoveWindow(pl::TRect(10, 20, 1010, 720));
    Pages pages(2);
    // The new place differs from the old one in position and in width, 900 instead of 1000, so
    // both must be carried over to the main window.
    const pl::TRect moved(40, 30, 940, 730);
    Preview(pages, [&](DovraPreviewWin& w) {
        EXPECT_EQ(w.GetWindowRect(), pl::TRect(10, 20, 1010, 720));
        EXPECT_FALSE(main->IsShown());
        EXPECT_FALSE(main->IsWindowEnabled());
        // An A4 page keeps the paper's proportions: 67 % as wide as high.
        const pl::TRect page = w.GetPage1()->GetWindowRect();
        EXPECT_GT(page.Height(), 300);
        // Both sides are whole pixels and the division truncates: a height of 601 allows a width
        // of 402, not 403.
        EXPECT_EQ(page.Width(), page.Height() * 67 / 100);
        w.MoveWindow(moved);
        w.RouteCommand(DovraPreviewWin::CmClosePreview);
    });
    // Checked only after Preview has returned, since the main window stays hidden and disabled
    // while the preview is open.
    EXPECT_EQ(main->GetWindowRect(), moved);
    EXPECT_TRUE(main->IsShown());
    EXPECT_TRUE(main->IsWindowEnabled());
}

}  // namespace
