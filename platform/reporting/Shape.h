#pragma once
// A rectangle (or an ellipse) filling the box, filled and/or outlined.
#include <QColor>

#include "reporting/Item.h"

namespace rpt {

enum class ShapeType { Rectangle, Ellipse };

class Shape : public Item {
public:
    Shape() : Item(ItemKind::Shape) {}
    ShapeType Type = ShapeType::Rectangle;
    QColor Brush = QColor(255, 255, 255);  // invalid colour: no fill
    QColor Pen = QColor(0, 0, 0);          // invalid colour: no outline
    double PenWidth = 0.75;                // points
};

}  // namespace rpt
