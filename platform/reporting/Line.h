#pragma once
// A straight line along one edge of the item's box.
#include <QColor>

#include "reporting/Item.h"

namespace rpt {

enum class LinePosition { Top, Bottom, Left, Right };

class Line : public Item {
public:
    Line() : Item(ItemKind::Line) {}
    double Weight = 0.75;  // points
    LinePosition Position = LinePosition::Top;
    QColor Color = QColor(0, 0, 0);
};

}  // namespace rpt
