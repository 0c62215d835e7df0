// The main window: the multiple-document frame around the MDI client, with the tool bar of
// command buttons at the top and the status bar (where the progress indicator draws) at the
// bottom. It takes its menu, accelerators and button glyphs from the language in use, opens
// where the user last left it and remembers that place when it closes.
#pragma once
#include "platform/frame.h"
#include "platform/gadgets.h"
#include "shell/statusbarprogress.h"

#include <memory>
#include <string_view>

class ShBaseClient;

// A tool-bar button whose glyph comes from the language library in use, in the desktop's
// button colours.
class TLangButtonGadget : public pl::TButtonGadget {
public:
    TLangButtonGadget(int glyphId, int id, Type type = Type::Command, bool enabled = false,
                      State state = State::Up)
        : pl::TButtonGadget(glyphId, id, type, enabled, state) {}

protected:
    std::unique_ptr<pl::TDib> GetGlyphDib() const override;
};

class ShBaseFrame : public pl::TMDIFrame {
public:
    static constexpr int kMenuId = 3050;
    static constexpr int kAcceleratorsId = 2501;
    static constexpr int kIconId = 3005;
    static constexpr int kSeparatorSize = 6;
    static constexpr int kBarFontPoints = 10;
    // The tool bar, in order; 0 is a separator.
    static constexpr int kButtons[] = {2141, 2142, 2145, 0,    24337, 2158, 2159, 0,    2172,
                                       2173, 2147, 2169, 2170, 0,     2551, 2177, 2217, 220,
                                       0,    2190, 2191, 0,    2244,  2247, 2248, 0,    2204};

    ShBaseFrame(std::string_view title, int menuId, ShBaseClient& client);
    ~ShBaseFrame() override;

    // Before the window is made: the tool bar, then the status bar.
    void BuildToolBars();
    void BuildStatusBar();
    void AddLangButton(pl::TGadgetWindow& bar, int id);

    // The text-entry bar goes below the tool bar; the information pane above the status bar.
    void InsertTextEntryBar(pl::TWindow& bar) { Insert(bar, Location::Top); }
    void InsertInfoPane(pl::TWindow& pane) { Insert(pane, Location::Bottom); }

    pl::TControlBar* GetToolBar() const { return m_toolBar; }
    pl::TStatusBar* GetStatusBar() const { return m_statusBar; }
    // What draws the progress of long jobs into the status bar; null before the bar is built.
    StatusBarProgress* GetProgress() const { return m_progress.get(); }
    // Whether the program is the active one on the desktop (the shared caret may show).
    bool IsActive() const { return m_active; }

    // After the program language changed: accelerators, menu and button glyphs of the new
    // language.
    void ReloadLanguageResources();

    bool Find(pl::TEventInfo& ev) override;

protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    void EvSize(pl::u32 sizeType, pl::TSize size) override;
    void EvDropFiles(const std::vector<std::string>& utf8Paths) override;
    void EvActivate(pl::u32 active, bool minimized, pl::TWindow* other) override;

private:
    void RestorePlacement();
    pl::TResult EvWinIniChange(pl::TParam1, pl::TParam2 section);
    void EvSysColorChange();
    void DropGlyphs();

    pl::TRect m_normal;  // the last rectangle the window had while neither maximized nor minimized
    pl::TControlBar* m_toolBar = nullptr;  // children of the frame
    pl::TStatusBar* m_statusBar = nullptr;
    std::unique_ptr<StatusBarProgress> m_progress;
    bool m_active = false;
};
