/*
 * Implements Canvas on a QPainter, converting millimetres to device dots with per-axis factors
 * from the device's logical DPI, or 96 without a device. Consecutive text runs with the same font,
 * colour and baseline are batched into one glyph run. Every other drawing call, and the
 * destructor, flushes that batch first, so drawing order is kept. The constructor saves the
 * painter state and the destructor restores it.
 */
#include "reporting/PainterCanvas.h"

#include <map>
#include <utility>

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>

#include "reporting/GlyphFont.h"
#include "reporting/Units.h"

namespace rpt {

namespace {

// A font at a device's resolution, for drawing its glyphs there.
const QRawFont& DeviceFont(const GlyphFont& font, double dpi) {
    // Keyed by font address and DPI and never pruned. The pixel size is points times dpi over
    // points per inch.
    static std::map<std::pair<const GlyphFont*, double>, QRawFont> cache;
    auto it = cache.find({&font, dpi});
    if (it == cache.end()) {
        QRawFont raw = font.Raw();
        raw.setPixelSize(font.Spec().Size * dpi / kPointsPerInch);
        it = cache.emplace(std::make_pair(&font, dpi), std::move(raw)).first;
    }
    return it->second;
}

}  // namespace

PainterCanvas::PainterCanvas(QPainter& painter) : p_(painter) {
    const QPaintDevice* dev = p_.device();
    sx_ = MmToDots(1, dev ? dev->logicalDpiX() : 96);
    sy_ = MmToDots(1, dev ? dev->logicalDpiY() : 96);
    dpiY_ = dev ? dev->logicalDpiY() : 96;
    p_.save();
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

PainterCanvas::~PainterCanvas() {
    Flush();
    p_.restore();
}

QRectF PainterCanvas::Dots(const QRectF& mm) const {
    return QRectF(mm.x() * sx_, mm.y() * sy_, mm.width() * sx_, mm.height() * sy_);
}

void PainterCanvas::Flush() {
    if (glyphs_.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(DeviceFont(*font_, dpiY_));
    run.setGlyphIndexes(glyphs_);
    run.setPositions(positions_);
    p_.setPen(color_);
    p_.drawGlyphRun(QPointF(0, baseline_), run);
    glyphs_.clear();
    positions_.clear();
}

void PainterCanvas::DrawText(const GlyphFont& font, const QColor& color, QPointF origin, const GlyphLine& line) {
    const double baseline = origin.y() * sy_;
    // A change of font, colour or baseline ends the current batch before this run joins it.
    if (&font != font_ || color != color_ || baseline != baseline_) Flush();
    font_ = &font;
    color_ = color;
    baseline_ = baseline;
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
        glyphs_.append(line.glyphs[i]);
        // Positions carry x only. The shared baseline is supplied as the run's origin when
        // flushed.
        positions_.append(QPointF((origin.x() + line.x[i]) * sx_, 0));
    }
}

void PainterCanvas::FillRect(const QRectF& box, const QColor& color) {
    Flush();
    p_.fillRect(Dots(box), color);
}

void PainterCanvas::SetPen(const Stroke& pen) {
    if (pen.IsNone()) {
        p_.setPen(Qt::NoPen);
        return;
    }
    // Stroke width is in millimetres, and the mean of the two axis scales converts it to dots.
    QPen qpen(pen.color, pen.width * (sx_ + sy_) / 2);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    p_.setPen(qpen);
}

void PainterCanvas::DrawLine(QPointF from, QPointF to, const Stroke& pen) {
    Flush();
    SetPen(pen);
    p_.drawLine(QPointF(from.x() * sx_, from.y() * sy_), QPointF(to.x() * sx_, to.y() * sy_));
}

void PainterCanvas::DrawRect(const QRectF& box, const Stroke& pen, const QColor& fill) {
    Flush();
    SetPen(pen);
    p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p_.drawRect(Dots(box));
}

void PainterCanvas::DrawEllipse(const QRectF& box, const Stroke& pen, const QColor& fill) {
    Flush();
    SetPen(pen);
    p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p_.drawEllipse(Dots(box));
}

void PainterCanvas::DrawImage(const QRectF& box, const QImage& image) {
    Flush();
    p_.drawImage(Dots(box), image);
}

}  // namespace rpt
