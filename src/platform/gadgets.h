// Gadget windows: a tool bar of command buttons and separators, and a status bar with its
// message text and the keyboard's mode indicators. The model lays the gadgets out and paints
// them into the window's image, so both hosts show the same bar; buttons ask their commands'
// enablers at idle time and send their command to the frame when clicked.
#pragma once
#include "platform/gdi.h"
#include "platform/window.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

class TDib;
class TFrameWindow;
class TGadgetWindow;

class TGadget {
public:
    enum class Border { None, Plain, Recessed };

    explicit TGadget(int id = 0, Border border = Border::None);
    virtual ~TGadget() = default;
    TGadget(const TGadget&) = delete;
    TGadget& operator=(const TGadget&) = delete;

    int GetId() const { return m_id; }
    TGadgetWindow* GetGadgetWindow() const { return m_window; }
    const TRect& GetBounds() const { return m_bounds; }
    bool GetEnabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    Border GetBorderStyle() const { return m_border; }
    void SetBorderStyle(Border border) { m_border = border; }
    // Takes what the bar has left over (the status bar's message text).
    bool WideAsPossible() const { return m_stretch; }
    void SetWideAsPossible(bool stretch) { m_stretch = stretch; }

    // The size the gadget wants in the bar's font.
    virtual TSize GetDesiredSize(TDC& dc) const;
    virtual void Paint(TDC& dc) const;
    // Idle time: the gadget brings its state up to date.
    virtual void CommandEnable() {}
    // The pointer: press and release inside the gadget.
    virtual void LButtonDown(TPoint) {}
    virtual void LButtonUp(TPoint, bool inside) { (void)inside; }
    // What the tooltip says while the pointer rests here; empty: nothing.
    virtual std::string GetHintText() const { return {}; }

protected:
    void Invalidate() const;
    void PaintBorder(TDC& dc) const;

private:
    friend class TGadgetWindow;
    int m_id;
    Border m_border;
    bool m_enabled = true;
    bool m_stretch = false;
    TRect m_bounds;
    TGadgetWindow* m_window = nullptr;
};

// Empty room between groups of buttons.
class TSeparatorGadget : public TGadget {
public:
    explicit TSeparatorGadget(int size = 6) : m_size(size) {}
    TSize GetDesiredSize(TDC& dc) const override;

private:
    int m_size;
};

// A command button with a glyph: disabled until its enabler says otherwise. A click leaves an
// exclusive button down and the exclusive buttons beside it up; a non-exclusive one toggles.
class TButtonGadget : public TGadget {
public:
    enum class Type { Command, Exclusive, NonExclusive };
    enum class State { Up, Down, Indeterminate };

    TButtonGadget(int glyphId, int id, Type type = Type::Command, bool enabled = false,
                  State state = State::Up);
    ~TButtonGadget() override;

    int GetGlyphId() const { return m_glyphId; }
    State GetButtonState() const { return m_state; }
    void SetButtonState(State state);
    bool IsPressed() const { return m_pressed; }
    // The glyph is made again the next time the button paints (new colours or language).
    void DropGlyph();
    const TDib* Glyph() const;

    TSize GetDesiredSize(TDC& dc) const override;
    void Paint(TDC& dc) const override;
    void CommandEnable() override;
    void LButtonDown(TPoint p) override;
    void LButtonUp(TPoint p, bool inside) override;
    std::string GetHintText() const override;

protected:
    // The glyph to draw; by default the bitmap with the glyph's id from the program module.
    virtual std::unique_ptr<TDib> GetGlyphDib() const;

private:
    void CheckExclusively();

    int m_glyphId;
    Type m_type;
    State m_state;
    bool m_pressed = false;
    mutable std::unique_ptr<TDib> m_glyph;
    mutable bool m_glyphLoaded = false;
};

// A text in a recessed frame, as wide as a number of average characters or its text, or
// stretching.
class TTextGadget : public TGadget {
public:
    TTextGadget(int id, Border border = Border::Recessed, int numChars = 10);
    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text);
    TSize GetDesiredSize(TDC& dc) const override;
    void Paint(TDC& dc) const override;

protected:
    int m_numChars;
    std::string m_text;
};

// Painted over a gadget window's gadgets each time the window paints, while it is set: what a
// program draws straight into the bar between paints (the progress of a long job) is then
// painted again with the gadgets, never left in pieces by a repaint.
class TGadgetOverlay {
public:
    virtual ~TGadgetOverlay() = default;
    // The bar's font is selected.
    virtual void PaintOver(TDC& dc) = 0;
};

class TGadgetWindow : public TWindow {
public:
    // Font null: the bar's default, 9 points.
    explicit TGadgetWindow(TWindow* parent, const TFont* font = nullptr);
    ~TGadgetWindow() override;

    // Appends the gadget; the window owns it.
    TGadget& Insert(std::unique_ptr<TGadget> gadget);
    int NumGadgets() const { return static_cast<int>(m_gadgets.size()); }
    TGadget* GadgetAt(int index) const;
    TGadget* GadgetWithId(int id) const;
    TGadget* GadgetFromPoint(TPoint p) const;
    const TFont& GetFont() const { return m_font; }
    // Null: none. The overlay outlives its setting; it clears it before it goes.
    void SetOverlay(TGadgetOverlay* overlay) { m_overlay = overlay; }
    TGadgetOverlay* GetOverlay() const { return m_overlay; }

    // The height the bar needs for its gadgets in its font.
    virtual int DesiredHeight();
    // Places the gadgets from the left; a stretching gadget takes what is left over.
    void LayoutSession();
    // The frame that carries the bar: commands and enablers go there.
    TFrameWindow* GetFrame() const;

    bool IdleAction(long idleCount) override;

protected:
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    void EvSize(u32 sizeType, TSize size) override;
    void EvLButtonDown(u32 modKeys, TPoint p) override;
    void EvLButtonUp(u32 modKeys, TPoint p) override;
    void EvMouseMove(u32 modKeys, TPoint p) override;

    static constexpr int kMargin = 2;

private:
    std::vector<std::unique_ptr<TGadget>> m_gadgets;
    TFont m_font;
    TGadget* m_pressed = nullptr;
    TGadgetOverlay* m_overlay = nullptr;
};

// The tool bar: a row of buttons under the menu bar.
class TControlBar : public TGadgetWindow {
public:
    explicit TControlBar(TWindow* parent, const TFont* font = nullptr)
        : TGadgetWindow(parent, font) {}
};

// The status bar: the message text (id IDG_MESSAGE) taking the width, then the indicators of
// the modes asked for, which show their text while the mode is on.
class TStatusBar : public TGadgetWindow {
public:
    static constexpr int IDG_MESSAGE = 30000;
    enum Mode : u32 { CapsLock = 1, NumLock = 2, ScrollLock = 4, Overtype = 8 };
    // The indicators' texts are strings of the current language module, with these ids.
    static constexpr u32 kModeStringBase = 30001;  // + 0 caps, 1 num, 2 scroll, 3 overtype

    TStatusBar(TWindow* parent, TGadget::Border border, u32 modes, const TFont* font = nullptr);
    void SetText(std::string_view text);
    const std::string& GetText() const;
    // Whether the indicator of the mode shows its text now (false when not asked for).
    bool IsModeShown(Mode mode) const;

private:
    TTextGadget* m_message = nullptr;
};

}  // namespace pl
