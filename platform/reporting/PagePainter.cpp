/*
 * Walks a page's display list in order and issues drawing calls on a Canvas, or on a PainterCanvas
 * wrapped around a given QPainter. Text is shaped with its GlyphFont and aligned in its box.
 * Background and search marks are drawn before the glyphs, and underline and strike-out after
 * them. Highlights name items by their index in the list.
 */
#include "reporting/PagePainter.h"

#include <algorithm>

#include <QPainter>

#include "reporting/Canvas.h"
#include "reporting/GlyphFont.h"
#include "reporting/Page.h"
#include "reporting/PainterCanvas.h"

namespace rpt {

namespace {

// Pen position of the character at UTF-16 index `index` of the shaped text (search hits
// count in UTF-16 units, where a character beyond the first plane takes two).
double PenAt(const GlyphLine& line, int index) {
    // Counts two units per character above 0xFFFF. For example, chars {0x41, 0x1F600, 0x42} with
    // index 3 stop at glyph 2 and return x[2]. Past the end, the result is the full line width.
    size_t glyph = 0;
    for (int units = 0; units < index && glyph < line.chars.size(); ++glyph)
        units += line.chars[glyph] > 0xFFFF ? 2 : 1;
    return glyph < line.x.size() ? line.x[glyph] : line.width;
}

}  // namespace

// The canvas lives only for this call, so its destructor flushes batched glyphs and restores the
// painter before returning.
void PagePainter::Paint(const Page& page, QPainter& painter, const std::vector<Highlight>& highlights) {
    PainterCanvas canvas(painter);
    Paint(page, canvas, highlights);
}

void PagePainter::Paint(const Page& page, Canvas& c, const std::vector<Highlight>& highlights) {
    GlyphLine line;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const DisplayItem& d = page.items[i];
        const QRectF& r = d.box;
        const Stroke pen{d.pen, d.penWidth};
        switch (d.kind) {
        case DisplayItem::Kind::Text: {
            if (!d.font) break;
            const GlyphFont& f = GlyphFont::Of(*d.font);
            f.Shape(d.text, line);
            double x = r.left();
            // Right alignment ends the line at the box's right edge, and centre puts its midpoint
            // at the box centre. Any other alignment starts at the left edge.
            if (d.align == TextAlign::Right)
                x = r.right() - line.width;
            else if (d.align == TextAlign::Center)
                x = r.center().x() - line.width / 2;
            const double baseline = r.top() + f.Ascent();
            if (d.brush.isValid()) c.FillRect(r, d.brush);
            // Marks are filled after the background and before the glyphs, so they sit under the
            // text. Each mark spans the ascent plus the descent.
            for (const Highlight& h : highlights) {
                if (h.item != i) continue;
                const double from = PenAt(line, h.start), to = PenAt(line, h.start + h.length);
                c.FillRect(QRectF(x + from, r.top(), to - from, f.Ascent() + f.Descent()),
                           h.current ? QColor(255, 150, 50) : QColor(255, 235, 90));
            }
            c.DrawText(f, d.font->Color, QPointF(x, baseline), line);
            const double t = f.LineThickness();
            if (d.font->Underline)
                c.FillRect(QRectF(x, baseline + f.UnderlinePosition() - t / 2, line.width, t), d.font->Color);
            if (d.font->StrikeOut)
                c.FillRect(QRectF(x, baseline - f.StrikeOutPosition() - t / 2, line.width, t), d.font->Color);
            break;
        }
        case DisplayItem::Kind::Line: c.DrawLine(r.topLeft(), r.bottomRight(), pen); break;
        case DisplayItem::Kind::Rect: c.DrawRect(r, pen, d.brush); break;
        case DisplayItem::Kind::Ellipse: c.DrawEllipse(r, pen, d.brush); break;
        case DisplayItem::Kind::Image:
            if (d.picture) c.DrawImage(r, *d.picture);
            break;
        case DisplayItem::Kind::CheckBox: {
            // The box is a square of the shorter side, left-aligned and centred vertically. The
            // cross is inset a fifth of the side from each edge.
            const double side = std::min(r.width(), r.height());
            const QRectF box(r.left(), r.top() + (r.height() - side) / 2, side, side);
            c.DrawRect(box, pen, QColor());
            if (d.checked) {
                const QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                c.DrawLine(in.topLeft(), in.bottomRight(), pen);
                c.DrawLine(in.bottomLeft(), in.topRight(), pen);
            }
            break;
        }
        }
    }
}

}  // namespace rpt
