#pragma once
// A report font: family, size in points, style and colour. Items share one FontDescription
// with the display items they produce.
#include <string>

#include <QColor>
#include <QFont>

namespace rpt {

struct FontDescription {
    std::string Name = "Arial";
    double Size = 10;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    QColor Color = QColor(0, 0, 0);

    // The Qt font at this point size. Hinting is off so that every device, screen, printer
    // and PDF, lays text out with the same metrics.
    QFont ToQFont() const;
    bool operator==(const FontDescription& o) const;
};

}  // namespace rpt
