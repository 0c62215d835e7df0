// Drawing resources and device contexts under the names the program's drawing code uses.
// The values of the constants are those that stored settings and documented behaviour quote.
#pragma once
#include "platform/core.h"
#include "platform/fonts.h"

#include <cstring>
#include <memory>
#include <string_view>

namespace pl {

// A colour as red, green and blue in the low three bytes (0x00BBGGRR).
class TColor {
public:
    constexpr TColor() = default;
    constexpr TColor(int r, int g, int b)
        : m_value(static_cast<u32>(r & 0xFF) | static_cast<u32>(g & 0xFF) << 8 |
                  static_cast<u32>(b & 0xFF) << 16) {}
    static constexpr TColor FromValue(u32 value) {
        TColor c;
        c.m_value = value & 0xFFFFFF;
        return c;
    }
    constexpr int Red() const { return static_cast<int>(m_value & 0xFF); }
    constexpr int Green() const { return static_cast<int>(m_value >> 8 & 0xFF); }
    constexpr int Blue() const { return static_cast<int>(m_value >> 16 & 0xFF); }
    constexpr u32 Value() const { return m_value; }
    constexpr bool operator==(const TColor&) const = default;

    static const TColor Black, White;

private:
    u32 m_value = 0;
};
inline constexpr TColor TColor::Black{0, 0, 0};
inline constexpr TColor TColor::White{255, 255, 255};

// System colours.
enum : int {
    COLOR_ACTIVECAPTION = 2,
    COLOR_CAPTIONTEXT = 9,
    COLOR_APPWORKSPACE = 12,
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
};
// The classic desktop scheme until a host or a test says otherwise.
TColor GetSysColor(int index);
void SetSysColor(int index, TColor colour);
void ResetSysColors();

// Device capabilities.
enum : int {
    HORZSIZE = 4,  // millimetres
    VERTSIZE = 6,
    HORZRES = 8,  // pixels
    VERTRES = 10,
    BITSPIXEL = 12,  // colour bits of a pixel in one plane
    PLANES = 14,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,  // printers: the whole sheet, and where the printable area starts
    PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112,
    PHYSICALOFFSETY = 113,
};

// Font attributes.
enum : int { FW_DONTCARE = 0, FW_LIGHT = 300, FW_NORMAL = 400, FW_BOLD = 700 };
// Character sets, pitches and families: platform/fonts.h.
inline constexpr u8 FF_DONTCARE = 0x00;
inline constexpr u8 OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0, DEFAULT_QUALITY = 0;

struct TLogFont {
    int lfHeight = 0;  // < 0: character height, > 0: cell height, 0: the device's default
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_NORMAL;
    u8 lfItalic = 0;
    u8 lfUnderline = 0;
    u8 lfStrikeOut = 0;
    u8 lfCharSet = DEFAULT_CHARSET;
    u8 lfOutPrecision = OUT_DEFAULT_PRECIS;
    u8 lfClipPrecision = CLIP_DEFAULT_PRECIS;
    u8 lfQuality = DEFAULT_QUALITY;
    u8 lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    char lfFaceName[32] = {};  // 31 characters at most, as the font enumeration gives them

    void SetFaceName(const char* face);  // cut to 31 characters; null gives an empty name
    bool operator==(const TLogFont& o) const;
};

class TFont {
public:
    explicit TFont(const TLogFont& logFont) : m_logFont(logFont) {}
    TFont(const char* face, int height, int width = 0, int escapement = 0, int orientation = 0,
          int weight = FW_NORMAL, u8 pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE,
          u8 italic = 0, u8 underline = 0, u8 strikeOut = 0, u8 charSet = DEFAULT_CHARSET,
          u8 outPrecision = OUT_DEFAULT_PRECIS, u8 clipPrecision = CLIP_DEFAULT_PRECIS,
          u8 quality = DEFAULT_QUALITY);
    const TLogFont& GetObject() const { return m_logFont; }

private:
    TLogFont m_logFont;
};

enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2 };

class TPen {
public:
    explicit TPen(TColor colour, int width = 1, int style = PS_SOLID)
        : m_colour(colour), m_width(width), m_style(style) {}
    TColor GetColor() const { return m_colour; }
    int GetWidth() const { return m_width; }
    int GetStyle() const { return m_style; }

private:
    TColor m_colour;
    int m_width;
    int m_style;
};

class TBrush {
public:
    explicit TBrush(TColor colour) : m_colour(colour) {}
    TColor GetColor() const { return m_colour; }

private:
    TColor m_colour;
};

// System cursors keep their ids; a program cursor is named by its resource id.
enum : int { IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514 };

class TCursor {
public:
    static TCursor System(int id) { return TCursor(true, id); }
    static TCursor FromResource(int id) { return TCursor(false, id); }
    bool IsSystem() const { return m_system; }
    int GetId() const { return m_id; }

private:
    TCursor(bool system, int id) : m_system(system), m_id(id) {}
    bool m_system;
    int m_id;
};

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    u8 tmItalic = 0;
};

enum : int { TRANSPARENT = 1, OPAQUE = 2 };  // background modes of text
enum : u32 { ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004 };

// A device context: the screen, a window, a memory image or a printer page. Coordinates are
// device pixels from the top left of the window's client area or the page.
class TDC {
public:
    virtual ~TDC() = default;
    virtual int GetDeviceCaps(int index) const = 0;
    // The selected font stays selected until it is replaced or restored.
    virtual void SelectObject(const TFont& font) = 0;
    virtual void RestoreFont() = 0;  // back to the font before the last selection
    virtual bool GetTextMetrics(TTextMetric& out) const = 0;
    virtual TSize GetTextExtent(const char* text, int length) const = 0;
    TSize GetTextExtent(std::string_view text) const {
        return GetTextExtent(text.data(), static_cast<int>(text.size()));
    }

    // Drawing state: the pen and brush stay selected until replaced.
    virtual void SelectObject(const TPen& pen) = 0;
    virtual void SelectObject(const TBrush& brush) = 0;
    virtual void SetTextColor(TColor c) = 0;
    virtual void SetBkColor(TColor c) = 0;
    virtual void SetBkMode(int mode) = 0;  // TRANSPARENT or OPAQUE
    // Drawing outside it is left out; null: the whole surface. A DC that paints an update
    // never draws outside the update, whatever is selected: a clip only narrows it.
    virtual void SelectClipRect(const TRect* r) = 0;
    virtual TRect GetClipBox() const = 0;

    virtual void FillRect(const TRect& r, const TBrush& brush) = 0;
    // Every pixel's colour inverted: doing it twice gives back the picture.
    virtual void InvertRect(const TRect& r) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;  // the end point itself is not drawn
    virtual void Rectangle(const TRect& r) = 0;  // the pen's frame, the brush inside
    // The text's top left at (x, y), in the text colour; the background as the mode says.
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // As TextOut; ETO_OPAQUE fills the rectangle with the background colour first and
    // ETO_CLIPPED keeps the text inside it.
    virtual void ExtTextOut(int x, int y, u32 options, const TRect* r, std::string_view text) = 0;
    virtual TColor GetPixel(int x, int y) const = 0;  // black outside the surface
};

// Clips drawing to a rectangle for a scope; the whole surface again after it.
class ScopedClip {
public:
    ScopedClip(TDC& dc, const TRect& r) : m_dc(dc) { m_dc.SelectClipRect(&r); }
    ~ScopedClip() { m_dc.SelectClipRect(nullptr); }
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;

private:
    TDC& m_dc;
};

// Where device contexts of the screen come from; the host installs one.
class GdiHost {
public:
    virtual ~GdiHost() = default;
    virtual std::unique_ptr<TDC> CreateScreenDC() = 0;
};
// The program's host and the test programs install one; without it there is no screen and
// CreateScreenDC gives null.
GdiHost* SetGdiHost(GdiHost* host);  // returns the previous one
inline GdiHost* InstallGlobal(GdiHost* host) { return SetGdiHost(host); }
std::unique_ptr<TDC> CreateScreenDC();

}  // namespace pl
