// Draws the plug-in's toolbar glyphs and the error window's art as PNG files.
// The pictures are committed; run this again only to change them:
//
//   scripts/pictures/draw            (builds this file with the system's Qt and runs it)
//
// Output: plugin/framework/images/*.png (16x16 glyphs) and plugin/session/images/*.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kInk(40, 48, 72);
const QColor kPaper(255, 255, 255);
const QColor kPaperEdge(120, 128, 150);
const QColor kGreen(30, 140, 60);
const QColor kBlue(40, 100, 200);
const QColor kRed(200, 40, 40);
const QColor kGold(230, 170, 40);

// Returns false after naming the path on stderr. On success it prints the path, so a run lists
// every file written, and main's exit status depends on this result.
bool Save(const QImage& img, const QString& path) {
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A 16x16 glyph drawn by `paint` on a transparent background, anti-aliased.
bool Glyph(const QString& dir, const char* name, const std::function<void(QPainter&)>& paint) {
    // The premultiplied alpha format is needed for the transparent background to blend with
    // anti-aliased edges. The fill is needed because a new QImage's pixels are not set.
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // Painting ends before the save so every stroke is in the image when it is written.
    p.end();
    return Save(img, dir + "/" + name + ".png");
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p, QRectF r) {
    // The top edge stops 3 px short of the right, and a diagonal meets the right side 3 px down,
    // cutting the corner. For QRectF(1.5, 0.5, 10, 13) the cut runs from (8.5, 0.5) to (11.5,
    // 3.5). Coordinates ending in .5 put 1-px strokes on pixel centres, which keeps them sharp.
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kPaperEdge, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
}

void TextLines(QPainter& p, qreal x0, qreal x1, qreal y0, int n) {
    p.setPen(QPen(QColor(150, 160, 185), 1));
    for (int i = 0; i < n; ++i) p.drawLine(QPointF(x0, y0 + i * 2.5), QPointF(x1, y0 + i * 2.5));
}

void Magnifier(QPainter& p, QPointF c, qreal r) {
    p.setPen(QPen(QColor(90, 70, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.9, r * 1.9));
    p.setPen(QPen(kInk, 1.3));
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.3);
    g.setColorAt(0, QColor(235, 245, 255));
    g.setColorAt(1, QColor(150, 190, 235));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// The paper sheet goes first so the printer body hides its lower part. The output sheet and the
// green lamp are drawn on top.
void Printer(QPainter& p) {
    Sheet(p, QRectF(4.5, 1.5, 7, 6));
    p.setPen(QPen(kInk, 1));
    QLinearGradient body(0, 6, 0, 13);
    body.setColorAt(0, QColor(200, 205, 215));
    body.setColorAt(1, QColor(130, 135, 150));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(12.3, 8.6), 0.9, 0.9);
}

// Using &= makes every glyph get drawn even after a failure, while the result turns false if any
// save failed. Each name becomes the file name.
bool Glyphs(const QString& dir) {
    bool ok = true;
    ok &= Glyph(dir, "visualiza", [](QPainter& p) {
        Sheet(p, QRectF(1.5, 0.5, 10, 13));
        TextLines(p, 3.5, 9.5, 3.5, 4);
        Magnifier(p, QPointF(9, 9), 3.4);
    });
    ok &= Glyph(dir, "imprime", [](QPainter& p) { Printer(p); });
    ok &= Glyph(dir, "exportar", [](QPainter& p) {
        Sheet(p, QRectF(1.5, 0.5, 10, 14));
        p.setPen(QPen(kGreen, 1));
        // Three green rows crossed by one vertical line make a grid, and the blue arrow points
        // right with its tip at (14, 11).
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3.5, 4 + i * 3), QPointF(9.5, 4 + i * 3));
        p.drawLine(QPointF(6.5, 3), QPointF(6.5, 11));
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(8, 11), QPointF(14, 11));
        p.drawLine(QPointF(11.5, 8.5), QPointF(14, 11));
        p.drawLine(QPointF(11.5, 13.5), QPointF(14, 11));
    });
    ok &= Glyph(dir, "envia", [](QPainter& p) {
        p.setPen(QPen(kInk, 1));
        QLinearGradient g(0, 3, 0, 13);
        g.setColorAt(0, QColor(255, 250, 225));
        g.setColorAt(1, QColor(235, 215, 160));
        p.setBrush(g);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setBrush(Qt::NoBrush);
        // The open V from both top corners to the middle is the flap. The two short lines from the
        // bottom corners are the folds.
        p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
        p.drawLine(QPointF(1.5, 12.5), QPointF(6, 8));
        p.drawLine(QPointF(14.5, 12.5), QPointF(10, 8));
    });
    ok &= Glyph(dir, "sair", [](QPainter& p) {
        // An open door and an arrow leaving through it.
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(235, 235, 240));
        p.drawRect(QRectF(5.5, 1.5, 9, 13));
        QLinearGradient door(0, 0, 8, 0);
        door.setColorAt(0, QColor(170, 110, 60));
        door.setColorAt(1, QColor(120, 70, 30));
        p.setBrush(door);
        p.drawPolygon(QPolygonF({QPointF(5.5, 1.5), QPointF(10.5, 3), QPointF(10.5, 15.5), QPointF(5.5, 14.5)}));
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(1, 8), QPointF(6.5, 8));
        p.drawLine(QPointF(3.5, 5.5), QPointF(1, 8));
        p.drawLine(QPointF(3.5, 10.5), QPointF(1, 8));
    });
    ok &= Glyph(dir, "localiza", [](QPainter& p) { Magnifier(p, QPointF(6.5, 6.5), 4.8); });
    ok &= Glyph(dir, "detalhe", [](QPainter& p) {
        Sheet(p, QRectF(1.5, 0.5, 13, 15));
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRect(QRectF(3.5, 3 + i * 3, 2, 2));
            p.setPen(QPen(QColor(120, 130, 160), 1));
            p.drawLine(QPointF(7, 4 + i * 3), QPointF(12.5, 4 + i * 3));
        }
    });
    ok &= Glyph(dir, "grafico", [](QPainter& p) {
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(1.5, 0.5), QPointF(1.5, 14.5));
        p.drawLine(QPointF(1.5, 14.5), QPointF(15.5, 14.5));
        const QColor bars[] = {kBlue, kGreen, kGold, kRed};
        const qreal heights[] = {6, 10, 4, 12};
        // The bars share the baseline 14.5 and are 3 px apart. For example, i = 3 gives x = 12.5
        // with a top at 14.5 - 12 = 2.5.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(bars[i]);
            p.drawRect(QRectF(3.5 + i * 3, 14.5 - heights[i], 2, heights[i]));
        }
    });
    ok &= Glyph(dir, "salvar", [](QPainter& p) {
        // A diskette: body, shutter, label.
        p.setPen(QPen(kInk, 1));
        QLinearGradient body(0, 1, 0, 15);
        body.setColorAt(0, QColor(70, 110, 190));
        body.setColorAt(1, QColor(30, 60, 130));
        p.setBrush(body);
        p.drawPolygon(QPolygonF(
            {QPointF(1.5, 1.5), QPointF(12.5, 1.5), QPointF(14.5, 3.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)}));
        p.setBrush(QColor(200, 205, 215));
        p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // A dark slot in the shutter.
        p.drawRect(QRectF(8.5, 2.5, 2, 2.5));
        p.setPen(QPen(kPaperEdge, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3.5, 8.5, 9, 6));
        TextLines(p, 5, 11, 10.5, 2);
    });
    ok &= Glyph(dir, "arquivo", [](QPainter& p) {
        // An open folder.
        p.setPen(QPen(QColor(140, 100, 20), 1));
        p.setBrush(QColor(235, 190, 80));
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(5.5, 3.5), QPointF(7, 5), QPointF(12.5, 5),
                                 QPointF(12.5, 13.5), QPointF(1.5, 13.5)}));
        QLinearGradient front(0, 7, 0, 14);
        front.setColorAt(0, QColor(255, 225, 130));
        front.setColorAt(1, QColor(240, 190, 70));
        p.setBrush(front);
        p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15, 7.5), QPointF(12.5, 13.5), QPointF(1.5, 13.5)}));
    });
    return ok;
}

// The error window: white client area with a frame, a navy band down the left side under
// the icon's place, and a light header strip behind the message area.
bool ErrorArt(const QString& dir) {
    // The painter lives only inside the block below, so its destructor ends painting before the
    // background is saved.
    QImage bg(479, 209, QImage::Format_ARGB32_Premultiplied);
    bg.fill(Qt::white);
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient band(0, 0, 150, 209);
        band.setColorAt(0, QColor(20, 40, 120));
        band.setColorAt(1, QColor(70, 110, 190));
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        QPainterPath left;
        left.moveTo(0, 0);
        left.lineTo(140, 0);
        // The curve makes the band's right edge wave from x = 140 at the top to x = 128 at the
        // bottom.
        left.cubicTo(QPointF(120, 70), QPointF(160, 140), QPointF(128, 209));
        left.lineTo(0, 209);
        left.closeSubpath();
        p.drawPath(left);
        // A few soft rings on the band.
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 4; ++i) {
            // The four rings grow 22 px in radius (40, 62, 84, 106) around (40, 170), and their
            // alpha drops 8 per ring (40, 32, 24, 16).
            p.setPen(QPen(QColor(255, 255, 255, 40 - i * 8), 6));
            p.drawEllipse(QPointF(40, 170), 40 + i * 22, 40 + i * 22);
        }
        p.setPen(Qt::NoPen);
        // Header rule under the icon's row and the frame.
        QLinearGradient rule(150, 0, 479, 0);
        rule.setColorAt(0, QColor(20, 40, 120));
        // The rule fades from solid at x = 150 to fully transparent at the right edge.
        rule.setColorAt(1, QColor(20, 40, 120, 0));
        p.setBrush(rule);
        p.drawRect(QRectF(150, 64, 329, 2));
        p.setPen(QPen(QColor(20, 40, 120), 2));
        p.setBrush(Qt::NoBrush);
        // A 2 px pen on a rectangle inset by 1 keeps the frame inside the 479x209 image.
        p.drawRect(QRectF(1, 1, 477, 207));
        QFont f("DejaVu Sans", 13, QFont::Bold);
        p.setFont(f);
        p.setPen(QColor(20, 40, 120));
        p.drawText(QRectF(226, 22, 240, 30), Qt::AlignLeft | Qt::AlignVCenter, "Mensagem");
    }
    bool ok = Save(bg, dir + "/erro_fundo.png");

    // The red disc holds a white rounded bar above a dot.
    QImage icon(48, 49, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(18, 16), 34);
        g.setColorAt(0, QColor(255, 120, 100));
        g.setColorAt(1, QColor(170, 20, 20));
        p.setPen(QPen(QColor(110, 10, 10), 1.5));
        p.setBrush(g);
        p.drawEllipse(QRectF(2, 2.5, 44, 44));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(21, 10, 6, 20), 3, 3);
        p.drawEllipse(QPointF(24, 37), 3.5, 3.5);
    }
    ok &= Save(icon, dir + "/erro_icone.png");
    return ok;
}

}  // namespace

// The root folder comes from the first argument, or else the current folder, and mkpath creates
// both output folders. Because && stops early, the error art is drawn only when every glyph was
// saved. The exit status is 0 when all files were written and 1 otherwise.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString glyphs = root + "/plugin/framework/images";
    const QString art = root + "/plugin/session/images";
    QDir().mkpath(glyphs);
    QDir().mkpath(art);
    return Glyphs(glyphs) && ErrorArt(art) ? 0 : 1;
}
