#pragma once
#include <string>

#include <QFrame>

#include "ui/Control.h"

namespace ui {

// Container with an optional caption; children may be aligned (Align).
class Panel : public Control<QFrame> {
public:
    explicit Panel(QWidget* parent = nullptr);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& c) override;
    // BevelOuter / BevelInner: "bvNone", "bvLowered", "bvRaised".
    bool SetProperty(const std::string& name, const QVariant& value) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::string caption_;
};

}  // namespace ui
