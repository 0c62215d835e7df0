/*
 * Turns style numbers into point sizes, fonts, line heights and HTML tags, and caches the fonts.
 * StiliList normalises a number before it stores or seeks it, so numbers that mean the same style
 * share one entry. GetRowStyle ties the parts together: it searches the program's list and, on a
 * miss, has the list build the font on a screen device and keep it.
 */
#include "tables/stileriga.h"

#include "base/impostazionibase.h"

#include <algorithm>

namespace {

bool IsSizeCode(int size) { return size == 80 || size == 100 || size == 120 || size == 140; }

int PointsOfStyle(int style) {
    switch (GetStyleSize(style)) {
    case 80: return 8;
    case 120: return 12;
    case 140: return 14;
    // Takes in both 100 and 0: they give the same 10 points but remain different style numbers,
    // each with its own cache entry.
    default: return 10;
    }
}

}  // namespace

int MakeStyleNumber(int size, bool bold, bool italic) {
    int style = IsSizeCode(size) ? size : 0;
    if (bold) style |= StyleBoldBit;
    if (italic) style |= StyleItalicBit;
    return style;
}

// An unknown size is dropped and the flags survive: 90 with the bold bit becomes the bold bit
// alone.
int NormaliseStyleNumber(int style) {
    return MakeStyleNumber(GetStyleSize(style), IsStyleBold(style), IsStyleItalic(style));
}

// Only the two flag bits are masked off, so any other stray bit spoils the size: 80 with 0x1000
// set is no size code and gives 0.
int GetStyleSize(int style) {
    int size = style & ~(StyleBoldBit | StyleItalicBit);
    return IsSizeCode(size) ? size : 0;
}

bool IsStyleBold(int style) { return (style & StyleBoldBit) != 0; }
bool IsStyleItalic(int style) { return (style & StyleItalicBit) != 0; }
int BoldStyleNumber() { return StyleBoldBit; }

int PointsToLogicalHeight(int points, const pl::TDC& device, int zoom) {
    int ppi = device.GetDeviceCaps(pl::LOGPIXELSY);
    if (ppi <= 0) return points;
    long double s = zoom > 0 ? points * static_cast<long double>(zoom) * 0.01L
                             : static_cast<long double>(points);
    // The cast cuts toward zero: 10 points at 96 dots per inch and zoom 125 make 12.5 points, or
    // 16.67 dots, and the result is -16.
    return -static_cast<int>(ppi * s * (1.0L / 72.0L));
}

// Without a screen device the points come back as they are, positive, where a measured height is
// negative.
int PointsToScreenHeight(int points, int zoom) {
    std::unique_ptr<pl::TDC> screen = pl::CreateScreenDC();
    return screen != nullptr ? PointsToLogicalHeight(points, *screen, zoom) : points;
}

// Replaces what out held. The font tag is begun without its end so that the red colour can still
// join it; at the default size it is written for negative values only.
void GetStyleHtmlOpenTags(CStringA& out, int style, bool negative) {
    out = CStringA();
    const char* font = nullptr;
    switch (GetStyleSize(style)) {
    case 80: font = "<FONT SIZE=2"; break;
    case 120: font = "<FONT SIZE=4"; break;
    case 140: font = "<FONT SIZE=6"; break;
    default: font = negative ? "<FONT " : nullptr; break;
    }
    if (font != nullptr) {
        out += CStringA(font);
        out += CStringA(negative ? " COLOR=\"RED\">" : ">");
    }
    if (IsStyleBold(style)) out += CStringA("<B>");
    if (IsStyleItalic(style)) out += CStringA("<EM>");
}

void GetStyleHtmlCloseTags(CStringA& out, int style, bool negative) {
    out = CStringA();
    if (IsStyleBold(style)) out += CStringA("</B>");
    if (IsStyleItalic(style)) out += CStringA("</EM>");
    const int size = GetStyleSize(style);
    // Must name the same cases in which GetStyleHtmlOpenTags opens a font tag, else the export has
    // one unclosed or one closed too often. Both calls therefore need the same style and negative.
    if (size == 80 || size == 120 || size == 140 || negative) out += CStringA("</FONT>");
}

StileRiga::StileRiga(pl::TDC& device, int style, const CStringA& fontName, int zoom)
    : m_style(NormaliseStyleNumber(style)) {
    m_font = std::make_unique<pl::TFont>(
        fontName.CStr(), PointsToLogicalHeight(PointsOfStyle(m_style), device, zoom), 0, 0, 0,
        IsStyleBold(m_style) ? pl::FW_BOLD : pl::FW_NORMAL, pl::FF_SWISS | pl::VARIABLE_PITCH,
        IsStyleItalic(m_style) ? 1 : 0, 0, 0, pl::DEFAULT_CHARSET);
    MeasureLineHeight(device);
}

int StileRiga::MeasureLineHeight(pl::TDC& device) {
    device.SelectObject(*m_font);
    pl::TTextMetric tm;
    device.GetTextMetrics(tm);
    m_lineHeight = tm.tmHeight + tm.tmExternalLeading + 2;
    // The device outlives this call and must not keep m_font selected, since the font goes away
    // with this object.
    device.RestoreFont();
    return m_lineHeight;
}

// Replaces an entry of the same number, so a StileRiga obtained earlier for that number is
// destroyed. Others stay where they are, because the vector moves only the pointers to them.
StileRiga& StiliList::CreateStyle(pl::TDC& device, int style, const CStringA& fontName,
                                  int zoom) {
    style = NormaliseStyleNumber(style);
    RemoveStyle(style);
    m_styles.insert(m_styles.begin(), std::make_unique<StileRiga>(device, style, fontName, zoom));
    return *m_styles.front();
}

StileRiga* StiliList::FindStyle(int style) const {
    style = NormaliseStyleNumber(style);
    for (const auto& s : m_styles)
        if (s->GetStyleNumber() == style) return s.get();
    return nullptr;
}

bool StiliList::RemoveStyle(int style) {
    style = NormaliseStyleNumber(style);
    auto it = std::find_if(m_styles.begin(), m_styles.end(),
                           [style](const auto& s) { return s->GetStyleNumber() == style; });
    if (it == m_styles.end()) return false;
    m_styles.erase(it);
    return true;
}

bool StiliList::Clear() {
    m_styles.clear();
    return true;
}

namespace {

StiliList* g_rowStyles = nullptr;

}  // namespace

StiliList* GetRowStyles() { return g_rowStyles; }

StiliList* SetRowStyles(StiliList* styles) {
    StiliList* previous = g_rowStyles;
    g_rowStyles = styles;
    return previous;
}

// The cache is keyed by the style number alone: a style found keeps the font and zoom it was made
// with, and new settings show only after Clear or CreateStyle.
StileRiga* GetRowStyle(int style) {
    if (g_rowStyles == nullptr) return nullptr;
    if (StileRiga* found = g_rowStyles->FindStyle(style)) return found;
    const ImpostazioniBase* settings = GetSettings();
    std::unique_ptr<pl::TDC> screen = pl::CreateScreenDC();
    return &g_rowStyles->CreateStyle(*screen, style, settings->FontName, settings->Zoom);
}
