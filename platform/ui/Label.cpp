/*
 * Text label whose caption is the Qt label text, with Alignment mapped to Qt flags and font
 * properties handled by FontProperty.
 */
#include "ui/Label.h"

#include <algorithm>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

Label::Label(QWidget* parent) : Control<QLabel>(parent) {}

std::string Label::Caption() const { return S(text()); }

void Label::SetCaption(const std::string& c) { setText(Q(c)); }

bool Label::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Alignment") {
        const QString s = v.toString();
        // Any value other than taRightJustify or taCenter, such as taLeftJustify or an unknown
        // name, aligns left; the text is always centred vertically.
        setAlignment((s == "taRightJustify" ? Qt::AlignRight
                      : s == "taCenter"     ? Qt::AlignHCenter
                                            : Qt::AlignLeft) |
                     Qt::AlignVCenter);
    } else if (name == "Transparent" || name == "AutoSize") {
    } else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
