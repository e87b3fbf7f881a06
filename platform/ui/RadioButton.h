/*
 * Declares the radio button control; its caption is its text, and Checked reads and sets the Qt
 * check state.
 */
#pragma once
#include <string>

#include <QRadioButton>

#include "ui/Control.h"

namespace ui {

class RadioButton : public Control<QRadioButton> {
public:
    explicit RadioButton(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    bool Checked() const { return isChecked(); }
    void SetChecked(bool v);
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
