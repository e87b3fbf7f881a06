/*
 * Sets up a frameless scroll area that never takes focus, whose two ScrollBar wrappers report the
 * held widget's height and width as their range (0 while no widget is set), and passes resizes on
 * to OnResize after Qt's own handling.
 */
#include "reporting/ScrollBox.h"

#include <QScrollBar>

namespace rpt {

ScrollBox::ScrollBox(QWidget* parent)
    : QScrollArea(parent),
      vert_(verticalScrollBar(), [this] { return widget() ? widget()->height() : 0; }),
      horz_(horizontalScrollBar(), [this] { return widget() ? widget()->width() : 0; }) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // The page keeps its own size instead of stretching to the viewport, so the range is the
    // page's extent.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    vert_.SetIncrement(8);
    horz_.SetIncrement(8);
}

int ScrollBox::ClientHeight() const { return viewport()->height(); }
int ScrollBox::ClientWidth() const { return viewport()->width(); }

}  // namespace rpt

namespace rpt {

void ScrollBox::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    if (OnResize) OnResize();
}

}  // namespace rpt
