#pragma once
#include <string>

#include <QFrame>

#include "ui/Control.h"

namespace ui {

// Tool bar divider (style divider; width 8 by default).
class ToolButton : public Control<QFrame> {
public:
    explicit ToolButton(QWidget* parent = nullptr);
    bool SetProperty(const std::string& name, const QVariant& value) override;
};

}  // namespace ui
