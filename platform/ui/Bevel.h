#pragma once
#include <string>

#include <QFrame>

#include "ui/Control.h"

namespace ui {

// A line or a box drawn as a bevel; the edge lines (Shape bsTopLine, bsBottomLine,
// bsLeftLine, bsRightLine) run along that edge of the control.
class Bevel : public Control<QFrame> {
public:
    explicit Bevel(QWidget* parent = nullptr);
    bool SetProperty(const std::string& name, const QVariant& value) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Qt::Alignment edge_ = Qt::AlignCenter;  // AlignCenter: QFrame's own drawing
};

}  // namespace ui
