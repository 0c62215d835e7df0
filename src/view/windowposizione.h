// The small window beside the vertical scroll bar that tells which row the thumb stands on
// while it is dragged. It never takes input; it grows in steps of ten characters so that it
// does not jitter while its text changes, and does not shrink while it is shown. It is a pop-up
// of the main frame, placed on the screen, so it may stand over the scroll bar and beyond the
// data window; one serves every grid.
#pragma once
#include "base/cstringa.h"
#include "platform/gdi.h"
#include "platform/window.h"

class WindowPosizione : public pl::TWindow {
public:
    explicit WindowPosizione(pl::TWindow* owner);
    ~WindowPosizione() override;
    pl::WindowKind GetKind() const override { return pl::WindowKind::Popup; }

    void SetText(const CStringA& text);
    const CStringA& GetText() const { return m_text; }
    // (x, y) in the reference's client coordinates; with extendLeft the window's right edge
    // lies at x.
    void ShowAt(pl::TWindow* reference, int x, int y, bool extendLeft);
    void Hide();
    bool IsShown() const { return m_shown; }
    void Layout();

    void Paint(pl::TDC& dc, bool erase, pl::TRect& rect) override;

private:
    pl::TFont m_font;
    CStringA m_text;
    bool m_extendLeft = false;
    pl::TPoint m_anchor;
    int m_available = 0;
    bool m_shown = false;
};

// The one the grids share; null until made. The window registers itself while it lives.
WindowPosizione* GetPositionWindow();
