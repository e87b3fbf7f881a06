#include "ui/ToolBar.h"

#include <algorithm>

#include <QChildEvent>
#include <QHBoxLayout>

#include "core/Exception.h"
#include "ui/Application.h"

namespace ui {

ToolBar::ToolBar(QWidget* parent) : Control<QFrame>(parent) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addStretch(1);
    setAutoFillBackground(true);
}

void ToolBar::AddItem(QWidget* w) {
    auto* lay = static_cast<QHBoxLayout*>(layout());
    if (lay->indexOf(w) >= 0) return;
    lay->insertWidget(lay->count() - 1, w, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Items without a height of their own (a new widget is 100 x 30 until given one) take the
    // bar's button height: buttons, dividers, separator panels.
    if (w->height() <= 0 || w->height() == 30) w->setFixedHeight(ButtonHeight);
}

void ToolBar::childEvent(QChildEvent* e) {
    Control<QFrame>::childEvent(e);
    if (e->type() == QEvent::ChildPolished) {
        if (auto* w = qobject_cast<QWidget*>(e->child()); w && !w->isWindow()) AddItem(w);
    }
}

bool ToolBar::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "ButtonHeight")
        ButtonHeight = v.toInt();
    else if (name == "ButtonWidth")
        ButtonWidth = v.toInt();
    else if (name == "Flat" || name == "Transparent" || name == "Wrapable" || name == "EdgeBorders") {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
