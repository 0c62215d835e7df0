#include "shell/statusbarprogress.h"

#include "platform/gadgets.h"

#include <algorithm>

void StatusBarProgress::ResetLayout() {
    m_bar = pl::TRect();
    m_lastFill = -1;
    m_barWidth = 0;
}

void StatusBarProgress::Clear() {
    if (m_statusBar != nullptr && m_statusBar->IsWindow()) m_statusBar->Invalidate();
}

// Truncated, never wider than the bar, never negative.
int StatusBarProgress::FillFor(int position, int total) const {
    const long double exact = static_cast<long double>(m_barWidth) * position / total;
    return std::clamp(static_cast<int>(exact), 0, m_barWidth);
}

bool StatusBarProgress::FillChanges(int position, int total) const {
    if (total == 0) return false;
    const int fill = FillFor(position, total);
    return (m_lastFill != -1 || fill != 0) && fill != m_lastFill;
}

void StatusBarProgress::Draw(const CStringA& label, int position, int total) {
    if (m_statusBar == nullptr || !m_statusBar->IsWindow()) return;
    // Once laid out only a wider or narrower fill changes a pixel; without one the status
    // bar is not even touched, which a job stepping every row relies on.
    if (m_bar != pl::TRect() && !FillChanges(position, total)) return;
    std::unique_ptr<pl::TDC> dc = m_statusBar->GetDC();
    if (!dc) return;
    const pl::TRect client = m_statusBar->GetClientRect();
    dc->SelectObject(m_statusBar->GetFont());
    pl::TTextMetric tm;
    dc->GetTextMetrics(tm);
    const int y = (client.Height() - tm.tmHeight) / 2;
    const pl::TColor face = pl::GetSysColor(pl::COLOR_BTNFACE);
    if (m_bar == pl::TRect()) {
        dc->FillRect(client, pl::TBrush(face));
        dc->SetBkColor(face);
        dc->SetBkMode(pl::OPAQUE);
        dc->SetTextColor(pl::GetSysColor(pl::COLOR_BTNTEXT));
        dc->ExtTextOut(kMargin, y, pl::ETO_OPAQUE, &client, label.View());
        const int x = kMargin + dc->GetTextExtent(label.View()).cx + kMargin;
        m_barWidth = client.Width() / 3;
        if (client.Width() < x)
            m_barWidth = 0;
        else if (x + m_barWidth > client.Width())
            m_barWidth = client.Width() - x;
        m_bar = pl::TRect(pl::TPoint(x, y), pl::TSize(m_barWidth, tm.tmHeight));
        m_lastFill = -1;
        dc->SelectObject(pl::TBrush(face));
        dc->Rectangle(m_bar);
    }
    if (FillChanges(position, total)) {
        const int fill = FillFor(position, total);
        m_lastFill = fill;
        dc->FillRect(pl::TRect(m_bar.left + 1, m_bar.top + 1, m_bar.left + fill, m_bar.bottom - 1),
                     pl::TBrush(pl::GetSysColor(pl::COLOR_ACTIVECAPTION)));
    }
    dc->RestoreFont();
}
