/*
 * Keeps a picture as a shared pointer, with a null image stored as no picture.
 */
#include "reporting/Image.h"

namespace rpt {

const QImage& Image::Picture() const {
    static const QImage empty;
    return picture_ ? *picture_ : empty;
}

void Image::SetPicture(const QImage& img) { picture_ = img.isNull() ? nullptr : std::make_shared<const QImage>(img); }

}  // namespace rpt
