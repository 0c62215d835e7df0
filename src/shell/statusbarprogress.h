// The progress indicator as the status bar shows it: the label at the left, then a bar a
// third of the bar's width wide that fills from the left. It draws straight into the status
// bar's image; the bar repaints its own contents once the last section ends.
#pragma once
#include "base/waittool.h"
#include "platform/core.h"

namespace pl {
class TGadgetWindow;
}

class StatusBarProgress : public WaitToolDisplay {
public:
    static constexpr int kMargin = 5;

    // Null: no status bar; nothing is drawn, the counts still change.
    explicit StatusBarProgress(pl::TGadgetWindow* statusBar) : m_statusBar(statusBar) {}

    void Draw(const CStringA& label, int position, int total) override;
    void Clear() override;
    void ResetLayout() override;

    // The bar as last laid out (all zero: not laid out), and the width filled (-1: none yet).
    const pl::TRect& GetBarRect() const { return m_bar; }
    int GetBarWidth() const { return m_barWidth; }
    int GetLastFill() const { return m_lastFill; }

private:
    int FillFor(int position, int total) const;  // total not 0
    // Whether a drawing at that position would paint the fill, the bar being laid out.
    bool FillChanges(int position, int total) const;

    pl::TGadgetWindow* m_statusBar;
    pl::TRect m_bar;
    int m_barWidth = 0;
    int m_lastFill = -1;
};
