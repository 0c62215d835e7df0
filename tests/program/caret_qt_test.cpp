// The text caret on the Qt host (offscreen): drawn over the window on the screen, never into
// the window's image, so what the program inverts there stays exact.
#include "platform/frame.h"
#include "platform/qt/qtwinhost.h"
#include "view/windowposizione.h"
#include "support/qtenvironment.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Paints its whole client area white on each paint, so a pixel that is not white in a picture of
// the window was drawn by something else.
class WhiteWindow : public pl::TWindow {
public:
    explicit WhiteWindow(pl::TWindow* parent) : pl::TWindow(parent) {
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 120;
        Attr.H = 60;
    }
    void Paint(pl::TDC& dc, bool, pl::TRect&) override {
        dc.FillRect(GetClientRect(), pl::TBrush(pl::TColor(255, 255, 255)));
    }
};

TEST(CaretOnQt, TheCaretShowsOverTheWindowAndNeverInItsImage) {
    pl::TFrameWindow frame(nullptr, "Caret");
    frame.Attr.W = 300;
    frame.Attr.H = 200;
    auto* child = new WhiteWindow(&frame);
    ASSERT_TRUE(frame.Create());
    frame.Show(pl::SW_SHOWNORMAL);
    // The white has to be painted before the caret comes, as the checks below tell the caret from
    // it.
    child->Invalidate(true);
    child->UpdateWindow();
    QWidget* widget = pl::qt::QtWinHost::WidgetOf(*child);
    ASSERT_NE(widget, nullptr);

    // One pixel wide, as the right edge lies outside: column 10, from row 5 down. Hence (10, 15)
    // is in the caret, (11, 15) just right of it and (10, 26) below it.
    child->ShowCaret(pl::TRect(10, 5, 11, 25));
    const QImage shown = widget->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(10, 15)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(11, 15)), QColor(Qt::white));
    EXPECT_EQ(QColor(shown.pixel(10, 26)), QColor(Qt::white));
    // The same point read through the window's own DC: black in the grab a moment ago, it must
    // still be white here.
    std::unique_ptr<pl::TDC> dc = child->GetDC();
    EXPECT_EQ(dc->GetPixel(10, 15), pl::TColor(255, 255, 255));
    dc.reset();

    // No repaint is asked of the child: with the caret gone, the grab must show the white that was
    // under it.
    child->HideCaret();
    const QImage hidden = widget->grab().toImage();
    EXPECT_EQ(QColor(hidden.pixel(10, 15)), QColor(Qt::white));
    frame.Destroy();
}

// The grids' position window is a window of its own over the frame, placed on the screen.
TEST(CaretOnQt, ThePositionWindowIsAPopUpOfTheFrameOnTheScreen) {
    pl::TFrameWindow frame(nullptr, "Position");
    frame.Attr.X = 40;
    frame.Attr.Y = 30;
    frame.Attr.W = 400;
    frame.Attr.H = 300;
    auto* child = new WhiteWindow(&frame);
    auto* position = new WindowPosizione(&frame);
    ASSERT_TRUE(frame.Create());
    frame.Show(pl::SW_SHOWNORMAL);
    // The point is in the child's coordinates; the position window is to end with its top right
    // corner there.
    position->ShowAt(child, 100, 20, true);
    position->SetText("Row:   42");
    QWidget* widget = pl::qt::QtWinHost::WidgetOf(*position);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isWindow());
    EXPECT_TRUE(widget->isVisible());
    // A Qt widget can have a parent and still be a window of its own, so both are checked.
    EXPECT_EQ(widget->parentWidget(), pl::qt::QtWinHost::WidgetOf(frame));
    const QPoint anchor = pl::qt::QtWinHost::WidgetOf(*child)->mapToGlobal(QPoint(100, 20));
    // QRect::right() is the last column inside, left + width - 1: from 50 and 30 wide it gives 79,
    // and the edge is 80.
    EXPECT_EQ(widget->geometry().right() + 1, anchor.x());
    EXPECT_EQ(widget->geometry().top(), anchor.y());
    // Showing the position must not take the activation from the window the user works in.
    EXPECT_NE(QApplication::activeWindow(), widget);
    position->Hide();
    EXPECT_FALSE(widget->isVisible());
    frame.Destroy();
}

}  // namespace
