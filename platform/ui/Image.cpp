/*
 * Label control that shows a picture loaded from a file and maps the picture properties onto it.
 */
#include "ui/Image.h"

#include <algorithm>

#include <QPixmap>

#include "core/Exception.h"
#include "ui/Application.h"

namespace ui {

Image::Image(QWidget* parent) : Control<QLabel>(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

bool Image::LoadPicture(const std::string& file) {
    QPixmap pm(Q(file));
    // A missing or unreadable file gives a null pixmap, so false is returned and the picture
    // already shown stays.
    if (pm.isNull()) return false;
    setPixmap(pm);
    return true;
}

bool Image::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "Picture") {
        // Set as a property, an unreadable picture throws instead of returning false; Transparent
        // and Center are accepted and ignored.
        if (!LoadPicture(S(v.toString()))) throw core::Exception("Cannot read picture '" + S(v.toString()) + "'");
    } else if (name == "Stretch")
        setScaledContents(v.toBool());
    else if (name == "Transparent" || name == "Center") {
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
