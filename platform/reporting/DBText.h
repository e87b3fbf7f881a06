#pragma once
// One line of text from a field of a data pipeline, through an optional display format
// ("##,#0.00", "#000", "dd/mm/yyyy"). Text wider than the box is cut at the box's edge.
#include <string>

#include "reporting/TextItem.h"

namespace rpt {

class DBText : public TextItem {
public:
    DBText() : TextItem(ItemKind::DBText) {}
    std::string Pipeline;  // name of the data pipeline
    std::string DataField;
    std::string DisplayFormat;
};

}  // namespace rpt
