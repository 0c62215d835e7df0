// A DC on a QImage through QPainter: a window's retained image, the screen's measuring DC.
#pragma once
#include "platform/gdi.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <functional>
#include <vector>

namespace pl::qt {

QFont FontFor(const TLogFont& lf);

class QtDC : public TDC {
public:
    // Draws on the image (which must outlive the DC); released runs as the DC goes.
    QtDC(QImage& image, int ppi, std::function<void()> released = {});
    // Draws on any paint device (a printer) of that size in pixels; nothing to read back.
    QtDC(QPaintDevice& device, TSize size, int ppi);
    ~QtDC() override;

    int GetDeviceCaps(int index) const override;
    void SelectObject(const TFont& font) override;
    void RestoreFont() override;
    bool GetTextMetrics(TTextMetric& out) const override;
    TSize GetTextExtent(const char* text, int length) const override;
    using TDC::GetTextExtent;

    void SelectObject(const TPen& pen) override;
    void SelectObject(const TBrush& brush) override { m_brush = brush.GetColor(); }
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

private:
    QImage* m_image = nullptr;
    TSize m_size;
    QPainter m_painter;
    int m_ppi;
    std::function<void()> m_released;
    std::vector<TLogFont> m_fonts;
    TColor m_brush = TColor::White;
    TColor m_textColor = TColor::Black;
    TColor m_bkColor = TColor::White;
    int m_bkMode = OPAQUE;
    bool m_hasClip = false;
    TRect m_clip;
    TPoint m_pos;
};

}  // namespace pl::qt
