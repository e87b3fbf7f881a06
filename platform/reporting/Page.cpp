/*
 * Filters a page's display list by source name or by kind, returning matches in list order.
 */
#include "reporting/Page.h"

namespace rpt {

std::vector<const DisplayItem*> Page::ItemsOf(const std::string& source) const {
    std::vector<const DisplayItem*> out;
    // Pointers go into items and become invalid if that vector reallocates.
    for (const DisplayItem& d : items)
        if (d.source == source) out.push_back(&d);
    return out;
}

std::vector<std::string> Page::Texts() const {
    std::vector<std::string> out;
    for (const DisplayItem& d : items)
        if (d.kind == DisplayItem::Kind::Text) out.push_back(d.text);
    return out;
}

}  // namespace rpt
