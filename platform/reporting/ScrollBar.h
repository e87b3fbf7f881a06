#pragma once
// One scroll bar of the viewer's scroll box, as keyboard navigation sees it: the position
// (0 up to the range minus the client extent), the range (the extent of what is scrolled:
// the page and the dead space around it) and the increment of one step.
#include <functional>

class QScrollBar;

namespace rpt {

class ScrollBar {
public:
    ScrollBar(QScrollBar* bar, std::function<int()> range) : bar_(bar), range_(std::move(range)) {}
    int Position() const;
    void SetPosition(int p);  // kept within 0 .. Range() - client extent
    int Range() const { return range_(); }
    int Increment() const;
    void SetIncrement(int step);

private:
    QScrollBar* bar_;
    std::function<int()> range_;
};

}  // namespace rpt
