#pragma once
// A fault in a layout file: where it is (file, line, column) and what is wrong (the item,
// the property, the reason). what() reads "file:line:column: item.property: reason".
#include <string>

#include "core/Exception.h"

namespace rpt {

class LayoutError : public core::Exception {
public:
    LayoutError(std::string file, int line, int column, std::string item, std::string property, std::string reason)
        : core::Exception(Compose(file, line, column, item, property, reason)),
          File(std::move(file)),
          Line(line),
          Column(column),
          Item(std::move(item)),
          Property(std::move(property)),
          Reason(std::move(reason)) {}

    std::string File;
    int Line = 0;
    int Column = 0;  // 0 when only the line is known
    std::string Item;
    std::string Property;
    std::string Reason;

private:
    static std::string Compose(const std::string& file, int line, int column, const std::string& item,
                               const std::string& property, const std::string& reason) {
        std::string s = file + ":" + std::to_string(line);
        if (column > 0) s += ":" + std::to_string(column);
        s += ": ";
        if (!item.empty()) s += item;
        if (!property.empty()) s += (item.empty() ? "" : ".") + property;
        if (!item.empty() || !property.empty()) s += ": ";
        return s + reason;
    }
};

}  // namespace rpt
