// The drawing resources that the grid views and the table printout share: colours, pens,
// brushes, cursors and the base fonts, for the screen or for a printer.
#pragma once
#include "base/cstringa.h"
#include "platform/gdi.h"

#include <array>
#include <memory>
#include <optional>

class StileBase {
public:
    enum Penna : int { PenBlack, PenWhite, PenLine, PenDarkShadow, PenDotted, PenDotted2, PenCount };
    enum Pennello : int { BrushShadow, BrushWindow, BrushCount };
    enum Cursore : int { CursorIBeam, CursorArrow, CursorWait, CursorProgram, CursorCount };
    enum FontBase : int {
        Font10, Font9, Font10Bold, Font10Light, Font9Light, Font9Bold, FontCount
    };
    static constexpr int ProgramCursorId = 3008;

    StileBase(pl::TDC& device, bool printing, int zoom);
    ~StileBase() = default;
    StileBase(const StileBase&) = delete;
    StileBase& operator=(const StileBase&) = delete;

    void CreateResources(pl::TDC& device);
    void FreeResources();
    void Recreate(pl::TDC& device);
    std::unique_ptr<pl::TFont> CreateFont(int points, int weight, bool italic, pl::TDC& device,
                                          int zoom) const;

    bool IsPrinting() const { return m_printing; }
    int GetZoom() const { return m_zoom; }
    const CStringA& GetFontName() const { return m_fontName; }
    pl::TColor GetTextColor() const { return m_textColour; }
    pl::TColor GetSelectedTextColor() const { return m_selectedColour; }
    pl::TColor GetNegativeColor() const { return m_negativeColour; }
    const pl::TPen& GetPen(Penna which) const { return *m_pens[which]; }
    const pl::TBrush& GetBrush(Pennello which) const { return *m_brushes[which]; }
    const pl::TCursor& GetCursor(Cursore which) const { return *m_cursors[which]; }
    const pl::TFont& GetFont(FontBase which) const { return *m_fonts[which]; }
    bool HasResources() const { return m_fonts[0] != nullptr; }

private:
    void ChooseFontName();

    bool m_printing;
    int m_zoom;
    CStringA m_fontName;
    pl::u8 m_pitchAndFamily = pl::DEFAULT_PITCH;
    pl::u8 m_charSet = pl::ANSI_CHARSET;
    pl::TColor m_textColour;
    pl::TColor m_selectedColour;
    pl::TColor m_negativeColour;
    std::array<std::optional<pl::TPen>, PenCount> m_pens;
    std::array<std::optional<pl::TBrush>, BrushCount> m_brushes;
    std::array<std::optional<pl::TCursor>, CursorCount> m_cursors;
    std::array<std::unique_ptr<pl::TFont>, FontCount> m_fonts;
};

// The screen's drawing resources for the whole program; null before start-up and after
// shutdown. The shell creates and installs them.
StileBase* GetStileBase();
StileBase* SetStileBase(StileBase* resources);  // returns the previous one
inline StileBase* InstallGlobal(StileBase* resources) { return SetStileBase(resources); }
