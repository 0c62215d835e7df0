// The test host's device context: any resolution, and font metrics that follow from the
// font's height by fixed integer rules, so that every layout in a test is a known number.
#pragma once
#include "platform/gdi.h"

#include <vector>

namespace pl {

class HeadlessDC : public TDC {
public:
    static constexpr int ScreenPpi = 96;
    static constexpr int PrinterPpi = 600;

    explicit HeadlessDC(int ppi = ScreenPpi, TSize resolution = {1024, 768});

    int GetDeviceCaps(int index) const override;
    void SelectObject(const TFont& font) override;
    void RestoreFont() override;
    bool GetTextMetrics(TTextMetric& out) const override;
    TSize GetTextExtent(const char* text, int length) const override;

    const TLogFont& GetSelectedFont() const { return m_fonts.back(); }

    // The rules, for a font of height h:
    //   h < 0: character height c = -h, internal leading c / 5, tmHeight c + c / 5;
    //   h > 0: tmHeight h, internal leading h / 6; h = 0: as -16.
    //   ascent tmHeight * 4 / 5, descent the rest; external leading tmHeight / 8;
    //   average width (tmHeight * 2 + 2) / 5, one more when bold (weight above 400);
    //   maximum width twice the average; a text is as wide as its length times the average.
    static TTextMetric MetricsFor(const TLogFont& font);

private:
    int m_ppi;
    TSize m_resolution;
    std::vector<TLogFont> m_fonts;  // the front is the device's own font
};

}  // namespace pl
