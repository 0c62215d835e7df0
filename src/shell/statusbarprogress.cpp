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

void StatusBarProgress::Draw(const CStringA& label, int position, int total) {
    if (m_statusBar == nullptr || !m_statusBar->IsWindow()) return;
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
    if (total != 0) {
        // Truncated, never wider than the bar, never negative.
        const long double exact = static_cast<long double>(m_barWidth) * position / total;
        const int fill = std::clamp(static_cast<int>(exact), 0, m_barWidth);
        if ((m_lastFill != -1 || fill != 0) && fill != m_lastFill) {
            m_lastFill = fill;
            dc->FillRect(
                pl::TRect(m_bar.left + 1, m_bar.top + 1, m_bar.left + fill, m_bar.bottom - 1),
                pl::TBrush(pl::GetSysColor(pl::COLOR_ACTIVECAPTION)));
        }
    }
    dc->RestoreFont();
}
