/*
 * A QFrame-based bevel control. Box and frame shapes, and the fallback shape, use QFrame's own
 * drawing; the four edge-line shapes are painted by hand as two one-pixel lines. SetProperty maps
 * the stored Shape and Style names onto the painted edge and onto QFrame's frame shape and shadow.
 */
#include "ui/Bevel.h"

#include <algorithm>

#include <QPainter>

#include "core/Exception.h"
#include "ui/Application.h"

namespace ui {

Bevel::Bevel(QWidget* parent) : Control<QFrame>(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

void Bevel::paintEvent(QPaintEvent* e) {
    // AlignCenter marks every shape that is not an edge line, and QFrame draws those.
    if (edge_ == Qt::AlignCenter) {
        QFrame::paintEvent(e);
        return;
    }
    // A line along one edge: shadow, then highlight (sunken) or the other way (raised).
    QPainter p(this);
    const bool sunken = frameShadow() != QFrame::Raised;
    const QColor first = sunken ? palette().color(QPalette::Dark) : palette().color(QPalette::Light);
    const QColor second = sunken ? palette().color(QPalette::Light) : palette().color(QPalette::Dark);
    const int w = width(), h = height();
    auto line = [&](int offset, const QColor& c) {
        p.setPen(c);
        if (edge_ == Qt::AlignTop)
            p.drawLine(0, offset, w - 1, offset);
        else if (edge_ == Qt::AlignBottom)
            p.drawLine(0, h - 2 + offset, w - 1, h - 2 + offset);
        else if (edge_ == Qt::AlignLeft)
            p.drawLine(offset, 0, offset, h - 1);
        else
            p.drawLine(w - 2 + offset, 0, w - 2 + offset, h - 1);
    };
    line(0, first);
    line(1, second);
}

bool Bevel::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Shape") {
        const QString s = v.toString();
        // An unknown shape name falls back to AlignCenter with a horizontal line.
        edge_ = s == "bsTopLine"      ? Qt::AlignTop
                : s == "bsBottomLine" ? Qt::AlignBottom
                : s == "bsLeftLine"   ? Qt::AlignLeft
                : s == "bsRightLine"  ? Qt::AlignRight
                                      : Qt::AlignCenter;
        if (s == "bsBox" || s == "bsFrame")
            setFrameShape(QFrame::Box);
        else if (s == "bsLeftLine" || s == "bsRightLine")
            setFrameShape(QFrame::VLine);
        else
            setFrameShape(QFrame::HLine);
        update();
    } else if (name == "Style") {
        // Any style other than bsRaised gives a sunken shadow.
        setFrameShadow(v.toString() == "bsRaised" ? QFrame::Raised : QFrame::Sunken);
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
