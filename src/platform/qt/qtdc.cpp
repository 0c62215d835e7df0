/*
 * Carries out the program's drawing and measuring calls with QPainter and Qt font metrics. Each DC
 * keeps its own pen, clip, colours and font stack, while the painter belongs to a SharedPainter
 * that several DCs may use in turn. Drawing methods get the painter through Painter(), which
 * reloads this DC's clip and pen when another DC had it last or they have changed. Measuring needs
 * no painter: it goes through a small cache of fonts with per-character advances. Text drawing
 * uses the same cache, so measured and drawn text share one font.
 */
#include "platform/qt/qtdc.h"

#include "platform/qt/qttext.h"

#include <QFontMetrics>

namespace pl::qt {

namespace {
QColor ToQColor(TColor c) { return QColor(c.Red(), c.Green(), c.Blue()); }
// The program's rectangles exclude their right and bottom edges, so the QRect is built from width
// and height. Normalizing first keeps both from being negative.
QRect ToQRect(const TRect& r) {
    const TRect n = r.Normalized();
    return QRect(n.left, n.top, n.Width(), n.Height());
}
}  // namespace

// A negative height is the character height, a positive one the whole cell: take off the
// leading the cell carries over the characters.
QFont FontFor(const TLogFont& lf) {
    QFont f(QString::fromLatin1(lf.lfFaceName));
    // A height of -13 gives 13 pixels, 24 gives 20, and 0 falls back to 16. A height of 1 would
    // divide down to 0, which the next line raises to 1 because Qt needs a positive pixel size.
    int px = lf.lfHeight == 0 ? 16 : (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 5 / 6);
    f.setPixelSize(px > 0 ? px : 1);
    // Weights fall into three steps; 0, meaning unspecified, comes out as normal.
    f.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : (lf.lfWeight > 0 && lf.lfWeight <= FW_LIGHT ? QFont::Light : QFont::Normal));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfPitchAndFamily & FIXED_PITCH) f.setFixedPitch(true);
    // Scripts that need shaping are still shaped; Latin text is laid out a character after
    // another, as the program's drawing model lays it, which also makes measuring a long
    // table's texts for its row heights many times faster.
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Width() adds up single advances, which only matches the drawn text while no pair of letters
    // is kerned.
    f.setKerning(false);
    return f;
}

SharedPainter::~SharedPainter() {
    if (m_painter.isActive()) m_painter.end();
}

void SharedPainter::Open() {
    if (m_users++ == 0) Resume();
}

void SharedPainter::Close() {
    if (m_users > 0 && --m_users == 0) Suspend();
}

// The user count is left alone, so Resume knows whether DCs are still open. Ending the painter
// loses its clip and pen, hence no DC owns its state afterwards.
void SharedPainter::Suspend() {
    if (m_painter.isActive()) m_painter.end();
    m_stateOwner = nullptr;
}

void SharedPainter::Resume() {
    // A null image has nothing to paint; its DCs draw nothing.
    const auto* image = dynamic_cast<const QImage*>(m_device);
    if (m_users > 0 && !m_painter.isActive() && (image == nullptr || !image->isNull()))
        m_painter.begin(m_device);
    m_stateOwner = nullptr;
}

QtDC::QtDC(SharedPainter* shared, QPaintDevice& device, QImage* image, TSize size, int ppi,
           std::function<void(bool drew)> released)
    : m_own(shared == nullptr ? std::make_unique<SharedPainter>(device) : nullptr),
      m_shared(shared != nullptr ? shared : m_own.get()),
      m_image(image),
      m_size(size),
      m_ppi(ppi),
      m_released(std::move(released)) {
    // This font stays at the bottom of the stack, since RestoreFont never pops the last entry;
    // m_fonts.back() is therefore valid throughout.
    TLogFont system;
    system.lfHeight = -13;
    system.SetFaceName("Sans Serif");
    m_fonts.push_back(system);
    m_shared->Open();
}

QtDC::QtDC(SharedPainter& painter, QImage& image, int ppi, std::function<void(bool drew)> released)
    : QtDC(&painter, image, &image, TSize(image.width(), image.height()), ppi,
           std::move(released)) {}

QtDC::QtDC(QImage& image, int ppi)
    : QtDC(nullptr, image, &image, TSize(image.width(), image.height()), ppi, {}) {}

QtDC::QtDC(QPaintDevice& device, TSize size, int ppi)
    : QtDC(nullptr, device, nullptr, size, ppi, {}) {}

QtDC::~QtDC() {
    // A later DC might be created at this same address and be taken for the owner of state it
    // never set.
    if (m_shared->StateOwner() == this) m_shared->SetStateOwner(nullptr);
    // Closed before the callback runs, so when this was the last DC the painter has already let go
    // of the device.
    m_shared->Close();
    if (m_released) m_released(m_drew);
}

// Every DC on a device shares its painter: whoever draws sets its own clip and pen first.
QPainter* QtDC::Painter() {
    QPainter* p = m_shared->Active();
    if (p == nullptr) return nullptr;
    // Asking for the painter counts as drawing, even if the clip then hides the result.
    m_drew = true;
    // Reloading only on a change of owner or state spares a run of drawing calls from one DC the
    // repeated setup.
    if (m_shared->StateOwner() != this || m_stateChanged) {
        // With both a clip and a paint area, only their overlap may be drawn on; with neither,
        // clipping left by another DC must be switched off.
        if (m_hasClip && m_hasPaintArea)
            p->setClipRect(ToQRect(m_clip & m_paintArea));
        else if (m_hasClip || m_hasPaintArea)
            p->setClipRect(ToQRect(m_hasClip ? m_clip : m_paintArea));
        else
            p->setClipping(false);
        p->setPen(m_pen);
        m_shared->SetStateOwner(this);
        m_stateChanged = false;
    }
    return p;
}

void QtDC::SetPaintArea(const TRect& r) {
    m_hasPaintArea = true;
    m_paintArea = r.Normalized();
    m_stateChanged = true;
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

void QtDC::SelectObject(const TFont& font) {
    m_fonts.push_back(font.GetObject());
    // The cached pointer describes the font on top of the stack, so each push or pop drops it and
    // the next measurement looks it up again.
    m_measure = nullptr;
}

void QtDC::RestoreFont() {
    if (m_fonts.size() > 1) {
        m_fonts.pop_back();
        m_measure = nullptr;
    }
}

QtDC::Measure& QtDC::Measuring() const {
    constexpr std::size_t kFontsKept = 8;
    if (m_measure != nullptr) return *m_measure;
    const TLogFont& current = m_fonts.back();
    for (const auto& [font, measure] : m_measures)
        if (font == current) return *(m_measure = measure.get());
    // The entry made first goes when eight are held. m_measure is null at this point, so it cannot
    // be left pointing at the erased one. Entries sit behind unique_ptr, so the others keep their
    // addresses when the vector shifts.
    if (m_measures.size() >= kFontsKept) m_measures.erase(m_measures.begin());
    m_measures.emplace_back(current, std::make_unique<Measure>(FontFor(current)));
    return *(m_measure = m_measures.back().second.get());
}

QtDC::Measure::Measure(const QFont& f) : font(f), metrics(f), exact(f), height(metrics.height()) {
    advance.fill(kUnknown);
}

// Sums cached advances in 64ths of a pixel. Three characters of 6.5 pixels are 416 each, 1248
// together, and (1248 + 32) >> 6 gives 20.
int QtDC::Width(std::string_view text) const {
    Measure& m = Measuring();
    long long sum = 0;
    for (char c : text) {
        int& known = m.advance[static_cast<u8>(c)];
        if (known == kUnknown) {
            const QChar ch(AnsiCharToWide(static_cast<u8>(c)));
            // Marks, controls and format characters (the soft hyphen, tabs) take the layout's
            // own rules.
            const bool plain = ch.isPrint() && !ch.isMark() && ch.category() != QChar::Other_Format;
            known = plain ? qRound(m.exact.horizontalAdvance(ch) * 64) : kLaidOut;
        }
        // One such character sends the whole text to the layout, because its width may depend on
        // its neighbours; the sum so far is discarded.
        if (known == kLaidOut) return m.metrics.horizontalAdvance(ToQ(text));
        sum += known;
    }
    // Rounded as the layout rounds its width.
    return static_cast<int>((sum + 32) >> 6);
}

bool QtDC::GetTextMetrics(TTextMetric& out) const {
    const QFont& f = Measuring().font;
    const QFontMetrics& fm = Measuring().metrics;
    out = TTextMetric();
    out.tmHeight = fm.height();
    out.tmAscent = fm.ascent();
    out.tmDescent = fm.descent();
    // Clamped because a font's height can be smaller than its pixel size.
    out.tmInternalLeading = std::max(0, fm.height() - f.pixelSize());
    out.tmExternalLeading = fm.leading();
    out.tmAveCharWidth = fm.averageCharWidth();
    out.tmMaxCharWidth = fm.maxWidth();
    // Weight and slant come from the font as requested, since FontFor reduces the weight to three
    // steps.
    out.tmWeight = m_fonts.back().lfWeight;
    out.tmItalic = m_fonts.back().lfItalic;
    return true;
}

TSize QtDC::GetTextExtent(const char* text, int length) const {
    const int height = Measuring().height;
    // Empty text has no width but still reports the line height.
    if (text == nullptr || length <= 0) return {0, height};
    return {Width(std::string_view(text, static_cast<std::size_t>(length))), height};
}

void QtDC::SelectObject(const TPen& pen) {
    m_pen = QPen(ToQColor(pen.GetColor()));
    // Qt takes a width of 0 as a special cosmetic pen, so the least width passed on is 1.
    m_pen.setWidth(std::max(1, pen.GetWidth()));
    m_pen.setStyle(pen.GetStyle() == PS_DASH  ? Qt::DashLine
                   : pen.GetStyle() == PS_DOT ? Qt::DotLine
                                              : Qt::SolidLine);
    m_stateChanged = true;
}

void QtDC::SelectClipRect(const TRect* r) {
    // Null removes only the selected clip; the paint area still applies.
    m_hasClip = r != nullptr;
    if (r != nullptr) m_clip = r->Normalized();
    m_stateChanged = true;
}

TRect QtDC::GetClipBox() const {
    TRect box(0, 0, m_size.cx, m_size.cy);
    if (m_hasPaintArea) box = box & m_paintArea;
    if (m_hasClip) box = box & m_clip;
    return box;
}

void QtDC::FillRect(const TRect& r, const TBrush& brush) {
    if (QPainter* p = Painter()) p->fillRect(ToQRect(r), ToQColor(brush.GetColor()));
}

// XOR with white flips every colour bit; the alpha byte is left as it was.
void QtDC::InvertRect(const TRect& r) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    // The painter is shared, so the composition mode must be put back or later drawing would be
    // XORed too. Inverting the same area twice restores its colours.
    p->save();
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p->fillRect(ToQRect(r), QColor(255, 255, 255));
    p->restore();
}

void QtDC::LineTo(int x, int y) {
    if (QPainter* p = Painter()) p->drawLine(m_pos.x, m_pos.y, x, y);
    // The position moves even when there is no painter, so the next line starts in the right
    // place.
    m_pos = {x, y};
}

void QtDC::Rectangle(const TRect& r) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    const TRect n = r.Normalized();
    p->fillRect(QRect(n.left + 1, n.top + 1, n.Width() - 2, n.Height() - 2), ToQColor(m_brush));
    // With a one-pixel pen Qt draws the outline one pixel beyond the given size, hence the minus
    // one. For 0 to 10 the outline covers pixels 0 and 9, and the fill above covers 1 to 8.
    p->drawRect(QRect(n.left, n.top, n.Width() - 1, n.Height() - 1));
}

void QtDC::TextOut(int x, int y, std::string_view text) { ExtTextOut(x, y, 0, nullptr, text); }

void QtDC::ExtTextOut(int x, int y, u32 options, const TRect* r, std::string_view text) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    // The clip, font and text colour set below are temporary; restoring brings back the clip and
    // pen that Painter() set up.
    p->save();
    // Intersecting keeps the DC's own clip and paint area in force; with no clipping active the
    // rectangle simply becomes the clip.
    if (r != nullptr && (options & ETO_CLIPPED))
        p->setClipRect(ToQRect(*r), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (r != nullptr && (options & ETO_OPAQUE)) p->fillRect(ToQRect(*r), ToQColor(m_bkColor));
    const QFont& f = Measuring().font;
    const QFontMetrics& fm = Measuring().metrics;
    const QString s = ToQ(text);
    if (m_bkMode == OPAQUE) p->fillRect(QRect(x, y, Width(text), fm.height()), ToQColor(m_bkColor));
    p->setFont(f);
    p->setPen(ToQColor(m_textColor));
    // The caller gives the top of the text, while Qt positions it by the baseline, so the ascent
    // is added.
    p->drawText(x, y + fm.ascent(), s);
    p->restore();
}

TColor QtDC::GetPixel(int x, int y) const {
    // A DC without an image cannot be read back and answers white; on an image, a point outside it
    // answers black.
    if (m_image == nullptr) return TColor::White;
    if (!m_image->valid(x, y)) return TColor::Black;
    const QRgb p = m_image->pixel(x, y);
    return TColor(qRed(p), qGreen(p), qBlue(p));
}

}  // namespace pl::qt
