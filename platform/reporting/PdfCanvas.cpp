/*
 * Turns the canvas calls for one page into a PDF content stream held in out_, converting
 * millimetres from the top into points from the bottom through X and Y. Text goes into one BT/ET
 * text object that stays open across consecutive DrawText calls. Every other drawing call first
 * closes it with EndText, and Content closes it before returning the stream. Fill colour, stroke
 * colour and line width are cached, so an operator is written only when its value changes. Fonts
 * come from the PdfWriter, whose subset hands out the two-byte codes shown; a font that cannot be
 * embedded is filled as glyph outlines instead.
 */
#include "reporting/PdfCanvas.h"

#include <cmath>

#include <QPainterPath>

#include "reporting/GlyphFont.h"
#include "reporting/PdfFontSubset.h"
#include "reporting/Units.h"

namespace rpt {

namespace {

// The points in one millimetre, applied to every coordinate and size written.
constexpr double kPtPerMm = kPointsPerInch / kMmPerInch;
// Control points of a quarter circle as a cubic Bézier curve, of the radius.
constexpr double kKappa = 0.5522847498;

}  // namespace

// height_ is kept in points because Y flips every millimetre measured down from the top into
// points measured up from the bottom. The reserve avoids regrowing the string while a page's
// operators are appended.
PdfCanvas::PdfCanvas(PdfWriter& writer, double pageHeightMm) : writer_(writer), height_(MmToPt(pageHeightMm)) {
    out_.reserve(1 << 16);
}

// Closes any open text object, so the returned content always ends outside BT/ET. A later DrawText
// then opens a new object and sets its font again, because textFont_ is reset.
const std::string& PdfCanvas::Content() {
    EndText();
    return out_;
}

// Every number is followed by a blank, so an operator can be appended straight after it.
// AppendNumber rounds to hundredths.
void PdfCanvas::Num(double v) {
    PdfFile::AppendNumber(out_, v);
    out_ += ' ';
}
void PdfCanvas::X(double mm) { Num(mm * kPtPerMm); }
// Example: for a 297 mm page, height_ is 297 * kPtPerMm. A y of 0 mm gives that height, the top
// edge, and a y of 297 mm gives 0.
void PdfCanvas::Y(double mm) { Num(height_ - mm * kPtPerMm); }

// Does nothing when no text object is open, so each non-text drawing call can call it
// unconditionally.
void PdfCanvas::EndText() {
    if (!inText_) return;
    out_ += "ET\n";
    inText_ = false;
}

// fill_ starts as an invalid QColor, so the first call always writes rg. After that, repeating the
// same colour writes nothing. The components are written as fractions from 0 to 1.
void PdfCanvas::FillColor(const QColor& c) {
    if (c == fill_) return;
    fill_ = c;
    Num(c.redF());
    Num(c.greenF());
    Num(c.blueF());
    out_ += "rg\n";
}

// Caches like FillColor, for the stroke colour (RG) and the width (w). lineWidth_ starts at -1, so
// the first stroked shape always sets a width. The width is given in millimetres and written in
// points.
void PdfCanvas::StrokeWith(const Stroke& pen) {
    if (pen.color != stroke_) {
        stroke_ = pen.color;
        Num(pen.color.redF());
        Num(pen.color.greenF());
        Num(pen.color.blueF());
        out_ += "RG\n";
    }
    if (pen.width != lineWidth_) {
        lineWidth_ = pen.width;
        Num(pen.width * kPtPerMm);
        out_ += "w\n";  // caps and joins stay the defaults: butt ends, mitred corners
    }
}

// An empty line writes nothing and does not open a text object.
void PdfCanvas::DrawText(const GlyphFont& font, const QColor& color, QPointF origin, const GlyphLine& line) {
    if (line.glyphs.empty()) return;
    // Asks the writer for a resource only when the font differs from the previous call; font_ and
    // resource_ hold that pair.
    if (&font != font_) {
        resource_ = &writer_.Font(font);
        font_ = &font;
    }
    // A font that cannot be embedded leaves the text object (DrawOutlines ends it) and draws
    // filled paths instead.
    if (!resource_->subset->Embeddable()) {
        DrawOutlines(font, color, origin, line);
        return;
    }
    // Opening a text object resets the line matrix, so lineX_ and lineY_ go back to 0 and the font
    // must be set again with Tf.
    if (!inText_) {
        out_ += "BT\n";
        inText_ = true;
        textFont_ = nullptr;
        lineX_ = lineY_ = 0;
    }
    // The Tf size is the font's point size, so the subset's widths, written in thousandths of that
    // size, scale back to the layout's advances.
    if (textFont_ != &font) {
        out_ += '/' + resource_->name + ' ';
        Num(font.Spec().Size);
        out_ += "Tf\n";
        textFont_ = &font;
    }
    FillColor(color);
    // Each line starts relative to the one before (in hundredths of a point, so that the
    // steps add up to exactly the positions meant).
    const long long x = std::llround(origin.x() * kPtPerMm * 100),
                    y = std::llround((height_ - origin.y() * kPtPerMm) * 100);
    // Td moves relative to the previous line's start. Rounding each absolute position and writing
    // the integer difference keeps the sum of steps exact. Example: lines at y 80000 and 78583
    // hundredths write a step of -14.17.
    PdfFile::AppendHundredths(out_, x - lineX_);
    out_ += ' ';
    PdfFile::AppendHundredths(out_, y - lineY_);
    out_ += " Td(";
    lineX_ = x;
    lineY_ = y;
    PdfFontSubset& subset = *resource_->subset;
    const size_t start = out_.size();
    // Each glyph code is two bytes, and each byte may be escaped into two, so a glyph needs at
    // most 4 bytes. The buffer is written through p and trimmed afterwards.
    out_.resize(start + line.glyphs.size() * 4);
    char* p = out_.data() + start;
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
        // Code gives a glyph its next code the first time it is seen and records c for the
        // ToUnicode map. The high byte is written first, as Identity-H's two-byte codes require.
        const quint16 code = subset.Code(line.glyphs[i], line.chars[i]);
        for (const char byte : {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}) {
            // Literal strings keep their bytes, except these three and carriage returns
            // (a reader takes those for line ends).
            if (byte == '(' || byte == ')' || byte == '\\') {
                *p++ = '\\';
                *p++ = byte;
            } else if (byte == '\r') {
                *p++ = '\\';
                *p++ = 'r';
            } else {
                *p++ = byte;
            }
        }
    }
    // Shrinks the buffer to the bytes actually written; a two-glyph line with no escapes goes from
    // 8 reserved bytes to 4.
    out_.resize(static_cast<size_t>(p - out_.data()));
    out_ += ")Tj\n";
}

// Each glyph's QPainterPath becomes a filled PDF path, placed at the line's origin plus that
// glyph's x offset from line.x.
void PdfCanvas::DrawOutlines(const GlyphFont& font, const QColor& color, QPointF origin, const GlyphLine& line) {
    EndText();
    FillColor(color);
    // Raw() paths are in its pixels, down from the baseline.
    const double mmPerPixel = PtToMm(font.Spec().Size) / font.Raw().pixelSize();
    for (size_t i = 0; i < line.glyphs.size(); ++i) {
        const QPainterPath path = font.Raw().pathForGlyph(line.glyphs[i]);
        const double x0 = origin.x() + line.x[i], y0 = origin.y();
        // QPainterPath holds a cubic as a CurveToElement followed by two CurveToDataElements. Each
        // element writes its point, and c follows a data element only when the element after it is
        // not data, so the three points come first.
        for (int k = 0; k < path.elementCount(); ++k) {
            const QPainterPath::Element& e = path.elementAt(k);
            X(x0 + e.x * mmPerPixel);
            Y(y0 + e.y * mmPerPixel);
            if (e.type == QPainterPath::MoveToElement)
                out_ += "m\n";
            else if (e.type == QPainterPath::LineToElement)
                out_ += "l\n";
            else if (e.type == QPainterPath::CurveToDataElement && k + 1 < path.elementCount() &&
                     path.elementAt(k + 1).type != QPainterPath::CurveToDataElement)
                out_ += "c\n";
        }
        // f fills with the nonzero winding rule. A glyph with no outline, such as a space, writes
        // nothing.
        if (path.elementCount() > 0) out_ += "f\n";
    }
}

// re takes the lower-left corner and a positive height, so the box's bottom edge becomes the
// rectangle's origin in points.
void PdfCanvas::FillRect(const QRectF& box, const QColor& color) {
    EndText();
    FillColor(color);
    X(box.left());
    Y(box.bottom());
    Num(box.width() * kPtPerMm);
    Num(box.height() * kPtPerMm);
    out_ += "re f\n";
}

// Chooses the operator from what is present: B fills and strokes, S strokes, f fills, and n ends
// the path unpainted. Colours are set before the operator because painting uses the state at that
// moment.
void PdfCanvas::Paint(const Stroke& pen, const QColor& fill) {
    const bool stroke = !pen.IsNone(), filled = fill.isValid();
    if (filled) FillColor(fill);
    if (stroke) StrokeWith(pen);
    out_ += stroke && filled ? "B\n" : stroke ? "S\n" : filled ? "f\n" : "n\n";
}

// A line is only stroked; passing an invalid QColor keeps Paint from filling it.
void PdfCanvas::DrawLine(QPointF from, QPointF to, const Stroke& pen) {
    if (pen.IsNone()) return;
    EndText();
    X(from.x());
    Y(from.y());
    out_ += "m ";
    X(to.x());
    Y(to.y());
    out_ += "l ";
    Paint(pen, QColor());
}

void PdfCanvas::DrawRect(const QRectF& box, const Stroke& pen, const QColor& fill) {
    // With nothing to paint, no path is written and an open text object stays open.
    if (pen.IsNone() && !fill.isValid()) return;
    EndText();
    X(box.left());
    Y(box.bottom());
    Num(box.width() * kPtPerMm);
    Num(box.height() * kPtPerMm);
    out_ += "re ";
    Paint(pen, fill);
}

// The ellipse is four cubic curves, one per quarter, starting at the rightmost point. kKappa
// scales the radii to place the control points. Example: a 20 by 10 mm box gives rx 10, ry 5, kx
// about 5.52 and ky about 2.76.
void PdfCanvas::DrawEllipse(const QRectF& box, const Stroke& pen, const QColor& fill) {
    if (pen.IsNone() && !fill.isValid()) return;
    EndText();
    const double cx = box.center().x(), cy = box.center().y(), rx = box.width() / 2, ry = box.height() / 2;
    const double kx = rx * kKappa, ky = ry * kKappa;
    auto point = [&](double x, double y) {
        X(x);
        Y(y);
    };
    point(cx + rx, cy);
    out_ += "m ";
    const double quarter[4][6] = {{cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry},
                                  {cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy},
                                  {cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry},
                                  {cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy}};
    for (const auto& q : quarter) {
        point(q[0], q[1]);
        point(q[2], q[3]);
        point(q[4], q[5]);
        out_ += "c ";
    }
    // h closes the subpath back to its start before it is painted.
    out_ += "h ";
    Paint(pen, fill);
}

// An image is painted in a unit square, so cm scales it to the box's size in points and moves it
// to the lower-left corner. q and Q keep that matrix from reaching later drawing.
void PdfCanvas::DrawImage(const QRectF& box, const QImage& image) {
    if (image.isNull()) return;
    EndText();
    // The resource name under which the writer holds this image.
    const std::string& name = writer_.Image(image);
    out_ += "q ";
    Num(box.width() * kPtPerMm);
    out_ += "0 0 ";
    Num(box.height() * kPtPerMm);
    X(box.left());
    Y(box.bottom());
    out_ += "cm /" + name + " Do Q\n";
}

}  // namespace rpt
