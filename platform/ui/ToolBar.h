#pragma once
#include <string>

#include <QFrame>

#include "ui/Control.h"

namespace ui {

// A row of buttons, laid out left to right in the order they were added.
class ToolBar : public Control<QFrame> {
public:
    explicit ToolBar(QWidget* parent = nullptr);
    int ButtonHeight = 26;
    int ButtonWidth = 70;
    // Adds a widget at the end of the row (the loader does so for every child).
    void AddItem(QWidget* w);
    bool SetProperty(const std::string& name, const QVariant& value) override;

protected:
    void childEvent(QChildEvent* e) override;
};

}  // namespace ui
