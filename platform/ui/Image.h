#pragma once
#include <string>

#include <QLabel>

#include "ui/Control.h"

namespace ui {

// A picture from a file (PNG, BMP, ...); Stretch scales it to the control.
class Image : public Control<QLabel> {
public:
    explicit Image(QWidget* parent = nullptr);
    bool LoadPicture(const std::string& file);
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
