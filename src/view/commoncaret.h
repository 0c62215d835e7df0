// The one text caret of the program, shared by the grid and the text-entry bar: shown in one
// window at a time and only while the program is the active one (the main frame enables it).
// The grid asks for it only when the user wants a caret in the grid; the bar always has one
// while it edits.
#pragma once
#include "platform/core.h"

namespace pl {
class TWindow;
}

class CommonCaret {
public:
    // With checkSetting nothing happens unless the caret is wanted in the grid.
    void Show(pl::TWindow* window, int height, pl::TPoint position, bool checkSetting);
    void Hide();
    // Hide; the caret is made afresh by the next Show.
    void Destroy();
    // Destroy when the caret is shown in that window (the window is going).
    void DestroyFor(pl::TWindow* window);

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool IsShown() const { return m_shown; }
    pl::TWindow* GetOwner() const { return m_owner; }
    pl::TPoint GetPosition() const { return {m_x, m_y}; }
    int GetHeight() const { return m_height; }
    int GetWidth() const { return m_width; }

private:
    int m_x = 0, m_y = 0;
    int m_height = 0, m_width = 0;
    pl::TWindow* m_owner = nullptr;
    bool m_enabled = false;
    bool m_shown = false;
    bool m_created = false;
};

CommonCaret* GetCommonCaret();                  // null while there is none
CommonCaret* SetCommonCaret(CommonCaret* caret);  // returns the previous one
inline CommonCaret* InstallGlobal(CommonCaret* caret) { return SetCommonCaret(caret); }
