/*
 * Checks the colours, pens, brushes, cursors and fonts that a StileBase builds for a screen or a
 * printer. Headless devices supply the resolution, and a font list made for the test decides which
 * families count as installed. Colours and fonts are settled when the style is built or recreated,
 * so a test changes system colours, fonts or settings before that step.
 */
#include "tables/stilebase.h"

#include "base/impostazionibase.h"
#include "platform/headless/headlessdc.h"
#include "support/programstrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Stands in for the installed fonts while it lives: the constructor registers the object itself
// and the destructor withdraws it, so no pointer to it stays behind.
class ListedFonts : public pl::FontList {
public:
    explicit ListedFonts(std::vector<pl::FontFamily> fonts) : m_fonts(std::move(fonts)) {
        pl::SetFontList(this);
    }
    ~ListedFonts() override { pl::SetFontList(nullptr); }
    int EnumFontFamilies(const char* face, pl::u8, pl::FontEnumProc proc, void* data) override {
        int answer = 1;
        for (const auto& f : m_fonts) {
            // A null or empty face lists every family; otherwise the name must match apart from
            // case, which lets "courier new" find "Courier New".
            if (face && *face && strcasecmp(face, f.faceName) != 0) continue;
            // A 0 from the callback ends the listing and is passed on; if nothing matches, the
            // answer stays 1.
            if ((answer = proc(f, data)) == 0) break;
        }
        return answer;
    }

private:
    std::vector<pl::FontFamily> m_fonts;
};

pl::FontFamily Font(const char* face, pl::u8 pitch, pl::u8 charSet) {
    pl::FontFamily f;
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    f.pitchAndFamily = pitch;
    f.charSet = charSet;
    return f;
}

TEST(StileBase, ScreenAndPaperTakeTheirColoursFromOneTable) {
    ProgramStrings strings;
    pl::HeadlessDC screen(96), printer(600);
    // An unusual colour shows that the screen style follows the system, while the paper style must
    // stay black.
    pl::SetSysColor(pl::COLOR_WINDOWTEXT, pl::TColor(1, 2, 3));
    StileBase onScreen(screen, false, 100);
    StileBase onPaper(printer, true, 100);
    // The reset comes before the checks, which still expect the changed colour: the styles took it
    // when they were built.
    pl::ResetSysColors();

    EXPECT_EQ(onScreen.GetTextColor(), pl::TColor(1, 2, 3));
    EXPECT_EQ(onPaper.GetTextColor(), pl::TColor::Black);
    EXPECT_EQ(onScreen.GetSelectedTextColor(), pl::TColor::White);
    EXPECT_EQ(onPaper.GetSelectedTextColor(), pl::TColor(60, 60, 250));
    EXPECT_EQ(onPaper.GetNegativeColor(), pl::TColor(255, 0, 0));
    EXPECT_EQ(onScreen.GetPen(StileBase::PenLine).GetColor(), pl::TColor(1, 2, 3));
    EXPECT_EQ(onPaper.GetPen(StileBase::PenLine).GetColor(), pl::TColor(84, 84, 84));
    EXPECT_EQ(onScreen.GetPen(StileBase::PenDotted).GetStyle(), pl::PS_DOT);
    EXPECT_EQ(onPaper.GetPen(StileBase::PenDotted2).GetColor(), pl::TColor::Black);
    EXPECT_EQ(onScreen.GetPen(StileBase::PenWhite).GetColor(), pl::TColor::White);
    EXPECT_EQ(onScreen.GetPen(StileBase::PenBlack).GetWidth(), 1);
    EXPECT_EQ(onScreen.GetBrush(StileBase::BrushShadow).GetColor(), pl::TColor(128, 128, 128));
    EXPECT_EQ(onScreen.GetBrush(StileBase::BrushWindow).GetColor(), pl::TColor::White);
    EXPECT_TRUE(onScreen.GetCursor(StileBase::CursorIBeam).IsSystem());
    EXPECT_EQ(onScreen.GetCursor(StileBase::CursorProgram).GetId(), 3008);
    EXPECT_FALSE(onScreen.GetCursor(StileBase::CursorProgram).IsSystem());
}

TEST(StileBase, BaseFontsAtTheZoomOnTheDevice) {
    ProgramStrings strings;
    pl::HeadlessDC printer(600);
    StileBase paper(printer, true, 50);
    const pl::TLogFont& bold9 = paper.GetFont(StileBase::Font9Bold).GetObject();
    // 9 points at 600 dots per inch are 9 * 600 / 72 = 75 pixels, and half of that is 37.5, cut to
    // 37. The minus sign asks for character height instead of cell height. 10 points give 41 in
    // the same way.
    EXPECT_EQ(bold9.lfHeight, -37);
    EXPECT_EQ(bold9.lfWeight, pl::FW_BOLD);
    EXPECT_EQ(paper.GetFont(StileBase::Font10Light).GetObject().lfWeight, pl::FW_LIGHT);
    EXPECT_EQ(paper.GetFont(StileBase::Font10).GetObject().lfHeight, -41);
    // The percentage passed here counts, not the style's own 50: 12 points give the full 100
    // pixels.
    auto italic = paper.CreateFont(12, pl::FW_NORMAL, true, printer, 100);
    EXPECT_EQ(italic->GetObject().lfItalic, 1);
    EXPECT_EQ(italic->GetObject().lfHeight, -100);
    paper.FreeResources();
    EXPECT_FALSE(paper.HasResources());
    paper.Recreate(printer);
    EXPECT_TRUE(paper.HasResources());
}

TEST(StileBase, FaceIsTheInterfaceFontElseTheTableFontElseTheFirstInstalled) {
    ProgramStrings strings;
    ScopedSettings fresh;
    pl::HeadlessDC screen(96);
    {
        // The fixed headless list has Arial but no MS Sans Serif.
        StileBase s(screen, false, 100);
        EXPECT_STREQ(s.GetFontName().CStr(), "Arial");
        EXPECT_EQ(s.GetFont(StileBase::Font10).GetObject().lfPitchAndFamily,
                  pl::VARIABLE_PITCH | pl::FF_SWISS);
    }
    // Courier New stands first so that taking the first family can be told from finding MS Sans
    // Serif by name.
    ListedFonts fonts({Font("Courier New", pl::FIXED_PITCH | pl::FF_MODERN, pl::ANSI_CHARSET),
                       Font("MS Sans Serif", pl::VARIABLE_PITCH | pl::FF_SWISS, 0)});
    StileBase s(screen, false, 100);
    EXPECT_STREQ(s.GetFontName().CStr(), "MS Sans Serif");
    ImpostazioniBase settings;
    // Tahoma isn't in the list, so the choice moves on to FontName.
    settings.InterfaceFontName = "Tahoma";
    settings.FontName = "courier new";
    SetSettings(settings);
    s.Recreate(screen);
    EXPECT_STREQ(s.GetFontName().CStr(), "Courier New");  // the list's own spelling
    EXPECT_EQ(s.GetFont(StileBase::Font9).GetObject().lfPitchAndFamily,
              pl::FIXED_PITCH | pl::FF_MODERN);
    settings.FontName = "Verdana";
    SetSettings(settings);
    // Neither wanted name is listed now, so the first family is taken, not MS Sans Serif.
    s.Recreate(screen);
    EXPECT_STREQ(s.GetFontName().CStr(), "Courier New");  // the first installed
}

}  // namespace
