#include "reporting/PagePainter.h"

#include <algorithm>

#include <QFontMetricsF>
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

int FlagsOf(TextAlign a) {
    const int h = a == TextAlign::Right ? Qt::AlignRight : a == TextAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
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
    const FontSpec* current = nullptr;
    QFont font;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const DisplayItem& d = page.items[i];
        const QRectF r = dots(d.box);
        switch (d.kind) {
            case DisplayItem::Kind::Text: {
                if (!d.font) break;
                if (d.font.get() != current) {
                    current = d.font.get();
                    font = current->ToQFont();
                    p.setFont(font);
                }
                if (d.brush.isValid()) p.fillRect(r, d.brush);
                const QString text = QString::fromStdString(d.text);
                const int flags = FlagsOf(d.align);
                for (const Highlight& h : highlights) {
                    if (h.item != i) continue;
                    const QFontMetricsF fm(font, dev);
                    const double full = fm.horizontalAdvance(text);
                    double x = r.left();
                    if (d.align == TextAlign::Right) x = r.right() - full;
                    else if (d.align == TextAlign::Center) x = r.center().x() - full / 2;
                    x += fm.horizontalAdvance(text.left(h.start));
                    const double w = fm.horizontalAdvance(text.mid(h.start, h.length));
                    p.fillRect(QRectF(x, r.top(), w, fm.height()), h.current ? QColor(255, 150, 50) : QColor(255, 235, 90));
                }
                p.setPen(current->Color);
                p.drawText(r, flags, text);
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
    p.restore();
}

}  // namespace rpt
