#pragma once
// The font properties of stored definitions shared by the standard controls.
#include <string>

#include <QVariant>

class QWidget;

namespace ui {

// Applies FontStyle ("fsBold,fsItalic", "fsUnderline"), FontSize or FontName to the
// widget's font; false for any other property name.
bool FontProperty(QWidget* w, const std::string& name, const QVariant& v);

}  // namespace ui
