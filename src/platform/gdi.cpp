/*
 * Implements font descriptions, the table of system colours and the access point for screen
 * contexts. Colours and the host are program-wide state: painting code reads the table at each
 * call, and a change to it repaints nothing by itself. A host must be installed before
 * CreateScreenDC can return a context, so callers have to handle null.
 */
#include "platform/gdi.h"


#include <array>

namespace pl {

// The buffer is cleared first and at most 31 bytes are copied, so the last byte stays zero even
// when strncpy cuts the name and adds no terminator.
void TLogFont::SetFaceName(const char* face) {
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    if (face != nullptr) std::strncpy(lfFaceName, face, sizeof lfFaceName - 1);
}

bool TLogFont::operator==(const TLogFont& o) const {
    return lfHeight == o.lfHeight && lfWidth == o.lfWidth && lfEscapement == o.lfEscapement &&
           lfOrientation == o.lfOrientation && lfWeight == o.lfWeight && lfItalic == o.lfItalic &&
           lfUnderline == o.lfUnderline && lfStrikeOut == o.lfStrikeOut &&
           lfCharSet == o.lfCharSet && lfOutPrecision == o.lfOutPrecision &&
           lfClipPrecision == o.lfClipPrecision && lfQuality == o.lfQuality &&
           lfPitchAndFamily == o.lfPitchAndFamily &&
           std::strncmp(lfFaceName, o.lfFaceName, sizeof lfFaceName) == 0;
}

// The parameters do not follow the field order of TLogFont: pitchAndFamily comes before italic
// here but last among the byte fields there. Swapped u8 arguments would compile unnoticed.
TFont::TFont(const char* face, int height, int width, int escapement, int orientation,
             int weight, u8 pitchAndFamily, u8 italic, u8 underline, u8 strikeOut, u8 charSet,
             u8 outPrecision, u8 clipPrecision, u8 quality) {
    m_logFont.lfHeight = height;
    m_logFont.lfWidth = width;
    m_logFont.lfEscapement = escapement;
    m_logFont.lfOrientation = orientation;
    m_logFont.lfWeight = weight;
    m_logFont.lfItalic = italic;
    m_logFont.lfUnderline = underline;
    m_logFont.lfStrikeOut = strikeOut;
    m_logFont.lfCharSet = charSet;
    m_logFont.lfOutPrecision = outPrecision;
    m_logFont.lfClipPrecision = clipPrecision;
    m_logFont.lfQuality = quality;
    m_logFont.lfPitchAndFamily = pitchAndFamily;
    m_logFont.SetFaceName(face);
}

namespace {

constexpr int SysColorCount = 31;

std::array<TColor, SysColorCount> ClassicScheme() {
    std::array<TColor, SysColorCount> c{};
    // Every entry starts light grey, so an index without a colour of its own below gives 192, 192,
    // 192 and not black.
    c.fill(TColor(192, 192, 192));
    c[COLOR_WINDOW] = TColor::White;
    c[COLOR_WINDOWTEXT] = TColor::Black;
    c[COLOR_HIGHLIGHT] = TColor(0, 0, 128);
    c[COLOR_HIGHLIGHTTEXT] = TColor::White;
    c[COLOR_BTNFACE] = TColor(192, 192, 192);
    c[COLOR_BTNSHADOW] = TColor(128, 128, 128);
    c[COLOR_APPWORKSPACE] = TColor(128, 128, 128);
    c[COLOR_GRAYTEXT] = TColor(128, 128, 128);
    c[COLOR_BTNTEXT] = TColor::Black;
    c[COLOR_3DDKSHADOW] = TColor::Black;
    c[COLOR_3DLIGHT] = TColor(192, 192, 192);
    c[COLOR_BTNHIGHLIGHT] = TColor::White;
    c[COLOR_ACTIVECAPTION] = TColor(0, 0, 128);
    c[COLOR_CAPTIONTEXT] = TColor::White;
    return c;
}

// A function-local static is built on first use, so colours can be read even while other globals
// are being initialised.
std::array<TColor, SysColorCount>& SysColors() {
    static std::array<TColor, SysColorCount> colours = ClassicScheme();
    return colours;
}

GdiHost* g_gdiHost = nullptr;

}  // namespace

TColor GetSysColor(int index) {
    // Valid indices are 0 to 30; others read as black here and are ignored by SetSysColor.
    if (index < 0 || index >= SysColorCount) return TColor::Black;
    return SysColors()[index];
}

void SetSysColor(int index, TColor colour) {
    if (index >= 0 && index < SysColorCount) SysColors()[index] = colour;
}

void ResetSysColors() { SysColors() = ClassicScheme(); }

// Only the pointer is stored, so the host must outlive its installation. The previous one is
// returned so that a temporary host can be swapped out again.
GdiHost* SetGdiHost(GdiHost* host) {
    GdiHost* previous = g_gdiHost;
    g_gdiHost = host;
    return previous;
}

std::unique_ptr<TDC> CreateScreenDC() {
    return g_gdiHost != nullptr ? g_gdiHost->CreateScreenDC() : nullptr;
}

}  // namespace pl
