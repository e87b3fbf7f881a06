#include "reporting/PagePainter.h"

#include <algorithm>

#include <map>
#include <string>
#include <tuple>

#include <QGlyphRun>
#include <QRawFont>
#include <QPaintDevice>
#include <QPainter>

#include "reporting/Page.h"
#include "reporting/Units.h"

namespace rpt {

namespace {

QPen PenOf(const DisplayItem& d, double scale) {
    if (!d.pen.isValid() || d.penWidth <= 0) return Qt::NoPen;
    QPen pen(d.pen, d.penWidth * scale);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush BrushOf(const DisplayItem& d) { return d.brush.isValid() ? QBrush(d.brush) : QBrush(Qt::NoBrush); }

// A font at a device's resolution, for drawing glyphs directly: characters map to glyphs
// through the font's own table and advance by the glyphs' advances. Report text is single
// lines of plain text, so no shaping engine is needed, which keeps long listings fast on
// every device.
struct DeviceFont {
    QRawFont raw;
    double ascent = 0;
    bool underline = false, strikeOut = false;
};

const DeviceFont& FontFor(const FontSpec& font, double dpi) {
    using Key = std::tuple<double, double, bool, bool, bool, bool, std::string>;
    static std::map<Key, DeviceFont, std::less<>> cache;
    auto it = cache.find(
        std::forward_as_tuple(dpi, font.Size, font.Bold, font.Italic, font.Underline, font.StrikeOut, font.Name));
    if (it == cache.end()) {
        DeviceFont f;
        f.raw = QRawFont::fromFont(font.ToQFont());
        f.raw.setPixelSize(font.Size * dpi / 72.0);
        f.ascent = f.raw.ascent();
        f.underline = font.Underline;
        f.strikeOut = font.StrikeOut;
        it = cache.emplace(Key(dpi, font.Size, font.Bold, font.Italic, font.Underline, font.StrikeOut, font.Name),
                           std::move(f)).first;
    }
    return it->second;
}

// Glyphs and their pen positions for one line of text, from x = 0 on the baseline.
struct Shaped {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    double width = 0;
};

Shaped Shape(const DeviceFont& f, const QString& text) {
    Shaped s;
    int n = static_cast<int>(text.size());
    s.glyphs.resize(n);
    if (!f.raw.glyphIndexesForChars(text.constData(), n, s.glyphs.data(), &n)) n = 0;
    s.glyphs.resize(n);
    QList<QPointF> advances = f.raw.advancesForGlyphIndexes(s.glyphs);
    s.positions.resize(n);
    double x = 0;
    for (int i = 0; i < n; ++i) {
        s.positions[i] = QPointF(x, 0);
        x += advances[i].x();
    }
    s.width = x;
    return s;
}

// Width of the first `chars` characters (surrogate pairs count as one glyph).
double PrefixWidth(const Shaped& s, const QString& text, int chars) {
    int glyph = 0;
    for (int i = 0; i < chars && i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) ++i;
        ++glyph;
    }
    return glyph < s.positions.size() ? s.positions[glyph].x() : s.width;
}

}  // namespace

void PagePainter::Paint(const Page& page, QPainter& p, const std::vector<Highlight>& highlights) {
    QPaintDevice* dev = p.device();
    const double sx = MmToDots(1, dev ? dev->logicalDpiX() : 96);
    const double sy = MmToDots(1, dev ? dev->logicalDpiY() : 96);
    auto dots = [&](const QRectF& mm) { return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy); };
    auto point = [&](const QPointF& mm) { return QPointF(mm.x() * sx, mm.y() * sy); };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double dpiY = dev ? dev->logicalDpiY() : 96;
    // Text items of one font and colour on one baseline (the fields of a row) are drawn as
    // one run of glyphs: devices pay per run as well as per glyph.
    struct Run {
        const DeviceFont* font = nullptr;
        QColor color;
        double baseline = 0;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    } run;
    auto flush = [&] {
        if (run.glyphs.isEmpty()) return;
        QGlyphRun g;
        g.setRawFont(run.font->raw);
        g.setGlyphIndexes(run.glyphs);
        g.setPositions(run.positions);
        g.setUnderline(run.font->underline);
        g.setStrikeOut(run.font->strikeOut);
        p.setPen(run.color);
        p.drawGlyphRun(QPointF(0, run.baseline), g);
        run.glyphs.clear();
        run.positions.clear();
    };
    for (size_t i = 0; i < page.items.size(); ++i) {
        const DisplayItem& d = page.items[i];
        const QRectF r = dots(d.box);
        if (d.kind != DisplayItem::Kind::Text) flush();
        switch (d.kind) {
            case DisplayItem::Kind::Text: {
                if (!d.font) break;
                const DeviceFont& f = FontFor(*d.font, dpiY);
                const QString text = QString::fromStdString(d.text);
                const Shaped shaped = Shape(f, text);
                double x = r.left();
                if (d.align == TextAlign::Right) x = r.right() - shaped.width;
                else if (d.align == TextAlign::Center) x = r.center().x() - shaped.width / 2;
                const double baseline = r.top() + f.ascent;
                if (&f != run.font || d.font->Color != run.color || baseline != run.baseline || d.brush.isValid()) flush();
                if (d.brush.isValid()) p.fillRect(r, d.brush);
                for (const Highlight& h : highlights) {
                    if (h.item != i) continue;
                    flush();
                    const double from = PrefixWidth(shaped, text, h.start);
                    const double to = PrefixWidth(shaped, text, h.start + h.length);
                    p.fillRect(QRectF(x + from, r.top(), to - from, f.ascent + f.raw.descent()),
                               h.current ? QColor(255, 150, 50) : QColor(255, 235, 90));
                }
                run.font = &f;
                run.color = d.font->Color;
                run.baseline = baseline;
                run.glyphs.append(shaped.glyphs);
                for (const QPointF& at : shaped.positions) run.positions.append(QPointF(x + at.x(), 0));
                break;
            }
            case DisplayItem::Kind::Line:
                p.setPen(PenOf(d, (sx + sy) / 2));
                p.drawLine(point(d.box.topLeft()), point(d.box.bottomRight()));
                break;
            case DisplayItem::Kind::Rect:
            case DisplayItem::Kind::Ellipse:
                p.setPen(PenOf(d, (sx + sy) / 2));
                p.setBrush(BrushOf(d));
                if (d.kind == DisplayItem::Kind::Rect) p.drawRect(r);
                else p.drawEllipse(r);
                break;
            case DisplayItem::Kind::Image:
                if (d.picture) p.drawImage(r, *d.picture);
                break;
            case DisplayItem::Kind::CheckBox: {
                const double side = std::min(r.width(), r.height());
                const QRectF box(r.left(), r.top() + (r.height() - side) / 2, side, side);
                p.setPen(PenOf(d, (sx + sy) / 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                if (d.checked) {
                    const QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                    p.drawLine(in.topLeft(), in.bottomRight());
                    p.drawLine(in.bottomLeft(), in.topRight());
                }
                break;
            }
        }
    }
    flush();
    p.restore();
}

}  // namespace rpt
