/*
 * Wraps a Qt check box so that each toggle of its state runs the click handler, unless SetChecked
 * has raised the silent_ flag for that change.
 */
#include "ui/CheckBox.h"

#include <algorithm>

#include "core/Exception.h"
#include "ui/Application.h"
#include "ui/FontProperty.h"

namespace ui {

CheckBox::CheckBox(QWidget* parent) : Control<QCheckBox>(parent) {
    QObject::connect(this, &QCheckBox::toggled, this, [this] {
        if (!silent_) Click();
    });
}

std::string CheckBox::Caption() const { return S(text()); }

void CheckBox::SetCaption(const std::string& c) { setText(Q(c)); }

void CheckBox::SetChecked(bool v, bool fireClick) {
    // setChecked emits toggled from inside the call, so the lambda sees silent_ while it is set;
    // the flag is cleared right after.
    silent_ = !fireClick;
    setChecked(v);
    silent_ = false;
}

bool CheckBox::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Checked")
        SetChecked(v.toBool(), false);
    else if (FontProperty(this, name, v)) {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
