/*
 * Maps three definition properties onto the widget's QFont. Each one reads the current font,
 * changes one aspect and writes it back, so the other settings are kept.
 */
#include "ui/FontProperty.h"

#include <QFont>
#include <QWidget>

namespace ui {

namespace {
void ApplyFontStyle(QWidget* w, const QVariant& v) {
    // "fsBold", "fsBold,fsItalic"
    QFont f = w->font();
    const QString s = v.toString();
    // Each style flag is set or cleared by presence alone, so "fsBold" on its own turns italic and
    // underline off.
    f.setBold(s.contains("fsBold"));
    f.setItalic(s.contains("fsItalic"));
    f.setUnderline(s.contains("fsUnderline"));
    w->setFont(f);
}

}  // namespace

bool FontProperty(QWidget* w, const std::string& name, const QVariant& v) {
    if (name == "FontStyle")
        ApplyFontStyle(w, v);
    else if (name == "FontSize") {
        QFont f = w->font();
        f.setPointSize(v.toInt());
        w->setFont(f);
    } else if (name == "FontName") {
        QFont f = w->font();
        f.setFamily(v.toString());
        w->setFont(f);
    } else
        return false;
    return true;
}

}  // namespace ui
