/*
 * Checks that drawing calls made on a printer page are recorded, carried over from page to page
 * and played back at another size. The recording context answers with the printer's measures and
 * keeps the calls in a list, which is taken away page by page and played onto an image in memory.
 */
#include "platform/displaylist.h"

#include "platform/headless/headlessdc.h"
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The printer settings supply the page's size and resolution, while a headless context at 600 dpi
// measures the text.
std::unique_ptr<pl::RecordingDC> A4DC() {
    const pl::PrinterSettings s;
    return std::make_unique<pl::RecordingDC>(s.Caps(), std::make_unique<pl::HeadlessDC>(600));
}

TEST(RecordingDC, AnswersAsAnA4SheetAt600Dpi) {
    pl::PrinterSettings s;
    auto dc = A4DC();
    // 210 mm at 600 dpi is 4960.6 dots and 297 mm is 7015.7; both are cut to whole dots.
    EXPECT_EQ(dc->GetDeviceCaps(pl::HORZRES), 4960);
    EXPECT_EQ(dc->GetDeviceCaps(pl::VERTRES), 7015);
    EXPECT_EQ(dc->GetDeviceCaps(pl::HORZSIZE), 210);
    EXPECT_EQ(dc->GetDeviceCaps(pl::VERTSIZE), 297);
    EXPECT_EQ(dc->GetDeviceCaps(pl::LOGPIXELSY), 600);
    s.orientation = pl::DMORIENT_LANDSCAPE;
    EXPECT_EQ(s.Caps().horzRes, 7015);
    EXPECT_EQ(s.Caps().vertRes, 4960);
}

TEST(RecordingDC, RecordsTheCallsOfAPageInOrderWithATextForm) {
    auto dc = A4DC();
    const int before = dc->GetTextExtent("abc").cx;
    pl::TLogFont lf;
    lf.lfHeight = -50;
    lf.lfWeight = pl::FW_BOLD;
    lf.SetFaceName("Arial");
    dc->SelectObject(pl::TFont(lf));
    EXPECT_EQ(dc->GetTextExtent("abc").cx, 3 * pl::HeadlessDC::MetricsFor(lf).tmAveCharWidth);
    dc->TextOut(10, 20, "abc");
    dc->MoveTo(0, 0);
    dc->LineTo(100, 0);
    dc->RestoreFont();
    EXPECT_EQ(dc->CurrentPage().ToText(),
              "font Arial -50 700\n"
              "text 10,20 'abc'\n"
              "moveto 0,0\n"
              "lineto 100,0\n"
              "restorefont\n");
    EXPECT_EQ(dc->GetTextExtent("abc").cx, before);  // measured in the device's own font again
}

TEST(RecordingDC, ANewPageStartsFromTheStateTheLastOneLeft) {
    auto dc = A4DC();
    pl::TLogFont lf;
    lf.lfHeight = -40;
    lf.SetFaceName("Arial");
    dc->SelectObject(pl::TFont(lf));
    dc->SetTextColor(pl::TColor(255, 0, 0));
    dc->TextOut(1, 2, "one");
    const pl::DisplayList first = dc->TakePage();
    EXPECT_EQ(first.Texts(), "one\n");
    dc->TextOut(3, 4, "two");
    // The font and colour chosen on the first page are recorded again at the head of this one, so
    // each page can be played alone. The colour is written blue, green, red, so 0000FF is red.
    EXPECT_EQ(dc->CurrentPage().ToText(), "font Arial -40 400\ntextcolor 0000FF\ntext 3,4 'two'\n");
}

TEST(DisplayList, PlaysScaledKeepingThePageProportions) {
    auto dc = A4DC();
    const pl::TBrush black(pl::TColor::Black);
    dc->FillRect(pl::TRect(0, 0, 2480, 3507), black);  // the top left quarter
    const pl::DisplayList page = dc->TakePage();
    pl::PixelImage image(496, 701);
    pl::HeadlessDC screen(image);
    // Of 496/4960 and 701/7015 the smaller scale, the second, holds both ways: 2480 becomes 247.8
    // and 3507 becomes 350.4, both cut down.
    page.Play(screen, pl::TSize(496, 701));
    // 701 / 7015 both ways: the quarter ends at 247, 350.
    EXPECT_EQ(image.At(246, 349), pl::TColor::Black);
    EXPECT_EQ(image.At(247, 349), pl::TColor::White);
    EXPECT_EQ(image.At(246, 350), pl::TColor::White);
    // A wider target than the page's proportions: the height decides.
    pl::PixelImage wide(1000, 701);
    pl::HeadlessDC wideDc(wide);
    // The page stays at the left edge and is not stretched, so the same columns are checked as
    // before.
    page.Play(wideDc, pl::TSize(1000, 701));
    EXPECT_EQ(wide.At(246, 349), pl::TColor::Black);
    EXPECT_EQ(wide.At(247, 349), pl::TColor::White);
}

}  // namespace
