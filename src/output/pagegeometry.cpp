/*
 * Reads a device context's page measures once and then converts lengths and rectangles from them
 * without asking the device again. Read must come before any conversion, since until then the
 * offsets and the pixels per millimetre are 0. Rectangles in paper pixels are first moved to the
 * printable origin and can then be clipped to the printable area.
 */
#include "output/pagegeometry.h"

namespace {

// Truncation toward zero of a real, as every conversion of the page does.
int Trunc(long double v) { return static_cast<int>(v); }

// A device that reports no size in millimetres would leave pixels per mm undefined: take the
// resolution instead (1 when that is missing too).
long double PerMm(int pixels, int mm, int ppi) {
    // The cast comes before the division to keep the fraction: 4760 pixels over 200 mm give 23.8,
    // not 23.
    if (mm != 0) return static_cast<long double>(pixels) / mm;
    return ppi != 0 ? static_cast<long double>(ppi) / 25.4L : 1;
}

int Clamp(int v, int limit) { return v < 0 ? 0 : (v > limit ? limit : v); }

}  // namespace

void PageGeometry::Read(const pl::TDC& dc) {
    printableWidthMm = dc.GetDeviceCaps(pl::HORZSIZE);
    printableHeightMm = dc.GetDeviceCaps(pl::VERTSIZE);
    printableWidthPx = dc.GetDeviceCaps(pl::HORZRES);
    printableHeightPx = dc.GetDeviceCaps(pl::VERTRES);
    pixelsPerMmX = PerMm(printableWidthPx, printableWidthMm, dc.GetDeviceCaps(pl::LOGPIXELSX));
    pixelsPerMmY = PerMm(printableHeightPx, printableHeightMm, dc.GetDeviceCaps(pl::LOGPIXELSY));
    leftOffsetPx = dc.GetDeviceCaps(pl::PHYSICALOFFSETX);
    topOffsetPx = dc.GetDeviceCaps(pl::PHYSICALOFFSETY);
    // Every millimetre value from here on divides by the pixels per mm, which must be set by now.
    leftOffsetMm = Trunc(leftOffsetPx / pixelsPerMmX);
    topOffsetMm = Trunc(topOffsetPx / pixelsPerMmY);
    paperWidthPx = dc.GetDeviceCaps(pl::PHYSICALWIDTH);
    paperHeightPx = dc.GetDeviceCaps(pl::PHYSICALHEIGHT);
    paperWidthMm = Trunc(paperWidthPx / pixelsPerMmX);
    paperHeightMm = Trunc(paperHeightPx / pixelsPerMmY);
    widthRightOfOriginPx = paperWidthPx - leftOffsetPx;
    heightBelowOriginPx = paperHeightPx - topOffsetPx;
    widthRightOfOriginMm = Trunc(widthRightOfOriginPx / pixelsPerMmX);
    heightBelowOriginMm = Trunc(heightBelowOriginPx / pixelsPerMmY);
}

int PageGeometry::TenthMmToPixelsX(long double value, int percent) const {
    // The factor 0.001 joins tenths of a millimetre and percent: 123 at 50 percent is 6.15 mm,
    // which at 10 pixels per mm is 61.5 and gives 61.
    return Trunc(value * percent * 0.001L * pixelsPerMmX);
}

int PageGeometry::TenthMmToPixelsY(long double value, int percent) const {
    return Trunc(value * percent * 0.001L * pixelsPerMmY);
}

int PageGeometry::TenthMmToDeviceY(long double value, int percent) const {
    // The offset is taken off before truncating, which matters above the printable area: 61.5 - 70
    // gives -8, while truncating first would give -9.
    return Trunc(value * percent * 0.001L * pixelsPerMmY - topOffsetPx);
}

pl::TRect PageGeometry::ToPrintableOrigin(pl::TRect r) const {
    // Both sides move by the same offset, so the size is unchanged.
    r.left -= leftOffsetPx;
    r.right -= leftOffsetPx;
    r.top -= topOffsetPx;
    r.bottom -= topOffsetPx;
    return r;
}

pl::TRect PageGeometry::ClipToPrintable(pl::TRect r) const {
    // Each edge is clamped by itself, so a rectangle wholly outside collapses to zero width or
    // height on the border.
    return pl::TRect(Clamp(r.left, printableWidthPx), Clamp(r.top, printableHeightPx),
                     Clamp(r.right, printableWidthPx), Clamp(r.bottom, printableHeightPx));
}
