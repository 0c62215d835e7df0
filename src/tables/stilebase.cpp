/*
 * Builds one set of drawing resources for a single target, screen or paper, out of constant
 * tables. CreateResources chooses the font face, resolves the colours for the target and then
 * fills the pens, brushes, cursors and fonts, which the object owns. The getters dereference these
 * members unchecked, so they must not be called between FreeResources and the next
 * CreateResources. The program-wide pointer only refers to an instance: replacing it deletes
 * nothing and hands the previous one back.
 */
#include "tables/stilebase.h"

#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "tables/stileriga.h"

namespace {

// One colour of a resource: a system colour on the screen or a fixed one, and on paper.
struct Colore {
    int screenSystem;  // -1: screenFixed
    pl::TColor screenFixed;
    int printSystem;   // -1: printFixed
    pl::TColor printFixed;

    // The system colour is asked for at the time of the call, so resources already built keep the
    // old one until Recreate. For PenLine the screen gives the window text colour, while on paper
    // printSystem is -1 and the fixed 84, 84, 84 is taken.
    pl::TColor For(bool printing) const {
        const int system = printing ? printSystem : screenSystem;
        if (system >= 0) return pl::GetSysColor(system);
        return printing ? printFixed : screenFixed;
    }
};

constexpr pl::TColor Black = pl::TColor::Black;
constexpr pl::TColor White = pl::TColor::White;
// Black only fills the fixed places here: with an index of 0 or more, For returns before it reads
// them.
constexpr Colore SysBoth(int index) { return {index, Black, index, Black}; }
constexpr Colore Fixed(pl::TColor c) { return {-1, c, -1, c}; }

// The one table of what each pen and brush is; the views decide where each is used.
struct PenDef {
    Colore colour;
    int style;
};
// Rows are found by position, so their order must follow the Penna enumeration.
constexpr PenDef PenTable[StileBase::PenCount] = {
    {Fixed(Black), pl::PS_SOLID},                                               // PenBlack
    {Fixed(White), pl::PS_SOLID},                                               // PenWhite
    {{pl::COLOR_WINDOWTEXT, Black, -1, pl::TColor(84, 84, 84)}, pl::PS_SOLID},  // PenLine
    {SysBoth(pl::COLOR_3DDKSHADOW), pl::PS_SOLID},                              // PenDarkShadow
    {{pl::COLOR_WINDOWTEXT, Black, -1, Black}, pl::PS_DOT},                     // PenDotted
    {{pl::COLOR_WINDOWTEXT, Black, -1, Black}, pl::PS_DOT},                     // PenDotted2
};
// Indexed by Pennello, in the same order.
constexpr Colore BrushTable[StileBase::BrushCount] = {
    SysBoth(pl::COLOR_BTNSHADOW),  // BrushShadow
    SysBoth(pl::COLOR_WINDOW),     // BrushWindow
};
constexpr Colore TextColour{pl::COLOR_WINDOWTEXT, Black, -1, Black};
constexpr Colore SelectedTextColour{pl::COLOR_HIGHLIGHTTEXT, Black, -1, pl::TColor(60, 60, 250)};
constexpr pl::TColor NegativeColour(255, 0, 0);

struct FontDef {
    int points, weight;
};
// Indexed by FontBase, so the entries must keep its order: the third one, 10 points bold, is
// Font10Bold.
constexpr FontDef FontTable[StileBase::FontCount] = {
    {10, pl::FW_NORMAL}, {9, pl::FW_NORMAL}, {10, pl::FW_BOLD},
    {10, pl::FW_LIGHT},  {9, pl::FW_LIGHT},  {9, pl::FW_BOLD},
};

struct Installed {
    bool found = false;
    pl::FontFamily first;
};

// Callback of the font enumeration: 1 asks for the next font and 0 ends the search. Entries
// without a face name are passed over, so a found font has a name that can be stored.
int TakeFirst(const pl::FontFamily& font, void* data) {
    auto* out = static_cast<Installed*>(data);
    if (font.faceName[0] == '\0') return 1;
    out->found = true;
    out->first = font;
    return 0;
}

// An empty name counts as not found, which sends ChooseFontName on to its next candidate.
Installed FindInstalled(const CStringA& face) {
    Installed result;
    if (!face.HasText()) return result;
    pl::GetFontList().EnumFontFamilies(face.CStr(), pl::ANSI_CHARSET, TakeFirst, &result);
    return result;
}

Installed FirstInstalled() {
    Installed result;
    pl::GetFontList().EnumFontFamilies("", pl::ANSI_CHARSET, TakeFirst, &result);
    return result;
}

}  // namespace

StileBase::StileBase(pl::TDC& device, bool printing, int zoom)
    : m_printing(printing), m_zoom(zoom) {
    CreateResources(device);
}

// The settings' interface font, else their table font, else the first installed font. The
// face stored is the font list's own spelling, with its pitch, family and character set.
void StileBase::ChooseFontName() {
    // The settings are used without a null check, so they must be in place before a StileBase is
    // constructed.
    const ImpostazioniBase* settings = GetSettings();
    const CStringA interfaceFont = settings->InterfaceFontName.HasText()
                                       ? settings->InterfaceFontName
                                       : LoadResString(3334);
    const CStringA tableFont =
        settings->FontName.HasText() ? settings->FontName : LoadResString(3333);
    Installed chosen = FindInstalled(interfaceFont);
    if (!chosen.found) chosen = FindInstalled(tableFont);
    if (!chosen.found) chosen = FirstInstalled();
    if (!chosen.found) {
        // No font at all: the font mapper substitutes whatever face is asked for.
        m_fontName = tableFont;
        m_pitchAndFamily = pl::DEFAULT_PITCH;
        m_charSet = pl::DEFAULT_CHARSET;
        return;
    }
    m_fontName = CStringA(chosen.first.faceName);
    m_pitchAndFamily = chosen.first.pitchAndFamily;
    m_charSet = chosen.first.charSet;
}

// The face comes first because CreateFont reads the name, pitch and character set that
// ChooseFontName stores.
void StileBase::CreateResources(pl::TDC& device) {
    ChooseFontName();
    m_textColour = TextColour.For(m_printing);
    m_selectedColour = SelectedTextColour.For(m_printing);
    m_negativeColour = NegativeColour;
    // Pens are 1 wide at any zoom; m_zoom goes into the fonts alone.
    for (int i = 0; i < PenCount; ++i)
        m_pens[i].emplace(PenTable[i].colour.For(m_printing), 1, PenTable[i].style);
    for (int i = 0; i < BrushCount; ++i) m_brushes[i].emplace(BrushTable[i].For(m_printing));
    m_cursors[CursorIBeam] = pl::TCursor::System(pl::IDC_IBEAM);
    m_cursors[CursorArrow] = pl::TCursor::System(pl::IDC_ARROW);
    m_cursors[CursorWait] = pl::TCursor::System(pl::IDC_WAIT);
    m_cursors[CursorProgram] = pl::TCursor::FromResource(ProgramCursorId);
    // Fonts come last, and HasResources looks at the first of them: once it is true, the pens,
    // brushes and cursors have been set as well.
    for (int i = 0; i < FontCount; ++i)
        m_fonts[i] = CreateFont(FontTable[i].points, FontTable[i].weight, false, device, m_zoom);
}

void StileBase::FreeResources() {
    for (auto& p : m_pens) p.reset();
    for (auto& b : m_brushes) b.reset();
    for (auto& c : m_cursors) c.reset();
    for (auto& f : m_fonts) f.reset();
}

// Reads the settings and system colours afresh, but keeps the target and zoom given at
// construction. References taken earlier from GetPen, GetBrush, GetCursor or GetFont are dead
// afterwards and must be fetched again.
void StileBase::Recreate(pl::TDC& device) {
    FreeResources();
    CreateResources(device);
}

// The caller owns the font. Its zoom is the argument, not m_zoom, so a view can ask for a size
// that differs from the base fonts, in the same face.
std::unique_ptr<pl::TFont> StileBase::CreateFont(int points, int weight, bool italic,
                                                 pl::TDC& device, int zoom) const {
    return std::make_unique<pl::TFont>(m_fontName.CStr(), PointsToLogicalHeight(points, device, zoom),
                                       0, 0, 0, weight, m_pitchAndFamily, italic ? 1 : 0, 0, 0,
                                       m_charSet);
}

namespace {

StileBase* g_stileBase = nullptr;

}  // namespace

StileBase* GetStileBase() { return g_stileBase; }

StileBase* SetStileBase(StileBase* resources) {
    StileBase* previous = g_stileBase;
    g_stileBase = resources;
    return previous;
}
