#pragma once
// The viewer's scroll box: the page view inside a scroll area with a vertical and a
// horizontal scroll bar. The client size is what the area shows of the page at a time.
#include <functional>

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
    // Runs when the box changes size (the viewer fits its zoom again).
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ScrollBar vert_;
    ScrollBar horz_;
};

}  // namespace rpt
