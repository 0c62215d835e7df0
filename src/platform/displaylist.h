// A printed page as the drawing calls that made it: the printer's device context records them
// into a display list, which a host then plays on the real printer, into a PDF or, scaled, into
// a preview image. The list has a text form, one call a line, for comparing pages in tests.
#pragma once
#include "platform/gdi.h"

#include <memory>
#include <string>
#include <vector>

namespace pl {

struct DisplayOp {
    enum class Kind : u8 {
        Font, RestoreFont, Pen, Brush, TextColor, BkColor, BkMode, Clip, NoClip,
        FillRect, InvertRect, MoveTo, LineTo, Rectangle, Text,
    };
    explicit DisplayOp(Kind k) : kind(k) {}
    Kind kind;
    TPoint p;               // MoveTo, LineTo, Text
    TRect r;                // rectangles; Text: the ExtTextOut rectangle
    u32 value = 0;          // colour, background mode, text options, font index
    int width = 0;          // pen
    int style = 0;          // pen
    bool hasRect = false;   // Text: a rectangle was given
    std::string text;
};

class DisplayList {
public:
    explicit DisplayList(TSize page = {}) : m_page(page) {}
    TSize GetPageSize() const { return m_page; }
    const std::vector<DisplayOp>& Ops() const { return m_ops; }
    const std::vector<TLogFont>& Fonts() const { return m_fonts; }
    bool IsEmpty() const { return m_ops.empty(); }

    void Add(DisplayOp op) { m_ops.push_back(std::move(op)); }
    int AddFont(const TLogFont& font);  // the index of an equal font already kept, or a new one

    // One line per call: "text 10,20 'abc'", "line 0,0-10,0", "font Arial -50 700", ...
    std::string ToText() const;
    // The texts drawn, in order, one a line: what a reader of the page finds.
    std::string Texts() const;
    // Plays the calls on another device, every coordinate and font height scaled by
    // target / page size (the same factor both ways keeps the page's proportions).
    void Play(TDC& target, TSize targetSize) const;

private:
    TSize m_page;
    std::vector<DisplayOp> m_ops;
    std::vector<TLogFont> m_fonts;
};

// The values a printer's device context answers GetDeviceCaps with.
struct PrinterCaps {
    int horzSize = 0, vertSize = 0;  // printable area in mm
    int horzRes = 0, vertRes = 0;    // printable area in pixels
    int logPixelsX = 0, logPixelsY = 0;
    int physicalWidth = 0, physicalHeight = 0;
    int physicalOffsetX = 0, physicalOffsetY = 0;
    int bitsPixel = 24, planes = 1;  // printers print in colour unless they say otherwise
    int Get(int index) const;
};

// A printer page's device context: it measures text with the host's measuring context (the
// printer's fonts) and records every drawing call into the current page's display list.
class RecordingDC : public TDC {
public:
    RecordingDC(const PrinterCaps& caps, std::unique_ptr<TDC> measure);
    ~RecordingDC() override;

    // Ends the page being recorded and starts an empty one; the drawing state is kept.
    DisplayList TakePage();
    const DisplayList& CurrentPage() const { return m_page; }
    const PrinterCaps& GetCaps() const { return m_caps; }

    int GetDeviceCaps(int index) const override { return m_caps.Get(index); }
    void SelectObject(const TFont& font) override;
    void RestoreFont() override;
    bool GetTextMetrics(TTextMetric& out) const override;
    TSize GetTextExtent(const char* text, int length) const override;
    using TDC::GetTextExtent;
    void SelectObject(const TPen& pen) override;
    void SelectObject(const TBrush& brush) override;
    void SetTextColor(TColor c) override;
    void SetBkColor(TColor c) override;
    void SetBkMode(int mode) override;
    void SelectClipRect(const TRect* r) override;
    TRect GetClipBox() const override;
    void FillRect(const TRect& r, const TBrush& brush) override;
    void InvertRect(const TRect& r) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(const TRect& r) override;
    void TextOut(int x, int y, std::string_view text) override;
    void ExtTextOut(int x, int y, u32 options, const TRect* r, std::string_view text) override;
    TColor GetPixel(int, int) const override { return TColor::White; }  // paper

private:
    void Add(DisplayOp::Kind kind, TRect r = {}, u32 value = 0);
    void AddPen(const TPen& pen);

    PrinterCaps m_caps;
    std::unique_ptr<TDC> m_measure;
    DisplayList m_page;
    // The state a new page starts from.
    std::vector<TLogFont> m_fonts{TLogFont()};  // the front stands for the device's own font
    TPen m_pen{TColor::Black};
    TColor m_brush = TColor::White;
    TColor m_textColor = TColor::Black;
    TColor m_bkColor = TColor::White;
    int m_bkMode = OPAQUE;
    bool m_hasClip = false;
    TRect m_clip;
    TPoint m_pos;
};

}  // namespace pl
