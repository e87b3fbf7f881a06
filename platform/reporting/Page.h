#pragma once
// A laid-out page: its size and its display list, in millimetres.
#include <vector>

#include <QSizeF>

#include "reporting/DisplayItem.h"

namespace rpt {

class Page {
public:
    int number = 0;  // 1-based
    QSizeF size;     // paper size in millimetres (width x height as printed)
    std::vector<DisplayItem> items;

    // Items produced by the report item of that name (tests, search), in drawing order.
    std::vector<const DisplayItem*> ItemsOf(const std::string& source) const;
    // The texts of the page in drawing order.
    std::vector<std::string> Texts() const;
};

}  // namespace rpt
