#pragma once
// A picture in a box: stretched to the box (proportions kept or not), or at its own size,
// centred or at the top-left corner.
#include <memory>

#include <QImage>

#include "reporting/Item.h"

namespace rpt {

class Image : public Item {
public:
    Image() : Item(ItemKind::Image) {}
    const QImage& Picture() const;
    void SetPicture(const QImage& img);
    void ClearPicture() { picture_.reset(); }
    bool HasPicture() const { return picture_ && !picture_->isNull(); }
    // The picture as shared with the display items (null when empty).
    const std::shared_ptr<const QImage>& SharedPicture() const { return picture_; }

    bool Stretch = true;
    bool MaintainAspectRatio = false;
    bool Center = true;

private:
    std::shared_ptr<const QImage> picture_;
};

}  // namespace rpt
