#pragma once
// A check box drawn in black: a square at the left of the box, crossed when checked.
#include <QColor>

#include "reporting/Item.h"

namespace rpt {

class CheckBox : public Item {
public:
    CheckBox() : Item(ItemKind::CheckBox) {}
    bool Checked = false;
    QColor Color = QColor(0, 0, 0);
};

// The name the product's layouts know it by.
using TmyCheckBox = CheckBox;

}  // namespace rpt
