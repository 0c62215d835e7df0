// The test host's device context: any resolution, and font metrics that follow from the
// font's height by fixed integer rules, so that every layout in a test is a known number.
// Given an image it draws there: text as one solid box per visible character.
#pragma once
#include "platform/gdi.h"

#include <vector>

namespace pl {

// Pixels as 0x00BBGGRR, rows top to bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<u32> pixels;

    PixelImage() = default;
    PixelImage(int w, int h, TColor fill = TColor::White)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill.Value()) {}
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    TColor At(int x, int y) const {
        return Contains(x, y) ? TColor::FromValue(pixels[static_cast<std::size_t>(y) * width + x]) : TColor::Black;
    }
    void Set(int x, int y, TColor c) {
        if (Contains(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = c.Value();
    }
    // Keeps what fits; new pixels take the fill.
    void Resize(int w, int h, TColor fill = TColor::White);
};

class HeadlessDC : public TDC {
public:
    static constexpr int ScreenPpi = 96;
    static constexpr int PrinterPpi = 600;

    explicit HeadlessDC(int ppi = ScreenPpi, TSize resolution = {1024, 768});
    // Draws into the image, which must outlive the DC.
    explicit HeadlessDC(PixelImage& image, int ppi = ScreenPpi);

    int GetDeviceCaps(int index) const override;
    void SelectObject(const TFont& font) override;
    void RestoreFont() override;
    bool GetTextMetrics(TTextMetric& out) const override;
    TSize GetTextExtent(const char* text, int length) const override;
    using TDC::GetTextExtent;

    void SelectObject(const TPen& pen) override { m_pen = pen; }
    void SelectObject(const TBrush& brush) override { m_brush = brush; }
    void SetTextColor(TColor c) override { m_textColor = c; }
    void SetBkColor(TColor c) override { m_bkColor = c; }
    void SetBkMode(int mode) override { m_bkMode = mode; }
    void SelectClipRect(const TRect* r) override;
    TRect GetClipBox() const override;
    void FillRect(const TRect& r, const TBrush& brush) override;
    void InvertRect(const TRect& r) override;
    void MoveTo(int x, int y) override { m_pos = {x, y}; }
    void LineTo(int x, int y) override;
    void Rectangle(const TRect& r) override;
    void TextOut(int x, int y, std::string_view text) override;
    void ExtTextOut(int x, int y, u32 options, const TRect* r, std::string_view text) override;
    TColor GetPixel(int x, int y) const override;

    const TLogFont& GetSelectedFont() const { return m_fonts.back(); }
    // The area a paint updates: nothing is drawn outside it, whatever clip is selected.
    void SetPaintArea(const TRect& r);

    // The rules, for a font of height h:
    //   h < 0: character height c = -h, internal leading c / 5, tmHeight c + c / 5;
    //   h > 0: tmHeight h, internal leading h / 6; h = 0: as -16.
    //   ascent tmHeight * 4 / 5, descent the rest; external leading tmHeight / 8;
    //   average width (tmHeight * 2 + 2) / 5, one more when bold (weight above 400);
    //   maximum width twice the average; a text is as wide as its length times the average.
    // A drawn character is a box in the text colour one pixel narrower than the average
    // width, from the internal leading down to the baseline; a blank draws nothing.
    static TTextMetric MetricsFor(const TLogFont& font);

private:
    void Fill(const TRect& r, TColor c);
    TRect Clipped(const TRect& r) const;

    int m_ppi;
    TSize m_resolution;
    std::vector<TLogFont> m_fonts;  // the front is the device's own font
    PixelImage* m_image = nullptr;
    TPen m_pen{TColor::Black};
    TBrush m_brush{TColor::White};
    TColor m_textColor = TColor::Black;
    TColor m_bkColor = TColor::White;
    int m_bkMode = OPAQUE;
    bool m_hasClip = false;
    TRect m_clip;
    bool m_hasPaintArea = false;
    TRect m_paintArea;
    TPoint m_pos;
};

// The test host's screen: 96 pixels per inch, fixed metrics.
class HeadlessGdiHost : public GdiHost {
public:
    std::unique_ptr<TDC> CreateScreenDC() override {
        return std::make_unique<HeadlessDC>(HeadlessDC::ScreenPpi);
    }
};

}  // namespace pl
