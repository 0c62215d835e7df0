// Lengths in tenths of a millimetre as device pixels: column widths on the screen at the
// program's zoom, and on paper at a printout's scale.
#pragma once
#include "platform/gdi.h"

// Pixels per tenth of a millimetre across (LOGPIXELSX / 254), times percent / 100. A device
// without a resolution gives 1. A percent of 0 or less counts as 100: a bad zoom read from the
// settings must not turn widths negative.
long double PixelsPerTenthMmX(const pl::TDC& dc, long double percent);
long double PixelsPerTenthMmY(const pl::TDC& dc, long double percent);
