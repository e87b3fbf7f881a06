#pragma once
// Base of the items that print text: font, alignment, background.
#include <memory>

#include <QColor>

#include "reporting/DisplayItem.h"
#include "reporting/FontDescription.h"
#include "reporting/Item.h"

namespace rpt {

class TextItem : public Item {
public:
    const FontDescription& Font() const { return *font_; }
    void SetFont(const FontDescription& f) { font_ = std::make_shared<const FontDescription>(f); }
    // The font as shared with the display items.
    const std::shared_ptr<const FontDescription>& SharedFont() const { return font_; }

    TextAlign Alignment = TextAlign::Left;
    // A transparent item prints only its text; otherwise the box is filled with Color.
    bool Transparent = true;
    QColor Color = QColor(255, 255, 255);

protected:
    explicit TextItem(ItemKind k) : Item(k), font_(std::make_shared<const FontDescription>()) {}

private:
    std::shared_ptr<const FontDescription> font_;
};

}  // namespace rpt
