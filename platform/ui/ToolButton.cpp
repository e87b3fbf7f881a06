#include "ui/ToolButton.h"

#include <algorithm>

#include "core/Exception.h"
#include "ui/Application.h"

namespace ui {

ToolButton::ToolButton(QWidget* parent) : Control<QFrame>(parent) {
    setFrameShape(QFrame::VLine);
    setFrameShadow(QFrame::Sunken);
    setFixedWidth(8);
}

bool ToolButton::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Style") {
        // tbsDivider and tbsSeparator both draw as a divider line.
    } else if (name == "Width")
        setFixedWidth(v.toInt());
    else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
