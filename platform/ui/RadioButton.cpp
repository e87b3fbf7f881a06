/*
 * Radio button control: the caption is the button text, clicks run Click, and the Checked property
 * sets the state.
 */
#include "ui/RadioButton.h"

#include <algorithm>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

RadioButton::RadioButton(QWidget* parent) : Control<QRadioButton>(parent) {
    // clicked comes only from the user, not from SetChecked, so setting Checked from code does not
    // run Click.
    QObject::connect(this, &QRadioButton::clicked, this, [this] { Click(); });
}

std::string RadioButton::Caption() const { return S(text()); }

void RadioButton::SetCaption(const std::string& c) { setText(Q(c)); }

void RadioButton::SetChecked(bool v) { setChecked(v); }

bool RadioButton::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Checked")
        SetChecked(v.toBool());
    else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
