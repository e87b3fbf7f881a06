/*
 * Framed container that paints an optional caption centred in its contents and maps the bevel
 * properties onto the frame's shape and shadow.
 */
#include "ui/Panel.h"

#include <algorithm>

#include <QPainter>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

Panel::Panel(QWidget* parent) : Control<QFrame>(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    MakeAlignContainer(this);
}

void Panel::SetCaption(const std::string& c) {
    caption_ = c;
    // The caption is painted rather than held by a child widget, so a repaint is needed to show
    // it.
    update();
}

bool Panel::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "BevelOuter" || name == "BevelInner") {
        const QString s = v.toString();
        // BevelInner bvNone, like any unknown bevel value, leaves the frame as it is, yet the
        // property still counts as handled.
        if (s == "bvNone" && name == "BevelOuter")
            setFrameShape(QFrame::NoFrame);
        else if (s == "bvLowered")
            setFrameShape(QFrame::Panel), setFrameShadow(QFrame::Sunken);
        else if (s == "bvRaised")
            setFrameShape(QFrame::Panel), setFrameShadow(QFrame::Raised);
    } else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

void Panel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (caption_.empty()) return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, Q(caption_));
}

}  // namespace ui
