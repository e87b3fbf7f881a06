/*
 * Converts a report font into the Qt font it draws with, and compares two report fonts field by
 * field, colour included.
 */
#include "reporting/FontDescription.h"

namespace rpt {

QFont FontDescription::ToQFont() const {
    QFont f(QString::fromStdString(Name));
    f.setPointSizeF(Size);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(StrikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Size is compared as an exact double, so 10 and 10.0001 points are different fonts.
bool FontDescription::operator==(const FontDescription& o) const {
    return Name == o.Name && Size == o.Size && Bold == o.Bold && Italic == o.Italic && Underline == o.Underline &&
           StrikeOut == o.StrikeOut && Color == o.Color;
}

}  // namespace rpt
