#include "shell/statusbarprogress.h"

#include <algorithm>
#include <cstdint>

StatusBarProgress::StatusBarProgress(pl::TGadgetWindow* statusBar) : m_statusBar(statusBar) {
    if (m_statusBar != nullptr) m_statusBar->SetOverlay(this);
}

StatusBarProgress::~StatusBarProgress() {
    if (m_statusBar != nullptr && m_statusBar->GetOverlay() == this)
        m_statusBar->SetOverlay(nullptr);
}

// What the bar shows stays until the next drawing lays it out afresh: a repaint between the
// phases of a job must not leave the message pane empty.
void StatusBarProgress::ResetLayout() { m_relayout = true; }

void StatusBarProgress::Clear() {
    m_bar = pl::TRect();
    m_lastFill = -1;
    m_barWidth = 0;
    m_relayout = false;
    if (m_statusBar != nullptr && m_statusBar->IsWindow()) m_statusBar->Invalidate();
}

pl::TRect StatusBarProgress::GetArea() const {
    const pl::TRect client = m_statusBar->GetClientRect();
    const pl::TGadget* message = m_statusBar->GadgetWithId(pl::TStatusBar::IDG_MESSAGE);
    if (message == nullptr) return client;
    const pl::TRect& pane = message->GetBounds();
    return pl::TRect(pane.left + 1, pane.top + 1, pane.right - 1, pane.bottom - 1) & client;
}

// Truncated, never wider than the bar, never negative.
int StatusBarProgress::FillFor(int position, int total) const {
    // Asked at every redraw step of a job stepping every row: whole numbers, as the floating
    // road's mode switches cost more than the rest of the step.
    const std::int64_t exact = std::int64_t{m_barWidth} * position / total;
    return static_cast<int>(std::clamp<std::int64_t>(exact, 0, m_barWidth));
}

bool StatusBarProgress::FillChanges(int position, int total) const {
    if (total == 0) return false;
    const int fill = FillFor(position, total);
    return (m_lastFill != -1 || fill != 0) && fill != m_lastFill;
}

void StatusBarProgress::Layout(pl::TDC& dc, const CStringA& label) {
    m_label = label;
    m_area = GetArea();
    const pl::TRect client = m_statusBar->GetClientRect();
    pl::TTextMetric tm;
    dc.GetTextMetrics(tm);
    const int y = m_area.top + std::max(0, (m_area.Height() - tm.tmHeight) / 2);
    const int height = std::min(tm.tmHeight, m_area.bottom - y);
    const int x = kMargin + dc.GetTextExtent(label.View()).cx + kMargin;
    m_barWidth = client.Width() / 3;
    if (m_area.right < x)
        m_barWidth = 0;
    else if (x + m_barWidth > m_area.right)
        m_barWidth = m_area.right - x;
    m_bar = pl::TRect(pl::TPoint(x, y), pl::TSize(m_barWidth, std::max(0, height)));
    m_lastFill = -1;
}

void StatusBarProgress::PaintLabelAndOutline(pl::TDC& dc) const {
    const pl::TColor face = pl::GetSysColor(pl::COLOR_BTNFACE);
    dc.FillRect(m_area, pl::TBrush(face));
    dc.SetBkColor(face);
    dc.SetBkMode(pl::OPAQUE);
    dc.SetTextColor(pl::GetSysColor(pl::COLOR_BTNTEXT));
    dc.ExtTextOut(kMargin, m_bar.top, pl::ETO_OPAQUE | pl::ETO_CLIPPED, &m_area, m_label.View());
    if (m_barWidth == 0) return;
    dc.SelectObject(pl::TBrush(face));
    dc.Rectangle(m_bar);
}

void StatusBarProgress::PaintFill(pl::TDC& dc) const {
    dc.FillRect(pl::TRect(m_bar.left + 1, m_bar.top + 1, m_bar.left + m_lastFill, m_bar.bottom - 1),
                pl::TBrush(pl::GetSysColor(pl::COLOR_ACTIVECAPTION)));
}

void StatusBarProgress::Draw(const CStringA& label, int position, int total) {
    if (m_statusBar == nullptr || !m_statusBar->IsWindow()) return;
    // Once laid out only a wider or narrower fill changes a pixel; without one the status
    // bar is not even touched, which a job stepping every row relies on.
    const bool layout = m_bar == pl::TRect() || m_relayout;
    if (!layout && !FillChanges(position, total)) return;
    std::unique_ptr<pl::TDC> dc = m_statusBar->GetDC();
    if (!dc) return;
    dc->SelectObject(m_statusBar->GetFont());
    if (layout) {
        m_relayout = false;
        Layout(*dc, label);
        PaintLabelAndOutline(*dc);
    }
    if (FillChanges(position, total)) {
        m_lastFill = FillFor(position, total);
        PaintFill(*dc);
    }
    dc->RestoreFont();
}

// The bar painted its gadgets over the message pane: the label, the outline and the fill go
// back on top, all of them, so that a repaint never leaves a fill without its frame.
void StatusBarProgress::PaintOver(pl::TDC& dc) {
    if (m_bar == pl::TRect()) return;
    if (GetArea() != m_area) {
        // The panes moved: nothing until the next drawing lays the bar out in the new place.
        m_bar = pl::TRect();
        m_lastFill = -1;
        m_barWidth = 0;
        return;
    }
    PaintLabelAndOutline(dc);
    if (m_lastFill > 0) PaintFill(dc);
}
