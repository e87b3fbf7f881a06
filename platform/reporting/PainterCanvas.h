#pragma once
// A canvas on a QPainter: the viewer, thumbnails, the printer. One millimetre is
// logicalDpi / 25.4 units of the painter's device; the caller's transform (zoom, offsets)
// applies on top. Texts of one font and colour on one baseline (the fields of a row) are
// drawn as one glyph run, since devices pay per run as well as per glyph. The painter's
// state is restored when the canvas goes.
#include <QList>
#include <QPointF>

#include "reporting/Canvas.h"

class QPainter;

namespace rpt {

class PainterCanvas final : public Canvas {
public:
    explicit PainterCanvas(QPainter& painter);
    ~PainterCanvas() override;
    PainterCanvas(const PainterCanvas&) = delete;
    PainterCanvas& operator=(const PainterCanvas&) = delete;

    void DrawText(const GlyphFont& font, const QColor& color, QPointF origin, const GlyphLine& line) override;
    void FillRect(const QRectF& box, const QColor& color) override;
    void DrawLine(QPointF from, QPointF to, const Stroke& pen) override;
    void DrawRect(const QRectF& box, const Stroke& pen, const QColor& fill) override;
    void DrawEllipse(const QRectF& box, const Stroke& pen, const QColor& fill) override;
    void DrawImage(const QRectF& box, const QImage& image) override;

private:
    void Flush();
    QRectF Dots(const QRectF& mm) const;
    void SetPen(const Stroke& pen);

    QPainter& p_;
    double sx_ = 1, sy_ = 1, dpiY_ = 96;
    // The glyph run being gathered.
    const GlyphFont* font_ = nullptr;
    QColor color_;
    double baseline_ = 0;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
};

}  // namespace rpt
