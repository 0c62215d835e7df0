#include "platform/headless/headlessdc.h"

#include <cstring>

namespace pl {

HeadlessDC::HeadlessDC(int ppi, TSize resolution) : m_ppi(ppi), m_resolution(resolution) {
    TLogFont system;
    system.lfHeight = -16;
    system.lfWeight = FW_BOLD;
    system.SetFaceName("System");
    m_fonts.push_back(system);
}

int HeadlessDC::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_ppi;
    case HORZRES: return m_resolution.cx;
    case VERTRES: return m_resolution.cy;
    default: return 0;
    }
}

void HeadlessDC::SelectObject(const TFont& font) { m_fonts.push_back(font.GetObject()); }

void HeadlessDC::RestoreFont() {
    if (m_fonts.size() > 1) m_fonts.pop_back();
}

TTextMetric HeadlessDC::MetricsFor(const TLogFont& font) {
    TTextMetric m;
    int h = font.lfHeight == 0 ? -16 : font.lfHeight;
    if (h < 0) {
        int c = -h;
        m.tmInternalLeading = c / 5;
        m.tmHeight = c + m.tmInternalLeading;
    } else {
        m.tmHeight = h;
        m.tmInternalLeading = h / 6;
    }
    m.tmAscent = m.tmHeight * 4 / 5;
    m.tmDescent = m.tmHeight - m.tmAscent;
    m.tmExternalLeading = m.tmHeight / 8;
    m.tmAveCharWidth = (m.tmHeight * 2 + 2) / 5 + (font.lfWeight > FW_NORMAL ? 1 : 0);
    m.tmMaxCharWidth = m.tmAveCharWidth * 2;
    m.tmWeight = font.lfWeight;
    m.tmItalic = font.lfItalic;
    return m;
}

bool HeadlessDC::GetTextMetrics(TTextMetric& out) const {
    out = MetricsFor(m_fonts.back());
    return true;
}

TSize HeadlessDC::GetTextExtent(const char* text, int length) const {
    if (text == nullptr || length < 0) length = 0;
    TTextMetric m = MetricsFor(m_fonts.back());
    return {length * m.tmAveCharWidth, m.tmHeight};
}

}  // namespace pl
