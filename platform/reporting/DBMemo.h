#pragma once
// Multi-line text from a field of a data pipeline, wrapped at the box's width. With
// Stretch on (in a band that grows) the memo grows to hold every line and its band with it.
#include <string>

#include "reporting/TextItem.h"

namespace rpt {

class DBMemo : public TextItem {
public:
    DBMemo() : TextItem(ItemKind::DBMemo) {}
    std::string Pipeline;
    std::string DataField;
    bool Stretch = true;
};

}  // namespace rpt
