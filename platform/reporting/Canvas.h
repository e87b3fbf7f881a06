#pragma once
// What the page painter draws a page on: one page of a device, in millimetres from the
// page's top-left corner. PainterCanvas draws on a QPainter (the viewer, thumbnails, the
// printer); PdfCanvas writes a PDF page's content. The painter decides what is drawn and
// where; a canvas only renders it, so every device shows the same page.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

namespace rpt {

class GlyphFont;
struct GlyphLine;

// A line's or an outline's pen: colour and width in millimetres (an invalid colour or a
// width of 0 draws nothing). Lines end flat at their ends and meet in mitred corners.
struct Stroke {
    QColor color;
    double width = 0;
    bool IsNone() const { return !color.isValid() || width <= 0; }
};

class Canvas {
public:
    virtual ~Canvas() = default;
    // One line of text: the glyphs of `line` in `font` and `color`, the pen starting on the
    // baseline at `origin`, each glyph at its own position from there.
    virtual void DrawText(const GlyphFont& font, const QColor& color, QPointF origin, const GlyphLine& line) = 0;
    virtual void FillRect(const QRectF& box, const QColor& color) = 0;
    virtual void DrawLine(QPointF from, QPointF to, const Stroke& pen) = 0;
    // Filled with `fill` (an invalid colour: not filled), then outlined with `pen`, the
    // outline centred on the box's edge.
    virtual void DrawRect(const QRectF& box, const Stroke& pen, const QColor& fill) = 0;
    virtual void DrawEllipse(const QRectF& box, const Stroke& pen, const QColor& fill) = 0;
    // The image stretched to the box.
    virtual void DrawImage(const QRectF& box, const QImage& image) = 0;
};

}  // namespace rpt
