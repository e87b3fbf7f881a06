#pragma once
// The one drawing path of every device: a page's display list drawn on a canvas. The
// viewer, thumbnails and the printer draw through a QPainter (PainterCanvas: one
// millimetre is logicalDpi / 25.4 units of the painter's device, whatever transform the
// caller set applies on top); the PDF file device writes PDF pages (PdfCanvas). Fonts are
// set in points, so text keeps its size on every device.
#include <cstddef>
#include <vector>

class QPainter;

namespace rpt {

class Canvas;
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
    static void Paint(const Page& page, Canvas& canvas, const std::vector<Highlight>& highlights = {});
    // Through a PainterCanvas.
    static void Paint(const Page& page, QPainter& painter, const std::vector<Highlight>& highlights = {});
};

}  // namespace rpt
