#pragma once
#include <string>

#include <QToolButton>

#include "ui/Control.h"

namespace ui {

// Flat button with a caption ("&Sair": the letter after & is the accelerator) and an
// optional glyph above it, shrunk (down to 8 pixels) so that glyph and caption fit the
// button's height. A click runs OnClick. In a tool bar it keeps the size it was given.
class SpeedButton : public Control<QToolButton> {
public:
    explicit SpeedButton(QWidget* parent = nullptr);
    std::string Caption() const override;
    void SetCaption(const std::string& c) override;
    void SetGlyph(const std::string& imageFile);
    bool Flat() const;
    void SetFlat(bool f);
    bool SetProperty(const std::string& name, const QVariant& value) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int glyphSide() const;
};

}  // namespace ui
