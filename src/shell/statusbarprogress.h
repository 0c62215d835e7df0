// The progress indicator as the status bar shows it: the label at the left, then a bar a
// third of the bar's width wide that fills from the left, both inside the message pane so
// that the panes beside it stay. It draws straight into the status bar's image and paints
// itself again whenever the bar repaints; the bar shows its own contents once the last
// section ends.
#pragma once
#include "base/waittool.h"
#include "platform/core.h"
#include "platform/gadgets.h"

class StatusBarProgress : public WaitToolDisplay, public pl::TGadgetOverlay {
public:
    static constexpr int kMargin = 5;

    // Null: no status bar; nothing is drawn, the counts still change. The bar outlives this.
    explicit StatusBarProgress(pl::TGadgetWindow* statusBar);
    ~StatusBarProgress() override;
    StatusBarProgress(const StatusBarProgress&) = delete;
    StatusBarProgress& operator=(const StatusBarProgress&) = delete;

    void Draw(const CStringA& label, int position, int total) override;
    void Clear() override;
    void ResetLayout() override;
    void PaintOver(pl::TDC& dc) override;

    // The bar as last laid out (all zero: not laid out), and the width filled (-1: none yet).
    const pl::TRect& GetBarRect() const { return m_bar; }
    int GetBarWidth() const { return m_barWidth; }
    int GetLastFill() const { return m_lastFill; }
    // Where the progress may paint: inside the message pane's border (the whole bar when it
    // has none).
    pl::TRect GetArea() const;

private:
    int FillFor(int position, int total) const;  // total not 0
    // Whether a drawing at that position would paint the fill, the bar being laid out.
    bool FillChanges(int position, int total) const;
    void Layout(pl::TDC& dc, const CStringA& label);
    void PaintLabelAndOutline(pl::TDC& dc) const;
    void PaintFill(pl::TDC& dc) const;

    pl::TGadgetWindow* m_statusBar;
    CStringA m_label;
    pl::TRect m_area;  // as it was when the bar was laid out
    pl::TRect m_bar;
    int m_barWidth = 0;
    int m_lastFill = -1;
    bool m_relayout = false;  // the next drawing lays the bar out afresh
};
