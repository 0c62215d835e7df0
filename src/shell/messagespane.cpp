/*
 * Keeps the message lines in a vector with the newest at index 0 and paints them from the top
 * down. Each change invalidates the pane, so the next Paint shows it.
 */
#include "shell/messagespane.h"

#include "platform/gdi.h"

MessagesPane::MessagesPane() : pl::TWindow(nullptr) {
    Attr.Style = pl::WS_CHILD | pl::WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
}

// The manager must not write to a pane that is gone.
MessagesPane::~MessagesPane() {
    if (m_manager != nullptr) m_manager->ReleaseWindow(this);
}

void MessagesPane::InsertLine(const CStringA& text) {
    m_lines.insert(m_lines.begin(), std::string(text.View()));
    Invalidate();
}

void MessagesPane::DeleteLine(int index) {
    // An index outside the list is ignored.
    if (index < 0 || index >= LineCount()) return;
    m_lines.erase(m_lines.begin() + index);
    Invalidate();
}

void MessagesPane::Clear() {
    m_lines.clear();
    Invalidate();
}

void MessagesPane::Paint(pl::TDC& dc, bool, pl::TRect&) {
    pl::TTextMetric tm;
    dc.GetTextMetrics(tm);
    // A height of 13 and a leading of 2 give a step of 15, so lines start at 2, 17, 32.
    const int step = tm.tmHeight + tm.tmExternalLeading;
    dc.SetBkMode(pl::TRANSPARENT);
    dc.SetTextColor(pl::GetSysColor(pl::COLOR_WINDOWTEXT));
    int y = 2;
    for (const std::string& line : m_lines) {
        // Every later line would lie lower still, so painting can stop.
        if (y > GetClientRect().bottom) break;
        dc.TextOut(4, y, line);
        y += step;
    }
}
