// A DC on a QImage through QPainter: a window's retained image, the screen's measuring DC.
#pragma once
#include "platform/gdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace pl::qt {

QFont FontFor(const TLogFont& lf);

class QtDC;

// The one painter of a device, shared by every DC open on it: Qt lets one painter at a time
// draw on a device, and the program may hold a DC on a window while the window paints.
class SharedPainter {
public:
    explicit SharedPainter(QPaintDevice& device) : m_device(&device) {}
    ~SharedPainter();
    SharedPainter(const SharedPainter&) = delete;
    SharedPainter& operator=(const SharedPainter&) = delete;

    // A DC opens on the device; the first one begins the painter, the last one ends it.
    void Open();
    void Close();
    // Null while no DC is open or the device cannot be painted.
    QPainter* Active() { return m_painter.isActive() ? &m_painter : nullptr; }
    // The device is about to be replaced (an image grows): the painter lets go of it, and
    // takes it again in Resume.
    void Suspend();
    void Resume();

    // The DC whose clip and pen the painter holds now; another DC sets its own first.
    const QtDC* StateOwner() const { return m_stateOwner; }
    void SetStateOwner(const QtDC* dc) { m_stateOwner = dc; }

private:
    QPaintDevice* m_device;
    QPainter m_painter;
    int m_users = 0;
    const QtDC* m_stateOwner = nullptr;
};

class QtDC : public TDC {
public:
    // Draws on the image (which, with its painter, must outlive the DC) beside any other DC
    // open on it; released runs as the DC goes, told whether the DC drew anything.
    QtDC(SharedPainter& painter, QImage& image, int ppi,
         std::function<void(bool drew)> released = {});
    // Alone on the image (a page rendered for the screen, a measuring DC).
    QtDC(QImage& image, int ppi);
    // Draws on any paint device (a printer) of that size in pixels; nothing to read back.
    QtDC(QPaintDevice& device, TSize size, int ppi);
    ~QtDC() override;

    // The area a paint updates: nothing is drawn outside it, whatever clip is selected.
    void SetPaintArea(const TRect& r);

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
    QtDC(SharedPainter* shared, QPaintDevice& device, QImage* image, TSize size, int ppi,
         std::function<void(bool drew)> released);
    // The painter with this DC's clip and pen, for a drawing; null when nothing can be drawn.
    QPainter* Painter();
    // The selected font with its metrics, made once while it stays selected: a view measures
    // every row's texts to find their heights. A text of plain characters is as wide as its
    // characters' advances together (the fonts are neither kerned nor shaped for them), and
    // those are kept per character, in 64ths of a pixel as the text layout adds them.
    struct Measure {
        explicit Measure(const QFont& f);
        QFont font;
        QFontMetrics metrics;
        QFontMetricsF exact;
        int height;
        std::array<int, 256> advance;  // kUnknown until asked, kLaidOut: needs the text layout
    };
    static constexpr int kUnknown = -2, kLaidOut = -1;
    Measure& Measuring() const;
    int Width(std::string_view text) const;

    std::unique_ptr<SharedPainter> m_own;  // when the DC is alone on its device
    SharedPainter* m_shared;
    QImage* m_image = nullptr;
    TSize m_size;
    int m_ppi;
    std::function<void(bool drew)> m_released;
    bool m_drew = false;  // a DC that only measured or read pixels changed nothing
    std::vector<TLogFont> m_fonts;
    // The fonts measured with, each made once: a cell selects its row's font and lets it go
    // again, so the current one is found among them.
    mutable std::vector<std::pair<TLogFont, std::unique_ptr<Measure>>> m_measures;
    mutable Measure* m_measure = nullptr;  // of m_fonts.back(); none until asked
    QPen m_pen{Qt::black};
    TColor m_brush = TColor::White;
    TColor m_textColor = TColor::Black;
    TColor m_bkColor = TColor::White;
    int m_bkMode = OPAQUE;
    bool m_hasClip = false;
    TRect m_clip;
    bool m_hasPaintArea = false;
    TRect m_paintArea;
    bool m_stateChanged = true;
    TPoint m_pos;
};

}  // namespace pl::qt
