// The printer page of a device context and the conversions of lengths in tenths of a
// millimetre at a scale percent into its pixels. Paper coordinates count from the sheet's
// corner, printable coordinates from the printable area's corner (the context's origin).
// Every conversion truncates toward zero.
#pragma once
#include "platform/core.h"
#include "platform/gdi.h"

class PageGeometry {
public:
    PageGeometry() = default;

    // Fills every field from the context's device capabilities.
    void Read(const pl::TDC& dc);

    int TenthMmToPixelsX(long double value, int percent) const;
    int TenthMmToPixelsY(long double value, int percent) const;
    // A distance from the paper's top edge in printable coordinates.
    int TenthMmToDeviceY(long double value, int percent) const;
    pl::TRect ToPrintableOrigin(pl::TRect r) const;
    pl::TRect ClipToPrintable(pl::TRect r) const;

    i32 printableWidthMm = 0;
    i32 printableHeightMm = 0;
    i32 printableWidthPx = 0;
    i32 printableHeightPx = 0;
    i32 leftOffsetMm = 0;
    i32 topOffsetMm = 0;
    i32 leftOffsetPx = 0;
    i32 topOffsetPx = 0;
    i32 widthRightOfOriginMm = 0;
    i32 heightBelowOriginMm = 0;
    i32 widthRightOfOriginPx = 0;
    i32 heightBelowOriginPx = 0;
    i32 paperWidthPx = 0;
    i32 paperHeightPx = 0;
    i32 paperWidthMm = 0;
    i32 paperHeightMm = 0;
    long double pixelsPerMmX = 0;
    long double pixelsPerMmY = 0;
};
