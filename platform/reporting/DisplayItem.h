#pragma once
// One drawing instruction of a laid-out page, in millimetres from the page's top-left
// corner. Display lists do not depend on any device: the page painter draws them on the
// screen, a printer or a PDF file alike.
#include <cstdint>
#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QRectF>

#include "reporting/FontDescription.h"

namespace rpt {

enum class TextAlign : uint8_t { Left, Right, Center };

struct DisplayItem {
    enum class Kind : uint8_t { Text, Line, Rect, Ellipse, Image, CheckBox };
    Kind kind = Kind::Text;
    // Text, Rect, Ellipse, Image, CheckBox: the box. Line: from Box.topLeft() to Box.bottomRight()
    // (a horizontal line has height 0, a vertical one width 0).
    QRectF box;
    // Text: one line, drawn from the top of the box with the alignment.
    std::string text;
    std::shared_ptr<const FontDescription> font;
    TextAlign align = TextAlign::Left;
    // Text with an opaque background, Rect, Ellipse: the fill (invalid colour: none).
    QColor brush;
    // Line, Rect, Ellipse, CheckBox: the pen (width 0 or invalid colour: none), width in millimetres.
    QColor pen;
    double penWidth = 0;
    std::shared_ptr<const QImage> picture;
    bool checked = false;
    // Name of the report item that produced it.
    std::string source;
};

}  // namespace rpt
