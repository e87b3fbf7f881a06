#pragma once
// A box that holds other items and grows with them: when an item inside grows (a memo, a
// sub-report), the region grows by as much. Its outline and fill are drawn behind them.
// The items inside are placed, like every item, from the top-left corner of the band.
#include <QColor>

#include "reporting/Item.h"

namespace rpt {

class Region : public Item {
public:
    Region() : Item(ItemKind::Region) {}
    ItemList Items;
    bool Stretch = true;
    QColor Pen = QColor(0, 0, 0);  // invalid colour: no outline
    double PenWidth = 0.75;        // points
    QColor Brush;                  // invalid colour: no fill
};

}  // namespace rpt
