/*
 * Declares the text label control, whose caption is read and set as its displayed text.
 */
#pragma once
#include <string>

#include <QLabel>

#include "ui/Control.h"

namespace ui {

class Label : public Control<QLabel> {
public:
    explicit Label(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
