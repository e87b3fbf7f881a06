#pragma once
// A canvas that writes one PDF page's content for a PdfWriter: millimetres from the top
// become points from the bottom. A line of text is one positioned string shown in its
// font's subset (the font's widths place its glyphs as the layout did), so a row of a
// listing is a handful of operators; text of a font that cannot be embedded is drawn as
// the glyphs' outlines.
#include <string>

#include "reporting/Canvas.h"
#include "reporting/PdfWriter.h"

namespace rpt {

class PdfCanvas final : public Canvas {
public:
    PdfCanvas(PdfWriter& writer, double pageHeightMm);

    // The page's content so far.
    const std::string& Content();

    void DrawText(const GlyphFont& font, const QColor& color, QPointF origin, const GlyphLine& line) override;
    void FillRect(const QRectF& box, const QColor& color) override;
    void DrawLine(QPointF from, QPointF to, const Stroke& pen) override;
    void DrawRect(const QRectF& box, const Stroke& pen, const QColor& fill) override;
    void DrawEllipse(const QRectF& box, const Stroke& pen, const QColor& fill) override;
    void DrawImage(const QRectF& box, const QImage& image) override;

private:
    void EndText();
    void X(double mm);  // a coordinate in points, followed by a blank
    void Y(double mm);
    void Num(double v);
    void FillColor(const QColor& c);
    void StrokeWith(const Stroke& pen);
    // Finishes a path: filled, outlined, both or neither.
    void Paint(const Stroke& pen, const QColor& fill);
    void DrawOutlines(const GlyphFont& font, const QColor& color, QPointF origin, const GlyphLine& line);

    PdfWriter& writer_;
    double height_ = 0;  // points
    std::string out_;
    bool inText_ = false;
    const GlyphFont* font_ = nullptr;  // the last font drawn, and its resource
    PdfWriter::FontResource* resource_ = nullptr;
    const GlyphFont* textFont_ = nullptr;  // the font the text object is set to
    long long lineX_ = 0, lineY_ = 0;      // where its current line starts, hundredths of a point
    QColor fill_, stroke_;
    double lineWidth_ = -1;
};

}  // namespace rpt
