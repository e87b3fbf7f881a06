#pragma once
// One column of a data grid or grid table view.

#include <string>

#include <Qt>

namespace ui {

struct GridColumn {
    std::string Name;       // component name (grid table view columns)
    std::string FieldName;  // bound field; empty: unbound (shows nothing)
    std::string Caption;    // title; empty: the field's display name
    bool Visible = true;
    int Width = -1;  // pixels; -1: automatic
    int MinWidth = 0;
    bool Editable = false;
    bool CheckBox = false;  // shows a check box bound to the field's cached value
    std::string CheckedValue = "1";
    std::string UncheckedValue = "0";
    Qt::Alignment HeaderAlignment = Qt::AlignCenter;
    int fieldIndex = -1;  // resolved when the dataset opens
};

}  // namespace ui
