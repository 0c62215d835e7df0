// Row styles: the style number a row carries, the font it stands for on a device at a zoom,
// the list that caches those fonts, and the HTML tags a style is exported with.
#pragma once
#include "base/cstringa.h"
#include "platform/gdi.h"

#include <memory>
#include <vector>

// A style number is a size code (80, 100, 120 or 140 for 8 to 14 points; anything else is the
// default 10 points and normalises to 0), OR 0x400 for bold, OR 0x800 for italic.
inline constexpr int StyleBoldBit = 0x400;
inline constexpr int StyleItalicBit = 0x800;

int MakeStyleNumber(int size, bool bold, bool italic);
int NormaliseStyleNumber(int style);
int GetStyleSize(int style);  // 80, 100, 120, 140 or 0
bool IsStyleBold(int style);
bool IsStyleItalic(int style);
int BoldStyleNumber();        // the style of total rows

// A font height for CreateFont: negative, so that it asks for the character height in device
// units; a device without a resolution gets the points unchanged. Zoom is in percent; 0 or
// less counts as 100.
int PointsToLogicalHeight(int points, const pl::TDC& device, int zoom);
int PointsToScreenHeight(int points, int zoom);

void GetStyleHtmlOpenTags(CStringA& out, int style, bool negative);
void GetStyleHtmlCloseTags(CStringA& out, int style, bool negative);

// The font of one style on one device.
class StileRiga {
public:
    StileRiga(pl::TDC& device, int style, const CStringA& fontName, int zoom);

    int GetStyleNumber() const { return m_style; }
    int GetLineHeight() const { return m_lineHeight; }
    const pl::TFont& GetFont() const { return *m_font; }
    // Character height plus external leading plus 2, as the font measures on the device.
    int MeasureLineHeight(pl::TDC& device);

private:
    int m_style;
    int m_lineHeight = 0;
    std::unique_ptr<pl::TFont> m_font;
};

// The styles made so far, newest first; a style is made again when it is created anew.
class StiliList {
public:
    StileRiga& CreateStyle(pl::TDC& device, int style, const CStringA& fontName, int zoom);
    StileRiga* FindStyle(int style) const;  // nullptr: not made yet
    bool RemoveStyle(int style);
    bool Clear();
    int Count() const { return static_cast<int>(m_styles.size()); }

private:
    std::vector<std::unique_ptr<StileRiga>> m_styles;
};

// The row styles of the whole program; null before start-up and after shutdown. The shell
// creates and installs them.
StiliList* GetRowStyles();
StiliList* SetRowStyles(StiliList* styles);  // returns the previous one
inline StiliList* InstallGlobal(StiliList* styles) { return SetRowStyles(styles); }
// The row style with that number, made on the screen with the settings' font and zoom when
// it does not exist yet; null without the program's row styles.
StileRiga* GetRowStyle(int style);
