#pragma once
// The viewer's scroll box: the page view inside a scroll area with a vertical and a
// horizontal scroll bar. The client size is what the area shows of the page at a time.
#include <QScrollArea>

#include "reporting/ScrollBar.h"

namespace rpt {

class ScrollBox : public QScrollArea {
public:
    explicit ScrollBox(QWidget* parent = nullptr);
    ScrollBar& VertScrollBar() { return vert_; }
    ScrollBar& HorzScrollBar() { return horz_; }
    int ClientHeight() const;
    int ClientWidth() const;

private:
    ScrollBar vert_;
    ScrollBar horz_;
};

}  // namespace rpt
