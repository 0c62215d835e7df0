/*
 * Checks how a PageGeometry turns a device's capabilities into measures of the sheet, then
 * converts lengths and rectangles with them. GeometryOf reads the capabilities through a recording
 * DC, so no printer is needed. They come from A4, which gives a 600 dpi sheet with optional
 * offsets, or are filled in by hand.
 */
#include "output/pagegeometry.h"

#include "platform/displaylist.h"
#include "platform/printer.h"

#include <gtest/gtest.h>

namespace {

PageGeometry GeometryOf(const pl::PrinterCaps& caps) {
    pl::RecordingDC dc(caps, nullptr);
    PageGeometry g;
    g.Read(dc);
    return g;
}

pl::PrinterCaps A4(int offsetX = 0, int offsetY = 0) {
    pl::PrinterSettings s;
    s.offsetX = offsetX;
    s.offsetY = offsetY;
    return s.Caps();
}

TEST(PageGeometry, IsAllZeroUntilRead) {
    const PageGeometry g;
    EXPECT_EQ(g.paperWidthPx, 0);
    EXPECT_EQ(g.pixelsPerMmX, 0);
    EXPECT_EQ(g.TenthMmToPixelsX(100, 100), 0);
}

TEST(PageGeometry, ReadsTheSheetAndItsOffsets) {
    const PageGeometry g = GeometryOf(A4(60, 90));
    EXPECT_EQ(g.paperWidthPx, 4960);
    EXPECT_EQ(g.paperHeightPx, 7015);
    // An offset counts on both edges of the printable size, 4960 - 2 * 60 = 4840, but only once to
    // the right of the origin, 4960 - 60 = 4900.
    EXPECT_EQ(g.printableWidthPx, 4960 - 120);
    EXPECT_EQ(g.printableHeightPx, 7015 - 180);
    EXPECT_EQ(g.leftOffsetPx, 60);
    EXPECT_EQ(g.topOffsetPx, 90);
    EXPECT_EQ(g.widthRightOfOriginPx, 4900);
    EXPECT_EQ(g.heightBelowOriginPx, 6925);
    EXPECT_EQ(g.leftOffsetMm, static_cast<int>(60 / g.pixelsPerMmX));
    EXPECT_EQ(g.paperWidthMm, 210);
    EXPECT_EQ(g.paperHeightMm, 296);  // 7015 / (7015 / 297) comes out a hair below 297
}

TEST(PageGeometry, ConvertsTenthsOfAMillimetreTruncatingTowardZero) {
    const PageGeometry a4 = GeometryOf(A4());
    EXPECT_EQ(a4.printableWidthMm, 210);
    // The second argument is a percentage: 10 mm make 236.19 pixels, and at 50 % 118.09.
    EXPECT_EQ(a4.TenthMmToPixelsX(100, 100), 236);  // 4960 / 210 = 23.619... per mm
    EXPECT_EQ(a4.TenthMmToPixelsX(100, 50), 118);

    pl::PrinterCaps odd;  // 9.9 pixels per mm
    odd.horzRes = odd.vertRes = 99;
    odd.horzSize = odd.vertSize = 10;
    const PageGeometry g = GeometryOf(odd);
    // 100 tenths at 10 % are 1 mm. Rounding would give 10, and flooring the negative length -10.
    EXPECT_EQ(g.TenthMmToPixelsX(100, 10), 9);    // 9.9
    EXPECT_EQ(g.TenthMmToPixelsX(-100, 10), -9);  // -9.9
    EXPECT_EQ(g.TenthMmToPixelsY(-100, 10), -9);
}

TEST(PageGeometry, TheTopOfThePaperLiesAboveTheDeviceOrigin) {
    const PageGeometry g = GeometryOf(A4(0, 90));
    EXPECT_EQ(g.TenthMmToDeviceY(0, 100), -90);
    EXPECT_EQ(g.TenthMmToDeviceY(100, 100), g.TenthMmToPixelsY(100, 100) - 90);
}

TEST(PageGeometry, MovesAndClipsRectanglesToThePrintableArea) {
    const PageGeometry g = GeometryOf(A4(60, 90));
    EXPECT_EQ(g.ToPrintableOrigin(pl::TRect(100, 200, 300, 400)), pl::TRect(40, 110, 240, 310));
    struct Case { pl::TRect in, out; };
    // The printable area is 4840 by 6835. A rectangle wholly outside collapses onto the edge with
    // zero width and height instead of turning inside out.
    const Case cases[] = {
        {{-5, -3, 100, 100}, {0, 0, 100, 100}},
        {{10, 20, 99999, 99999}, {10, 20, 4840, 6835}},
        {{-50, 7000, -10, 8000}, {0, 6835, 0, 6835}},
    };
    for (const Case& c : cases) EXPECT_EQ(g.ClipToPrintable(c.in), c.out) << c.in.left << "," << c.in.top;
}

TEST(PageGeometry, ADeviceWithoutMillimetresUsesItsResolution) {
    pl::PrinterCaps caps = A4();
    caps.horzSize = 0;
    caps.vertSize = 0;
    EXPECT_EQ(GeometryOf(caps).pixelsPerMmX, 600 / 25.4L);
    // With neither millimetres nor a resolution the scale falls back to 1.
    caps.logPixelsY = 0;
    EXPECT_EQ(GeometryOf(caps).pixelsPerMmY, 1);
}

}  // namespace
