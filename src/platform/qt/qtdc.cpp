#include "platform/qt/qtdc.h"

#include "platform/qt/qttext.h"

#include <QFontMetrics>

namespace pl::qt {

namespace {
QColor ToQColor(TColor c) { return QColor(c.Red(), c.Green(), c.Blue()); }
QRect ToQRect(const TRect& r) {
    const TRect n = r.Normalized();
    return QRect(n.left, n.top, n.Width(), n.Height());
}
}  // namespace

// A negative height is the character height, a positive one the whole cell: take off the
// leading the cell carries over the characters.
QFont FontFor(const TLogFont& lf) {
    QFont f(QString::fromLatin1(lf.lfFaceName));
    int px = lf.lfHeight == 0 ? 16 : (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 5 / 6);
    f.setPixelSize(px > 0 ? px : 1);
    f.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : (lf.lfWeight > 0 && lf.lfWeight <= FW_LIGHT ? QFont::Light : QFont::Normal));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfPitchAndFamily & FIXED_PITCH) f.setFixedPitch(true);
    return f;
}

QtDC::QtDC(QImage& image, int ppi, std::function<void()> released)
    : m_image(&image), m_size(image.width(), image.height()), m_ppi(ppi), m_released(std::move(released)) {
    TLogFont system;
    system.lfHeight = -13;
    system.SetFaceName("Sans Serif");
    m_fonts.push_back(system);
    if (!image.isNull()) m_painter.begin(&image);
}

QtDC::QtDC(QPaintDevice& device, TSize size, int ppi) : m_size(size), m_ppi(ppi) {
    TLogFont system;
    system.lfHeight = -13;
    system.SetFaceName("Sans Serif");
    m_fonts.push_back(system);
    m_painter.begin(&device);
}

QtDC::~QtDC() {
    if (m_painter.isActive()) m_painter.end();
    if (m_released) m_released();
}

int QtDC::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_ppi;
    case HORZRES: return m_size.cx;
    case VERTRES: return m_size.cy;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    default: return 0;
    }
}

void QtDC::SelectObject(const TFont& font) { m_fonts.push_back(font.GetObject()); }

void QtDC::RestoreFont() {
    if (m_fonts.size() > 1) m_fonts.pop_back();
}

bool QtDC::GetTextMetrics(TTextMetric& out) const {
    const QFont f = FontFor(m_fonts.back());
    const QFontMetrics fm(f);
    out = TTextMetric();
    out.tmHeight = fm.height();
    out.tmAscent = fm.ascent();
    out.tmDescent = fm.descent();
    out.tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    out.tmExternalLeading = fm.leading();
    out.tmAveCharWidth = fm.averageCharWidth();
    out.tmMaxCharWidth = fm.maxWidth();
    out.tmWeight = m_fonts.back().lfWeight;
    out.tmItalic = m_fonts.back().lfItalic;
    return true;
}

TSize QtDC::GetTextExtent(const char* text, int length) const {
    const QFontMetrics fm(FontFor(m_fonts.back()));
    if (text == nullptr || length <= 0) return {0, fm.height()};
    return {fm.horizontalAdvance(ToQ(std::string_view(text, static_cast<std::size_t>(length)))), fm.height()};
}

void QtDC::SelectObject(const TPen& pen) {
    if (!m_painter.isActive()) return;
    QPen p(ToQColor(pen.GetColor()));
    p.setWidth(std::max(1, pen.GetWidth()));
    p.setStyle(pen.GetStyle() == PS_DASH ? Qt::DashLine : pen.GetStyle() == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    m_painter.setPen(p);
}

void QtDC::SelectClipRect(const TRect* r) {
    m_hasClip = r != nullptr;
    if (r != nullptr) m_clip = r->Normalized();
    if (!m_painter.isActive()) return;
    if (r != nullptr) m_painter.setClipRect(ToQRect(*r)); else m_painter.setClipping(false);
}

TRect QtDC::GetClipBox() const {
    const TRect all(0, 0, m_size.cx, m_size.cy);
    return m_hasClip ? (m_clip & all) : all;
}

void QtDC::FillRect(const TRect& r, const TBrush& brush) {
    if (m_painter.isActive()) m_painter.fillRect(ToQRect(r), ToQColor(brush.GetColor()));
}

// XOR with white flips every colour bit; the alpha byte is left as it was.
void QtDC::InvertRect(const TRect& r) {
    if (!m_painter.isActive()) return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter.fillRect(ToQRect(r), QColor(255, 255, 255));
    m_painter.restore();
}

void QtDC::LineTo(int x, int y) {
    if (m_painter.isActive()) m_painter.drawLine(m_pos.x, m_pos.y, x, y);
    m_pos = {x, y};
}

void QtDC::Rectangle(const TRect& r) {
    if (!m_painter.isActive()) return;
    const TRect n = r.Normalized();
    m_painter.fillRect(QRect(n.left + 1, n.top + 1, n.Width() - 2, n.Height() - 2), ToQColor(m_brush));
    m_painter.drawRect(QRect(n.left, n.top, n.Width() - 1, n.Height() - 1));
}

void QtDC::TextOut(int x, int y, std::string_view text) { ExtTextOut(x, y, 0, nullptr, text); }

void QtDC::ExtTextOut(int x, int y, u32 options, const TRect* r, std::string_view text) {
    if (!m_painter.isActive()) return;
    m_painter.save();
    if (r != nullptr && (options & ETO_CLIPPED)) m_painter.setClipRect(ToQRect(*r), m_hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    if (r != nullptr && (options & ETO_OPAQUE)) m_painter.fillRect(ToQRect(*r), ToQColor(m_bkColor));
    const QFont f = FontFor(m_fonts.back());
    const QFontMetrics fm(f);
    const QString s = ToQ(text);
    if (m_bkMode == OPAQUE)
        m_painter.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(m_bkColor));
    m_painter.setFont(f);
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(x, y + fm.ascent(), s);
    m_painter.restore();
}

TColor QtDC::GetPixel(int x, int y) const {
    if (m_image == nullptr) return TColor::White;
    if (!m_image->valid(x, y)) return TColor::Black;
    const QRgb p = m_image->pixel(x, y);
    return TColor(qRed(p), qGreen(p), qBlue(p));
}

}  // namespace pl::qt
