/*
 * Turns a device's resolution into pixels per tenth of a millimetre, scaled by a percentage.
 */
#include "tables/pixelspertenthmm.h"

namespace {

// An inch is 254 tenths of a millimetre: 96 ppi at 150 percent gives about 0.567.
long double PerTenthMm(int ppi, long double percent) {
    if (ppi == 0) return 1;
    long double factor = static_cast<long double>(ppi) / 254;
    if (percent > 0) factor = factor * percent / 100;
    return factor;
}

}  // namespace

long double PixelsPerTenthMmX(const pl::TDC& dc, long double percent) {
    return PerTenthMm(dc.GetDeviceCaps(pl::LOGPIXELSX), percent);
}

long double PixelsPerTenthMmY(const pl::TDC& dc, long double percent) {
    return PerTenthMm(dc.GetDeviceCaps(pl::LOGPIXELSY), percent);
}
