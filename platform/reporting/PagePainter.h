#pragma once
// The one drawing path of every device: a page's display list painted on a QPainter.
// One millimetre is logicalDpi / 25.4 units of the painter's device; whatever transform
// the caller set (zoom, offsets) applies on top. Fonts are set in points, so text keeps
// its size on every device.
#include <cstddef>
#include <vector>

class QPainter;

namespace rpt {

class Page;

// Part of a text item to mark (a search hit): characters [start, start + length).
struct Highlight {
    size_t item = 0;
    int start = 0;
    int length = 0;
    bool current = false;  // the hit the viewer stands on
};

class PagePainter {
public:
    static void Paint(const Page& page, QPainter& painter, const std::vector<Highlight>& highlights = {});
};

}  // namespace rpt
