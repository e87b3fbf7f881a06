#pragma once
#include <string>

#include <QCheckBox>

#include "ui/Control.h"

namespace ui {

// Check box: a click (or a change of Checked) runs OnClick.
class CheckBox : public Control<QCheckBox> {
public:
    explicit CheckBox(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    bool Checked() const { return isChecked(); }
    // fireClick false: changes the state without running OnClick.
    void SetChecked(bool v, bool fireClick = true);
    bool SetProperty(const std::string& name, const QVariant& value) override;

private:
    bool silent_ = false;
};

}  // namespace ui
